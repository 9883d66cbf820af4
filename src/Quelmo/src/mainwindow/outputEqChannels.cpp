#include "outputEqChannels.h"

#include "deviceRecords.h"
#include "globaltables.h"
#include "linkPartners.h"
#include "messageModel.h"

namespace {
constexpr int BandCount = 31;
}

OutputEqChannels::OutputEqChannels(MessageModel *model, const QList<CurveEq *> &curves,
                                   const QList<QPair<int, int>> &linkPairs)
    : m_model(model), m_curves(curves), m_linkPairs(linkPairs)
{
}

int OutputEqChannels::current() const
{
    return g_currentChannel;
}

CurveEq *OutputEqChannels::curve(int channel) const
{
    return m_curves.value(channel, nullptr);
}

EqBand *OutputEqChannels::band(int channel, int band) const
{
    if (channel < 0 || channel > 9 || band < 0 || band >= BandCount)
        return nullptr;
    output *record = m_model->m_outputMap.value(uint8_t(channel), nullptr);
    return record ? &record->EQ[band] : nullptr;
}

void OutputEqChannels::writeBand(int channel, int band)
{
    if (!this->band(channel, band))
        return;
    const output *record = m_model->m_outputMap.value(uint8_t(channel));
    m_model->m_queue.OutputRemoveDuplicates(uint8_t(channel), uint8_t(band));
    m_model->WriteOutputBlock(uint8_t(channel), DataID(band), record->block(band), Records::BlockSize);
}

QList<int> OutputEqChannels::partners(int channel) const
{
    return distinctPartners(m_linkPairs, channel);
}
