#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVector>

#include <cstdint>
#include <optional>

// Byte 4 of a frame.
enum FrameType : uint8_t {
    ChecksumError = 0x00, // never on the wire: a received frame failed the checksum
    WriteFrame = 0xB3,
    ReadFrame = 0xB4,
    CorrectResponse = 0x64,
    ErrorResponse = 0x65,
    DataResponse = 0x66,
};

// Byte 7: the record family of the payload.
enum DataType : uint8_t {
    InputData = 2,
    OutputData = 3,
    SystemData = 4,
};

// Byte 6: live settings or one of the six stored preset groups.
enum UserId : uint8_t {
    LiveUser = 0,
    UserGroup1 = 1,
    UserGroup2 = 2,
    UserGroup3 = 3,
    UserGroup4 = 4,
    UserGroup5 = 5,
    UserGroup6 = 6,
};

// Byte 8: a channel number 0..9, or with SystemData one of these system ids.
enum ChannelId : uint8_t {
    SysLightData = 0x03,
    SysUserGroupName = 0x86,
    SysVersion = 0x88,
    SysFactoryReset = 0x89,
    SysData1 = 0x90,
    SysData2 = 0x91,
    SysData3 = 0x92,
    SysData4 = 0x96,
    SysData5 = 0x97,
    SysMusicControl = 0x98,
    DspUpgradeStart1 = 0xB0,
    DspUpgradeStart2 = 0xB1,
    DspUpgradeData = 0xB2,
    DspUpgradeFinish = 0xB3,
    CtrlUpgradeStart1 = 0xE0,
    CtrlUpgradeStart2 = 0xE1,
    CtrlUpgradeData = 0xE2,
    CtrlUpgradeFinish = 0xE3,
};

// Byte 9: a block index inside a record, or a tag. The factory-reset guard
// byte is a device setting, see LinkSettings::factoryResetKey().
enum DataID : uint8_t {
    WholeRecord = 0,
    OutputLevelBlock = 31,
    OutputCrossoverBlock = 32,
    OutputMixBlock1 = 33,
    OutputMixBlock2 = 34,
    OutputMixAllPassBlock = 35,
    OutputNameBlock = 36,
    InputBlock7 = 7,
    ReadMark = 0xAB,
};

Q_DECLARE_METATYPE(FrameType)
Q_DECLARE_METATYPE(DataType)
Q_DECLARE_METATYPE(UserId)
Q_DECLARE_METATYPE(ChannelId)
Q_DECLARE_METATYPE(DataID)

namespace Protocol {

constexpr uint16_t VendorId = 0x0483;
constexpr uint16_t ProductId = 0x5750;

// Frame layout: header, addressing, payload, checksum, trailer.
constexpr uint8_t HeaderBytes[4] = {0xA2, 0xA2, 0xA2, 0xA3};
constexpr uint8_t FixedByte = 0x01;
constexpr uint8_t Trailer = 0xAA;
constexpr int FrameTypeOffset = 4;
constexpr int FixedOffset = 5;
constexpr int UserIdOffset = 6;
constexpr int DataTypeOffset = 7;
constexpr int ChannelIdOffset = 8;
constexpr int DataIdOffset = 9;
constexpr int LengthOffset = 12;
constexpr int PayloadOffset = 14;
constexpr int FrameOverhead = 16; // frame length = payload length + 16
constexpr int MaxPayload = 0xFFFF;

// HID reports: 64 bytes of frame data; an output report has the report id 0 in front.
constexpr int ReportSize = 64;
constexpr int OutputReportSize = ReportSize + 1;

// The tool's per-user settings store.
constexpr const char *SettingsOrganization = "Verrin";
constexpr const char *SettingsApplication = "Quelmo";

constexpr int FactoryResetPayloadSize = 8;

// XOR of bytes 4 .. 13 + payloadLength, starting from 0. The caller
// guarantees that the frame holds at least payloadLength + 14 bytes.
uint8_t xorChecksum(const uint8_t *frame, int payloadLength);
uint8_t xorChecksum(const QByteArray &frame, int payloadLength);

// The complete frame, header to trailer. Returns an empty array (and builds
// nothing) when a payload pointer comes without a size or a size without a
// pointer; size is the payload length, 0..65535.
QByteArray buildFrame(FrameType frameType, UserId userId, DataType dataType, ChannelId channelId,
                      DataID dataId, const uint8_t *data, uint16_t size);

// The frame cut into 64-byte slices, the last one holding the remaining 1..64 bytes.
QVector<QByteArray> frameSlices(const QByteArray &frame);

// One 65-byte output report: report id 0, the 1..64 slice bytes, zero padding.
// Returns an empty array when size is outside 1..64 or data is null.
QByteArray outputReport(const uint8_t *data, int size);

// Every output report of a frame, in order.
QVector<QByteArray> outputReports(const QByteArray &frame);

// The 24-byte factory-reset command with the given guard byte.
QByteArray buildFactoryResetFrame(uint8_t key);

// The addressing of a frame, as its first report carries it.
struct Header {
    uint8_t frameType = 0;
    uint8_t userId = 0;
    uint8_t dataType = 0;
    uint8_t channelId = 0;
    uint8_t dataId = 0;
    uint16_t length = 0; // payload bytes
};

// The header of the frame that starts these bytes; nothing when they do not
// begin with the header bytes or are too short to hold the length.
std::optional<Header> parseHeader(const QByteArray &bytes);

// How many 64-byte reports carry a frame with this payload length.
int reportCount(int payloadLength);

// Receive-side helpers over a buffer that starts at a frame's first byte.
bool startsWithHeader(const QByteArray &bytes);
uint16_t lengthField(const QByteArray &bytes); // needs 14 bytes; 0 otherwise
bool checksumMatches(const QByteArray &frame); // needs the whole frame; false otherwise

} // namespace Protocol
