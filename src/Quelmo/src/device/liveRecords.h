#pragma once

#include "deviceRecords.h"
#include "messageModel.h"

// The live records the model holds, as the edit layer's parts reach them.
namespace LiveRecords {

inline bool validChannel(int channel)
{
    return channel >= 0 && channel < Records::OutputChannels;
}

// Null for a channel the model holds no record of.
inline output *outputOf(const MessageModel &model, int channel)
{
    return validChannel(channel) ? model.m_outputMap.value(uint8_t(channel), nullptr) : nullptr;
}

inline input *inputOf(const MessageModel &model, int channel)
{
    return validChannel(channel) ? model.m_inputMap.value(uint8_t(channel), nullptr) : nullptr;
}

}
