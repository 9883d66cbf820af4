/*
 * Builds and checks simulated device frames. A frame is four sync bytes, ten addressing bytes
 * ending in a little-endian payload length, the payload, an XOR checksum and an end byte. header,
 * intact and payload read frames; build writes them; reports splits one into 64-byte input
 * reports.
 */
#include "deviceFrame.h"

namespace DeviceFrame {

namespace {

constexpr char Sync[] = "\xA2\xA2\xA2\xA3";
constexpr uint8_t Fixed = 0x01;
constexpr uint8_t End = 0xAA;

uint8_t at(const QByteArray &b, int i)
{
    return uint8_t(b.at(i));
}

// XOR over everything between the sync bytes and the checksum itself.
uint8_t sum(const QByteArray &frame, int length)
{
    uint8_t x = 0;
    // Example: a 3-byte payload XORs bytes 4 to 16.
    for (int i = 4; i < 14 + length; ++i)
        x ^= at(frame, i);
    return x;
}

}

std::optional<Header> header(const QByteArray &bytes)
{
    if (bytes.size() < 14 || !bytes.startsWith(QByteArray::fromRawData(Sync, 4)))
        return std::nullopt;
    // Byte 5 (the fixed byte) and bytes 10 and 11 are not read. The length is byte 12 plus 256
    // times byte 13, e.g. 0x05, 0x01 gives 261.
    return Header {at(bytes, 4), at(bytes, 6), at(bytes, 7), at(bytes, 8), at(bytes, 9),
                   at(bytes, 12) + 256 * at(bytes, 13)};
}

bool intact(const QByteArray &frame)
{
    const std::optional<Header> h = header(frame);
    // Example: a 3-byte payload needs a 19-byte frame.
    return h && frame.size() == h->length + Overhead && sum(frame, h->length) == at(frame, 14 + h->length)
        && at(frame, 15 + h->length) == End;
}

QByteArray payload(const QByteArray &frame)
{
    const std::optional<Header> h = header(frame);
    return h ? frame.mid(14, h->length) : QByteArray();
}

QByteArray build(uint8_t type, uint8_t user, uint8_t data, uint8_t channel, uint8_t id, const QByteArray &payload)
{
    QByteArray frame = QByteArray::fromRawData(Sync, 4);
    frame.append(char(type)).append(char(Fixed)).append(char(user)).append(char(data));
    frame.append(char(channel)).append(char(id)).append(2, '\0');
    frame.append(char(payload.size() & 0xFF)).append(char(payload.size() >> 8));
    frame.append(payload);
    frame.append(char(sum(frame, payload.size()))).append(char(End));
    return frame;
}

QVector<QByteArray> reports(const QByteArray &frame)
{
    QVector<QByteArray> out;
    for (int i = 0; i < frame.size(); i += ReportBytes)
        out.append(frame.mid(i, ReportBytes).leftJustified(ReportBytes, '\0'));
    return out;
}

}
