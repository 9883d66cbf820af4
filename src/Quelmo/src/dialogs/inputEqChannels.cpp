#include "inputEqChannels.h"

#include "ChTypeButton.h"
#include "deviceRecords.h"
#include "messageModel.h"
#include "quelmoConstants.h"

InputEqChannels::InputEqChannels(MessageModel *model, const QList<CurveEq *> &curves, const uint8_t &currentInput,
                                 const QList<ChTypeButton *> &linkButtons)
    : m_model(model), m_curves(curves), m_currentInput(currentInput), m_linkButtons(linkButtons)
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

input *InputEqChannels::record(int channel) const
{
    if (channel < 0 || channel >= Quelmo::InputChannelCount)
        return nullptr;
    return m_model->m_inputMap.value(uint8_t(channel), nullptr);
}

EqBand *InputEqChannels::band(int channel, int band) const
{
    input *owner = record(channel);
    return owner && band >= 0 && band < Quelmo::InputBandCount ? &owner->EQ[band] : nullptr;
}

void InputEqChannels::writeBand(int channel, int band)
{
    if (const EqBand *written = this->band(channel, band)) {
        m_model->m_queue.InputRemoveDuplicates(uint8_t(channel), uint8_t(band));
        m_model->WriteInputBlock(uint8_t(channel), DataID(band), reinterpret_cast<const uint8_t *>(written),
                                 Records::BlockSize);
    }
}

int InputEqChannels::linkGroup(int channel) const
{
    const ChTypeButton *button = m_linkButtons.value(channel, nullptr);
    return button ? button->property("colorIndex").toInt() : -1;
}

QList<int> InputEqChannels::partners(int channel) const
{
    QList<int> partners;
    const int group = linkGroup(channel);
    if (group < 0)
        return partners;
    for (int i = 0; i < m_linkButtons.size(); ++i) {
        if (i != channel && linkGroup(i) == group)
            partners.append(i);
    }
    return partners;
}
