// Set-up of the window's areas and of the panels beside the strip
// (EQ modes, curve line buttons).

#include "m_widget.h"
#include "m_widget_form.h"

#include "InputSpinBox.h"
#include "appLog.h"
#include "carPicture.h"
#include "channelStrip.h"
#include "crossoverEditor.h"
#include "curveeq.h"
#include "deviceEditor.h"
#include "eqBandPanel.h"
#include "eqModeControls.h"
#include "globaltables.h"
#include "lineButton.h"
#include "m_PushButton.h"
#include "messageModel.h"
#include "modalbox.h"
#include "outputEqChannels.h"
#include "responsePlot.h"
#include "speakerTypes.h"
#include "titleBar.h"

#include <QAction>
#include <QPushButton>

// Each area shows its own part of a received record; the window only logs
// and follows the device's lock and whether the device is recognised.
void m_widget::ControlDataReception()
{
    connect(m_model, &MessageModel::sig_MissionCompleted, this, [] { qCDebug(lcWindow) << "当前消息发送任务完成"; });
    connect(m_model, &MessageModel::sig_SystemData5ValueChange, this, &m_widget::showLockState);
    connect(m_editor, &DeviceEditor::settingsUnknown, this, &m_widget::lockUnreadCode);
    // Told once the refused edit's handler has returned.
    connect(
        m_editor, &DeviceEditor::editRefused, this,
        [](const QString &message) { ModalBox::warning(tr("警告"), message); }, Qt::QueuedConnection);

    // The device is known only between its version answer and the end of the link.
    connect(m_model, &MessageModel::sig_UsbConnect, this, [this] { m_deviceRecognised = true; });
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, [this] { m_deviceRecognised = false; });
    connect(m_model, &MessageModel::sig_VersionError, this, [this] { m_deviceRecognised = false; });
}

void m_widget::slot_OutputData1SetValue(uint8_t channelId, const output *data, bool type)
{
    if (!type && data)
        m_eqPanel->showChannel(channelId);
}


void m_widget::InitializationTitleBar()
{
    m_titleBar = new TitleBar(&ui, m_editor, m_iconFont, m_textFont, m_titleFont, m_language, this);
    for (QAction *action : qAsConst(m_titleBar->m_languageActions))
        connect(action, &QAction::triggered, this, &m_widget::slot_LanguagesSelect);
}

void m_widget::InitializationControl()
{
    m_crossoverEditor = new CrossoverEditor(m_editor, m_eqChannels.get(), m_textFont, m_titleFont, ui.centerwidget);
    connectCrossoverPlot();

    m_eqModes->InitializeModeButtons(ui.IllustrationButton, ui.ParameterButton);

    ui.Reset_Eq_Button->setText(tr("重置均衡"));
    ui.Reset_Eq_Button->setProperty("type", "default");
    ui.Restore_Eq_Button->setText(tr("恢复均衡"));
    ui.Restore_Eq_Button->setProperty("type", "default");
    ui.Restore_Eq_Button->setCheckable(true);
    ui.Restore_Eq_Button->setEnabled(false);

    buildLineButtons();

    m_strip = new ChannelStrip(ui.ChannelWidget, m_editor, m_iconFont, m_textFont, m_jointTuning, this);
    m_speakerTypes->attachTypeButtons(m_strip->m_typeButtons);
    connect(m_strip, &ChannelStrip::channelSelected, this, &m_widget::RefreshChannelView);
}

void m_widget::ToggleChannelMute()
{
    if (const QObject *action = sender())
        m_strip->toggleChannelMute(action->property("index").toInt());
}

void m_widget::buildLineButtons()
{
    int n = 0;
    for (QPushButton *button : qAsConst(ui.lineButtons)) {
        ++n;
        button->setText(QStringLiteral("CH%1").arg(n));
        setUpLineButton(button, n);
        m_lineButtonList.append(button);
        connect(button, &QPushButton::toggled, this, &m_widget::onLineButtonToggled);
    }
    // The areas subscribed first, so the curve holds the change by now.
    connect(m_editor, &DeviceEditor::outputReplaced, m_plot, &ResponsePlot::showChangedLine);
    connect(m_editor, &DeviceEditor::crossoverChanged, m_plot, &ResponsePlot::showChangedLine);
    connect(m_editor, &DeviceEditor::eqChanged, m_plot, &ResponsePlot::showChangedLine);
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
    // Last: it reads the speaker types, and the areas above read its pairs.
    delete m_jointTuning;
    m_jointTuning = nullptr;
    QList<QObject *> sources;
    for (QPushButton *button : qAsConst(m_lineButtonList))
        sources.append(button);
    for (QObject *source : qAsConst(sources))
        disconnect(source, nullptr, this, nullptr);
}

void m_widget::onLineButtonToggled(bool shown)
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    const int c = button->property("index").toInt() - 1;
    if (c == g_currentChannel) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    m_plot->showLine(c, shown);
    button->setProperty("currIndex", shown ? c : -1);
}

void m_widget::RefreshChannelView()
{
    const int current = g_currentChannel;
    const int previous = g_previousChannel;
    m_strip->showSelection(current);

    m_crossoverEditor->openLimits();
    m_crossoverEditor->showChannel(current);
    m_eqPanel->showChannel(current);

    // A line button left on keeps the previous channel's line shown.
    const bool previousLineShown =
        previous >= m_lineButtonList.size() || m_lineButtonList[previous]->property("currIndex").toInt() != -1;
    if (!previousLineShown) {
        const QSignalBlocker blocker(m_lineButtonList[previous]);
        m_lineButtonList[previous]->setChecked(false);
    }
    if (current < m_lineButtonList.size()) {
        const QSignalBlocker blocker(m_lineButtonList[current]);
        m_lineButtonList[current]->setChecked(true);
    }
    m_plot->showSelection(current, previous, previousLineShown);

    m_carPicture->markPosition(m_speakerTypes->channelPosition(current));
}
