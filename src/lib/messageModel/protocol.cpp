/*
 * Builds and reads the device's frames: header bytes, addressing, a low-byte-first payload length,
 * the payload, an XOR checksum and a trailer. buildFrame makes a whole frame, which frameSlices
 * cuts into 64-byte slices and outputReports turns into 65-byte HID output reports. On the receive
 * side, parseHeader, lengthField and checksumMatches read a buffer that starts at a frame's first
 * byte, and reportCount gives how many 64-byte reports one frame fills.
 */
#include "protocol.h"

#include <cstring>

namespace Protocol {

uint8_t xorChecksum(const uint8_t *frame, int payloadLength)
{
    uint8_t sum = 0;
    // The loop runs from the frame type through the last payload byte, so the checksum byte at
    // PayloadOffset + payloadLength is not part of its own sum.
    for (int i = FrameTypeOffset; i < PayloadOffset + payloadLength; ++i)
        sum ^= frame[i];
    return sum;
}

uint8_t xorChecksum(const QByteArray &frame, int payloadLength)
{
    return xorChecksum(reinterpret_cast<const uint8_t *>(frame.constData()), payloadLength);
}

QByteArray buildFrame(FrameType frameType, UserId userId, DataType dataType, ChannelId channelId,
                      DataID dataId, const uint8_t *data, uint16_t size)
{
    // A null pointer with size 0 builds a 16-byte frame with no payload; any other mismatch gives
    // an empty array.
    if ((data == nullptr) != (size == 0))
        return {};
    // size is promoted to int, so 65535 + 16 cannot wrap, and bytes 10 and 11 keep their zero
    // fill.
    QByteArray frame(size + FrameOverhead, '\0');
    auto *p = reinterpret_cast<uint8_t *>(frame.data());
    std::memcpy(p, HeaderBytes, sizeof HeaderBytes);
    p[FrameTypeOffset] = frameType;
    p[FixedOffset] = FixedByte;
    p[UserIdOffset] = userId;
    p[DataTypeOffset] = dataType;
    p[ChannelIdOffset] = channelId;
    p[DataIdOffset] = dataId;
    p[LengthOffset] = uint8_t(size & 0xFF);
    p[LengthOffset + 1] = uint8_t(size >> 8);
    if (size)
        std::memcpy(p + PayloadOffset, data, size);
    p[PayloadOffset + size] = xorChecksum(p, size);
    p[PayloadOffset + size + 1] = Trailer;
    return frame;
}

QVector<QByteArray> frameSlices(const QByteArray &frame)
{
    QVector<QByteArray> slices;
    // A 66-byte frame (50-byte payload) gives slices of 64 and 2 bytes.
    for (int at = 0; at < frame.size(); at += ReportSize)
        slices.append(frame.mid(at, ReportSize));
    return slices;
}

QByteArray outputReport(const uint8_t *data, int size)
{
    if (!data || size < 1 || size > ReportSize)
        return {};
    QByteArray report(OutputReportSize, '\0');
    // Byte 0 stays 0 as the report id, and bytes past the slice stay zero padding.
    std::memcpy(report.data() + 1, data, size_t(size));
    return report;
}

QVector<QByteArray> outputReports(const QByteArray &frame)
{
    QVector<QByteArray> reports;
    for (const QByteArray &slice : frameSlices(frame))
        reports.append(outputReport(reinterpret_cast<const uint8_t *>(slice.constData()), slice.size()));
    return reports;
}

QByteArray buildFactoryResetFrame(uint8_t key)
{
    const uint8_t zeros[FactoryResetPayloadSize] = {};
    return buildFrame(WriteFrame, LiveUser, SystemData, SysFactoryReset, DataID(key), zeros,
                      FactoryResetPayloadSize);
}

std::optional<Header> parseHeader(const QByteArray &bytes)
{
    if (bytes.size() < PayloadOffset || !startsWithHeader(bytes))
        return std::nullopt;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    return Header {p[FrameTypeOffset], p[UserIdOffset], p[DataTypeOffset], p[ChannelIdOffset], p[DataIdOffset],
                   lengthField(bytes)};
}

int reportCount(int payloadLength)
{
    // This is a ceiling division: payload 50 gives (50+16+63)/64 = 2, and the 8-byte factory-reset
    // payload gives 1.
    return (payloadLength + FrameOverhead + ReportSize - 1) / ReportSize;
}

bool startsWithHeader(const QByteArray &bytes)
{
    return bytes.size() >= int(sizeof HeaderBytes)
        && std::memcmp(bytes.constData(), HeaderBytes, sizeof HeaderBytes) == 0;
}

uint16_t lengthField(const QByteArray &bytes)
{
    if (bytes.size() < PayloadOffset)
        return 0;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    return uint16_t(p[LengthOffset] | (p[LengthOffset + 1] << 8));
}

bool checksumMatches(const QByteArray &frame)
{
    const int len = lengthField(frame);
    // Only the bytes through the checksum are required; the trailer is not checked.
    if (frame.size() < len + PayloadOffset + 1)
        return false;
    return xorChecksum(frame, len) == uint8_t(frame.at(PayloadOffset + len));
}

} // namespace Protocol
