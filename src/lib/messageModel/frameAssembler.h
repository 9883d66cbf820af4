#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>

// Reassembles the device's 64-byte input reports into frames and checks them.
// Pure: no I/O, no threads, no Qt objects, so it can be tested and fuzzed alone.
class FrameAssembler
{
public:
    using Clock = std::chrono::steady_clock;

    // Largest payload the link accepts. The biggest answer the tool asks for
    // is a 296-byte output record; a length field above this means corruption.
    static constexpr int MaxPayload = 1024;
    // The device sends the reports of one answer back to back; a partial
    // frame that nothing has followed for this long came from a stray report.
    static constexpr std::chrono::milliseconds MaxReportGap {100};

    enum class Result {
        Dropped,        // report ignored: no frame start while idle
        Incomplete,     // report taken, the frame needs more reports
        Frame,          // a frame with a good checksum is ready in frame()
        ChecksumError,  // a frame was consumed and its checksum was wrong
        Oversized,      // the length field was above MaxPayload; state reset
        Abandoned,      // a partial frame had waited too long; it and this report are dropped
    };

    // A complete, checksum-tested frame.
    struct Frame {
        uint8_t frameType = 0;
        uint8_t userId = 0;
        uint8_t dataType = 0;
        uint8_t channelId = 0;
        uint8_t dataId = 0;
        QByteArray payload;
        quint64 tag = 0; // what the caller passed with the frame's first report
    };

    // A report that starts with the frame header begins a new frame, even
    // when one is being assembled: the partial one is dropped. A partial
    // frame that waited more than MaxReportGap for this report is abandoned.
    Result push(const QByteArray &report, Clock::time_point arrival = Clock::now(), quint64 tag = 0);
    const Frame &frame() const { return m_frame; }
    bool assembling() const { return !m_rxBuffer.isEmpty(); }
    // The tag of the frame being assembled, valid while assembling().
    quint64 pendingTag() const { return m_pendingTag; }
    void reset();

private:
    uint16_t m_pendingLength = 0;
    quint64 m_pendingTag = 0;
    Clock::time_point m_lastArrival;
    QByteArray m_rxBuffer;
    Frame m_frame;
};
