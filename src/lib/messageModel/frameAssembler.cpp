#include "frameAssembler.h"

#include "protocol.h"

FrameAssembler::Result FrameAssembler::push(const QByteArray &report)
{
    if (m_rxBuffer.isEmpty()) {
        // A report too short to hold the length field cannot start a frame.
        if (report.size() < Protocol::PayloadOffset || !Protocol::startsWithHeader(report))
            return Result::Dropped;
        const uint16_t length = Protocol::lengthField(report);
        if (length > MaxPayload)
            return Result::Oversized;
        m_pendingLength = length;
    }
    m_rxBuffer.append(report);

    const int frameSize = m_pendingLength + Protocol::FrameOverhead;
    if (m_rxBuffer.size() < frameSize)
        return Result::Incomplete;

    // The frame is consumed whatever it holds; whatever follows its trailer
    // in the last report is discarded with it.
    const auto *b = reinterpret_cast<const uint8_t *>(m_rxBuffer.constData());
    const bool checksumOk = Protocol::xorChecksum(b, m_pendingLength) == b[Protocol::PayloadOffset + m_pendingLength];
    if (checksumOk) {
        m_frame.frameType = b[Protocol::FrameTypeOffset];
        m_frame.userId = b[Protocol::UserIdOffset];
        m_frame.dataType = b[Protocol::DataTypeOffset];
        m_frame.channelId = b[Protocol::ChannelIdOffset];
        m_frame.dataId = b[Protocol::DataIdOffset];
        m_frame.payload = m_rxBuffer.mid(Protocol::PayloadOffset, m_pendingLength);
    }
    reset();
    return checksumOk ? Result::Frame : Result::ChecksumError;
}

void FrameAssembler::reset()
{
    m_pendingLength = 0;
    m_rxBuffer.clear();
}
