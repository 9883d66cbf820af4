#include "frameAssembler.h"

#include "protocol.h"

FrameAssembler::Result FrameAssembler::push(const QByteArray &report, Clock::time_point arrival, quint64 tag)
{
    // A report too short to hold the length field cannot start a frame.
    const std::optional<Protocol::Header> header = Protocol::parseHeader(report);
    const bool late = arrival - m_lastArrival > MaxReportGap;
    m_lastArrival = arrival;
    if (assembling() && (header || late)) {
        reset();
        if (!header)
            return Result::Abandoned;
    }
    if (!assembling()) {
        if (!header)
            return Result::Dropped;
        if (header->length > MaxPayload)
            return Result::Oversized;
        m_pendingLength = header->length;
        m_pendingTag = tag;
    }
    m_rxBuffer.append(report);

    const int frameSize = m_pendingLength + Protocol::FrameOverhead;
    if (m_rxBuffer.size() < frameSize)
        return Result::Incomplete;

    // The frame is consumed whatever it holds; whatever follows its trailer
    // in the last report is discarded with it.
    const bool checksumOk = Protocol::checksumMatches(m_rxBuffer);
    if (checksumOk) {
        const Protocol::Header h = *Protocol::parseHeader(m_rxBuffer);
        m_frame = {h.frameType, h.userId, h.dataType, h.channelId, h.dataId,
                   m_rxBuffer.mid(Protocol::PayloadOffset, m_pendingLength), m_pendingTag};
    }
    reset();
    return checksumOk ? Result::Frame : Result::ChecksumError;
}

void FrameAssembler::reset()
{
    m_pendingLength = 0;
    m_rxBuffer.clear();
}
