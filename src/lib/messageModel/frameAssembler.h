#pragma once

#include <QByteArray>

#include <cstdint>

// Reassembles the device's 64-byte input reports into frames and checks them.
// Pure: no I/O, no threads, no Qt objects, so it can be tested and fuzzed alone.
class FrameAssembler
{
public:
    // Largest payload the link accepts. The biggest answer the tool asks for
    // is a 296-byte output record; a length field above this means corruption.
    static constexpr int MaxPayload = 1024;

    enum class Result {
        Dropped,        // report ignored: no frame start while idle
        Incomplete,     // report taken, the frame needs more reports
        Frame,          // a frame with a good checksum is ready in frame()
        ChecksumError,  // a frame was consumed and its checksum was wrong
        Oversized,      // the length field was above MaxPayload; state reset
    };

    // A complete, checksum-tested frame.
    struct Frame {
        uint8_t frameType = 0;
        uint8_t userId = 0;
        uint8_t dataType = 0;
        uint8_t channelId = 0;
        uint8_t dataId = 0;
        QByteArray payload;
    };

    Result push(const QByteArray &report);
    const Frame &frame() const { return m_frame; }
    bool assembling() const { return !m_rxBuffer.isEmpty(); }
    void reset();

private:
    uint16_t m_pendingLength = 0;
    QByteArray m_rxBuffer;
    Frame m_frame;
};
