#pragma once

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <optional>

// The device's own reading and writing of frames. It shares no code with
// the tool's codec, so that a fault in one is caught by the other.
namespace DeviceFrame {

constexpr int ReportBytes = 64;
constexpr int Overhead = 16; // header 4, addressing 10, checksum, trailer

struct Header {
    uint8_t type = 0;
    uint8_t user = 0;
    uint8_t data = 0;
    uint8_t channel = 0;
    uint8_t id = 0;
    int length = 0; // payload bytes
};

// The addressing of the frame that starts these bytes; nothing when they do
// not start with the sync bytes or are too short to hold the length.
std::optional<Header> header(const QByteArray &bytes);

// Length, checksum and trailer as the device checks them.
bool intact(const QByteArray &frame);

QByteArray payload(const QByteArray &frame);

QByteArray build(uint8_t type, uint8_t user, uint8_t data, uint8_t channel, uint8_t id,
                 const QByteArray &payload = QByteArray());

// The frame in 64-byte input reports, the last one zero-padded.
QVector<QByteArray> reports(const QByteArray &frame);

}
