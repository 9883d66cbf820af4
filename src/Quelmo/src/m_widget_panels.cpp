// Set-up of the window's areas and the selected channel's view across them.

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
#include "modalbox.h"
#include "outputEqChannels.h"
#include "responseChart.h"
#include "responsePlot.h"
#include "speakerTypes.h"
#include "titleBar.h"

#include <QAction>
#include <QPushButton>

// Only a non-null record with type false moves the EQ panel to channelId; a true type or a null
// record leaves every area as it is.
void m_widget::slot_OutputData1SetValue(uint8_t channelId, const output *data, bool type)
{
    if (!type && data)
        m_eqPanel->showChannel(channelId);
}


void m_widget::InitializationTitleBar()
{
    m_titleBar = new TitleBar(m_editor, m_iconFont, m_textFont, m_titleFont, m_language, ui.mainWidget);
    // Each language action reaches slot_LanguagesSelect, which forwards the action's "index"
    // property as the language number, so every action must carry that property.
    for (QAction *action : qAsConst(m_titleBar->m_languageActions))
        connect(action, &QAction::triggered, this, &m_widget::slot_LanguagesSelect);
}

void m_widget::InitializationControl()
{
    // Built before connectCrossoverPlot, which hands this editor's high- and low-pass boxes to
    // m_plot; m_plot must already exist when this runs.
    m_crossoverEditor = new CrossoverEditor(m_editor, m_eqChannels.get(), m_textFont, m_titleFont, ui.centerwidget);
    connectCrossoverPlot();

    // The areas subscribed first, so the curve holds the change by now.
    connect(m_editor, &DeviceEditor::outputReplaced, m_plot, &ResponsePlot::showChangedLine);
    connect(m_editor, &DeviceEditor::crossoverChanged, m_plot, &ResponsePlot::showChangedLine);
    connect(m_editor, &DeviceEditor::eqChanged, m_plot, &ResponsePlot::showChangedLine);

    // The strip takes m_jointTuning, and its type buttons go to m_speakerTypes, so both must be
    // built before this method runs.
    m_strip = new ChannelStrip(ui.ChannelWidget, m_editor, m_iconFont, m_textFont, m_jointTuning, this);
    m_speakerTypes->attachTypeButtons(m_strip->m_typeButtons);
    connect(m_strip, &ChannelStrip::channelSelected, this, &m_widget::RefreshChannelView);
}

void m_widget::ToggleChannelMute()
{
    // The channel comes from the sender's "index" property; a direct call with no sender does
    // nothing.
    if (const QObject *action = sender())
        m_strip->toggleChannelMute(action->property("index").toInt());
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
    delete m_chart;
    m_chart = nullptr;
    // m_plot is only set to null here, right after the chart is deleted, so nothing reaches it
    // through this pointer afterwards.
    m_plot = nullptr;
    // Last: it reads the speaker types, and the areas above read its pairs.
    delete m_jointTuning;
    m_jointTuning = nullptr;
}

void m_widget::RefreshChannelView()
{
    const int current = g_currentChannel;
    const int previous = g_previousChannel;
    m_strip->showSelection(current);

    m_crossoverEditor->openLimits();
    m_crossoverEditor->showChannel(current);
    m_eqPanel->showChannel(current);
    // The chart gets both the new and the previous channel, read from the shared globals that
    // onChannelSelected updates.
    m_chart->showSelection(current, previous);

    m_carPicture->markPosition(m_speakerTypes->channelPosition(current));
}
