#pragma once

// Frames and records the device tests build: a frame of the link, a record
// with every byte set, and the fault matcher aimed at one frame.

#include "deviceRecords.h"
#include "protocol.h"
#include "simhid.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <optional>

namespace DeviceFrames {

inline QByteArray bytes(const void *record, int size)
{
    return QByteArray(static_cast<const char *>(record), size);
}

template <typename Record>
QByteArray bytesOf(const Record &record)
{
    return bytes(&record, int(sizeof record));
}

// The status poll the idle link sends between requests.
inline bool isStatusPoll(const QByteArray &frame)
{
    return frame.size() >= Protocol::FrameOverhead && uint8_t(frame[Protocol::FrameTypeOffset]) == ReadFrame
        && uint8_t(frame[Protocol::DataTypeOffset]) == SystemData
        && uint8_t(frame[Protocol::ChannelIdOffset]) == SysLightData;
}

inline QByteArray frame(FrameType type, int user, DataType dataType, int channel, int dataId,
                        const QByteArray &payload = {})
{
    const auto *data = payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(payload.constData());
    return Protocol::buildFrame(type, UserId(user), dataType, ChannelId(channel), DataID(dataId), data,
                                uint16_t(payload.size()));
}

inline QByteArray read(int user, DataType type, int id, int dataId = WholeRecord)
{
    return frame(ReadFrame, user, type, id, dataId);
}

// Every byte differs from its neighbours and from another seed's.
inline output patternedOutput(int seed)
{
    output record {};
    auto *b = reinterpret_cast<uint8_t *>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        b[i] = uint8_t(seed * 29 + i * 11 + 1);
    return record;
}

// The frames a fault hits; an unset field matches anything.
inline simhid::FrameMatch match(std::optional<uint8_t> frameType, std::optional<uint8_t> dataType,
                                std::optional<uint8_t> channel, std::optional<uint8_t> dataId = {},
                                std::optional<uint8_t> user = {})
{
    simhid::FrameMatch m;
    m.frameType = frameType;
    m.dataType = dataType;
    m.channelId = channel;
    m.dataId = dataId;
    m.userId = user;
    return m;
}

// How the one batch just started ended, from a spy on DeviceEditor::sig_BatchEnded.
struct Ended {
    bool done = false;
    QString message;
};

// Waits for that end; false when it did not come, or came more than once.
inline bool waitForEnd(QSignalSpy &ended, Ended *result, int ms = 15000)
{
    if (!QTest::qWaitFor([&] { return ended.count() > 0; }, ms))
        return false;
    QTest::qWait(50);
    if (ended.count() != 1)
        return false;
    result->done = ended.at(0).at(0).toBool();
    result->message = ended.at(0).at(1).toString();
    return true;
}

}
