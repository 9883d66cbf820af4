/*
 * Adapts the input EQ page to the EqChannels interface by holding references to the page's curves,
 * current input and link buttons, so each call sees the page's present state. Band reads and
 * writes go to the DeviceEditor's input records.
 */
#include "inputEqChannels.h"

#include "ChTypeButton.h"
#include "deviceEditor.h"
#include "deviceRecords.h"

#include <QVariant>

InputEqChannels::InputEqChannels(DeviceEditor *editor, const QList<CurveEq *> &curves, const uint8_t &currentInput,
                                 const QList<ChTypeButton *> &linkButtons)
    : m_editor(editor), m_curves(curves), m_currentInput(currentInput), m_linkButtons(linkButtons)
{
}

int InputEqChannels::current() const
{
    return m_currentInput;
}

CurveEq *InputEqChannels::curve(int channel) const
{
    return m_curves.value(channel, nullptr);
}

const EqBand *InputEqChannels::band(int channel, int band) const
{
    const input *owner = m_editor->inputRecord(channel);
    // Null for a missing record or for a band outside 0..InputBands-1.
    return owner && band >= 0 && band < Records::InputBands ? &owner->EQ[band] : nullptr;
}

bool InputEqChannels::setBand(int channel, int band, const EqBand &value)
{
    return m_editor->setInputBand(channel, band, value);
}

bool InputEqChannels::isUnknown(int channel) const
{
    return m_editor->isInputUnknown(channel);
}

int InputEqChannels::linkGroup(int channel) const
{
    const ChTypeButton *button = m_linkButtons.value(channel, nullptr);
    // A channel with no button counts as unlinked, -1.
    return button ? button->property("colorIndex").toInt() : -1;
}

QList<int> InputEqChannels::partners(int channel) const
{
    QList<int> partners;
    const int group = linkGroup(channel);
    if (group < 0)
        return partners;
    for (int i = 0; i < m_linkButtons.size(); ++i) {
        // E.g. link groups 2, 0, 2 give input 0 the partners {2}.
        if (i != channel && linkGroup(i) == group)
            partners.append(i);
    }
    return partners;
}
