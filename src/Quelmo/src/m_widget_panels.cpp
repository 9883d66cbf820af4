// Set-up of the window's areas and of the panels beside the strip
// (EQ modes, curve line buttons).

#include "m_widget.h"
#include "m_widget_form.h"

#include "InputSpinBox.h"
#include "carPicture.h"
#include "channelStrip.h"
#include "crossoverEditor.h"
#include "curveeq.h"
#include "eqBandPanel.h"
#include "eqModeControls.h"
#include "globaltables.h"
#include "lineButton.h"
#include "m_PushButton.h"
#include "messageModel.h"
#include "qcustomplot.h"
#include "quelmoConstants.h"
#include "responsePlot.h"
#include "speakerTypes.h"
#include "titleBar.h"

#include <QPushButton>

output* m_widget::outputRecord(int channel) const
{
    if (channel < 0 || channel >= Quelmo::ChannelCount)
        return nullptr;
    return m_model->m_outputMap.value(static_cast<uint8_t>(channel), nullptr);
}

void m_widget::InitializationControl()
{
    m_titleBar = new TitleBar(ui, m_model, m_iconFont, m_textFont, m_titleFont, m_language, this);
    m_soundEffectMenu = m_titleBar->m_soundEffectMenu;
    m_settingsMenu = m_titleBar->m_settingsMenu;
    for (QAction* action : qAsConst(m_titleBar->m_languageActions))
        connect(action, &QAction::triggered, this, &m_widget::slot_LanguagesSelect);

    ui->LPF_Hz_spinBox->setFont(m_titleFont);
    ui->HPF_Hz_spinBox->setFont(m_titleFont);
    m_crossoverEditor = new CrossoverEditor(ui, m_model, m_curves, m_linkPairs, m_textFont, this);
    connectCrossoverPlot();

    m_eqModes->InitializeModeButtons(ui->IllustrationButton, ui->ParameterButton);

    ui->EqLinkButton_2->setProperty("type", "default");

    ui->Reset_Eq_Button->setText(tr("重置均衡"));
    ui->Reset_Eq_Button->setProperty("type", "default");
    ui->Restore_Eq_Button->setText(tr("恢复均衡"));
    ui->Restore_Eq_Button->setProperty("type", "default");
    ui->Restore_Eq_Button->setCheckable(true);
    ui->Restore_Eq_Button->setEnabled(false);

    buildLineButtons();

    m_strip = new ChannelStrip(ui->ChannelWidget, m_model, m_iconFont, m_textFont, m_linkPairs, this);
    static_cast<ChannelColumns &>(*this) = *m_strip;
    m_speakerTypes->attachTypeButtons(m_typeButtons);
    connect(m_strip, &ChannelStrip::channelSelected, this, &m_widget::RefreshChannelView);
}

void m_widget::buildLineButtons()
{
    int n = 0;
    for (QPushButton* button : qAsConst(ui->lineButtons)) {
        ++n;
        button->setText(QStringLiteral("CH%1").arg(n));
        setUpLineButton(button, n);
        m_lineButtons.append(button);
        connect(button, &QPushButton::toggled, this, &m_widget::onLineButtonToggled);
    }
}

void m_widget::DetachEditHandlers()
{
    // The areas' handlers go with the areas.
    delete m_titleBar;
    m_titleBar = nullptr;
    delete m_strip;
    m_strip = nullptr;
    delete m_crossoverEditor;
    m_crossoverEditor = nullptr;
    delete m_speakerTypes;
    m_speakerTypes = nullptr;
    delete m_carPicture;
    m_carPicture = nullptr;
    delete m_eqModes;
    m_eqModes = nullptr;
    delete m_eqPanel;
    m_eqPanel = nullptr;
    delete m_plot;
    m_plot = nullptr;
    QList<QObject*> sources;
    for (QPushButton* button : qAsConst(m_lineButtons))
        sources.append(button);
    for (QObject* source : qAsConst(sources))
        disconnect(source, nullptr, this, nullptr);
}

void m_widget::onLineButtonToggled(bool shown)
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const int c = button->property("index").toInt() - 1;
    if (c == g_currentChannel) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    if (QCPGraph* graph = channelGraph(c)) {
        graph->setData(m_curves[c]->m_plotKeys, m_curves[c]->m_total);
        graph->setVisible(shown);
        graph->setBrush(Qt::NoBrush);
        ui->CurvePlot->replot(QCustomPlot::rpQueuedReplot);
    }
    button->setProperty("currIndex", shown ? c : -1);
}
