// The window's speaker types, car picture and crossover editor: built here,
// reached by other windows through these forwards.

#include "m_widget.h"
#include "m_widget_form.h"

#include "carPicture.h"
#include "crossoverEditor.h"
#include "curveeq.h"
#include "globaltables.h"
#include "responsePlot.h"
#include "speakerTypes.h"

#include <QPushButton>

void m_widget::InitializationSpeakerMenu()
{
    // The car picture is made first because SpeakerTypes takes it at construction.
    m_carPicture = new CarPicture(m_editor, m_titleFont, ui.centerwidget);
    m_speakerTypes = new SpeakerTypes(m_editor, m_carPicture, this);
    // Shared by both sources of a channel choice: an index outside the button list is dropped, and
    // a valid one is carried out by checking that channel's button.
    const auto selectChannel = [this](int channel) {
        if (channel >= 0 && channel < m_channelButtons().size())
            m_channelButtons()[channel]->setChecked(true);
    };
    connect(m_carPicture, &CarPicture::sig_channelChosen, this, selectChannel);
    connect(m_speakerTypes, &SpeakerTypes::sig_channelChosen, this, selectChannel);
}

void m_widget::SetChannelType(uint8_t channel, uint8_t type)
{
    // Like the other forwards below, this dereferences its area without a check, so
    // InitializationSpeakerMenu must have run first.
    m_speakerTypes->SetChannelType(channel, type);
}

void m_widget::SetConflictingTypesEnabled(uint8_t type, bool enabled)
{
    m_speakerTypes->SetConflictingTypesEnabled(type, enabled);
}

void m_widget::SetDelayData(uint8_t positionIndex, uint8_t channel)
{
    m_carPicture->SetDelayData(positionIndex, channel);
}

void m_widget::ApplyMixPreset(uint8_t channel, const uint8_t *mixRow)
{
    m_speakerTypes->ApplyMixPreset(channel, mixRow);
}

void m_widget::slot_channelTypeDefault()
{
    m_speakerTypes->slot_channelTypeDefault();
}

void m_widget::slot_clearChannelType()
{
    m_speakerTypes->slot_clearChannelType();
}

void m_widget::connectCrossoverPlot()
{
    // Both m_plot and m_crossoverEditor must exist; the plot gets the editor's two filter boxes, a
    // change to the current curve redraws that curve, and a partner curve's change refreshes the
    // whole graph.
    m_plot->setCrossoverBoxes(m_crossoverEditor->highPassBox(), m_crossoverEditor->lowPassBox());
    connect(m_crossoverEditor, &CrossoverEditor::sig_redrawCurrentCurve, m_plot, &ResponsePlot::RedrawCurrentCurve);
    connect(m_crossoverEditor, &CrossoverEditor::sig_partnerCurveChanged, m_plot, &ResponsePlot::RefreshGraph);
}
