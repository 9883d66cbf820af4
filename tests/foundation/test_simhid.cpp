/*
 * Tests a simulated USB HID audio device through the ordinary hidapi calls. Each frame is built
 * with Protocol, split into 65-byte output reports and written; the answer is put back together
 * from 64-byte input reports. Every test starts from simhid::reset() and a fresh non-blocking
 * handle, and cleanup fails the test if any misuse of the hidapi calls was recorded. Device state
 * is seeded and inspected directly through simhid accessors such as records, group names,
 * firmware, knobs and the frame log. Faults are armed through simhid before a request, and the
 * hidapi calls then show whether the device answered, failed, stalled or was unplugged.
 */
#include "deviceFrames.h"
#include "deviceRecords.h"
#include "literalFrames.h"
#include "protocol.h"
#include "simhid.h"
#include "warningguard.h"

#include <hidapi/hidapi.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

// Registers simhid::Fault as a metatype so that answerTiming_data can use it as a QTest data
// column.
Q_DECLARE_METATYPE(simhid::Fault)

namespace {

// Builds one complete request or answer frame. An empty payload is passed as a null pointer with
// length 0.
QByteArray frame(FrameType type, UserId user, DataType data, uint8_t channel, uint8_t id,
                 const QByteArray &payload = QByteArray())
{
    // The payload size is cast to uint16_t, so any size above 65535 would wrap. The payloads in
    // these tests are far smaller than that.
    return Protocol::buildFrame(type, user, data, ChannelId(channel), DataID(id),
                                payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(payload.constData()),
                                uint16_t(payload.size()));
}

using DeviceFrames::bytes;

// Sends a frame report by report and stops at the first hid_write that does not return 65, which
// is a zero report ID plus 64 data bytes. The reports after a failed one are never sent.
bool writeFrame(hid_device *dev, const QByteArray &f)
{
    for (const QByteArray &report : Protocol::outputReports(f))
        if (hid_write(dev, reinterpret_cast<const unsigned char *>(report.constData()), size_t(report.size())) != 65)
            return false;
    // A frame that yields no reports also counts as written.
    return true;
}

// Reads reports until one frame is complete; empty on time-out or error.
QByteArray readFrame(hid_device *dev, int timeoutMs = 5000)
{
    // Gathers the data of each report, including the zero padding at the end of the last report.
    QByteArray buffer;
    // Zero means the frame length is not yet known. It is worked out once, from the first report
    // that arrives.
    int needed = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        unsigned char report[64];
        // The 100 ms poll keeps each wait short, so the overall time-out is checked often, even on
        // a handle that is in blocking mode.
        const int n = hid_read_timeout(dev, report, sizeof report, 100);
        // A negative result, such as on an unplugged handle, ends the read at once with an empty
        // result instead of waiting out the time-out.
        if (n < 0)
            return {};
        if (n == 0)
            continue;
        buffer += QByteArray(reinterpret_cast<const char *>(report), n);
        if (!needed)
            needed = Protocol::lengthField(buffer) + Protocol::FrameOverhead;
        if (buffer.size() >= needed)
            return buffer.left(needed);
    }
    return {};
}

// Reports with the time each became readable to a polling reader.
struct Timed {
    // The 64 report bytes, without any report ID.
    QByteArray report;
    // Milliseconds since readReports started, not since the request was written.
    qint64 atMs;
};

// Collects up to count full 64-byte reports. A negative result ends the loop. A result of 0, or
// any other short read, sleeps 200 µs and polls again, so arrival times are accurate to about that
// step.
QVector<Timed> readReports(hid_device *dev, int count, int timeoutMs = 5000)
{
    QVector<Timed> got;
    QElapsedTimer clock;
    clock.start();
    unsigned char in[64];
    while (got.size() < count && clock.elapsed() < timeoutMs) {
        const int n = hid_read(dev, in, sizeof in);
        if (n == 64)
            got.append({QByteArray(reinterpret_cast<const char *>(in), 64), clock.elapsed()});
        else if (n < 0)
            break;
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return got;
}

// Returns the bytes that the length field covers. mid() cuts the result short if the frame holds
// fewer bytes than it claims.
QByteArray payloadOf(const QByteArray &f)
{
    return f.mid(Protocol::PayloadOffset, Protocol::lengthField(f));
}

FrameType typeOf(const QByteArray &f)
{
    // An empty or too short answer, such as one that timed out, maps to ChecksumError. The tests
    // never expect that type, so a missing answer fails each type comparison.
    return f.size() > Protocol::FrameTypeOffset ? FrameType(uint8_t(f.at(Protocol::FrameTypeOffset))) : ChecksumError;
}

} // namespace

// One private slot per behaviour of the simulator. Each *_data slot supplies the rows for the slot
// of the same name.
class TestSimhid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void writesChangeRecords();
    void groupRecallAndExport();
    void statusFollowsTheDeviceKnobs();
    void firmwareTransfer_data();
    void firmwareTransfer();
    void factoryReset();
    void literalExchanges_data();
    void literalExchanges();
    void faults_data();
    void faults();
    void aimedFaultsSpareOtherFrames();
    void answerTiming_data();
    void answerTiming();
    void unplugMidExchange_data();
    void unplugMidExchange();
    void writeFaultsAtASlice();
    void unplugAtAWrite();
    void failedWritesAndUnaskedInput();
    void unplugBehavesLikeHidraw();
    void unreadReportsAreCapped();
    void blockingReadWakesOnAnswerAndUnplug();
    void misuseIsCounted();
    void concurrentCallsOnOneHandleAreMisuse();
    void frameLogIsTimed();
    void frameLogKeepsItsLimit();

private:
    // Opened in init and closed in cleanup. Tests that unplug the device replace it with a new
    // handle. It is set to nullptr when a test has already closed it itself.
    hid_device *m_dev = nullptr;
    // Lives for the whole test case, so that every QSettings written during the tests lands in
    // this directory.
    QTemporaryDir m_settingsDir;
};

void TestSimhid::initTestCase()
{
    QuelmoTest::installWarningGuard();
    QVERIFY(m_settingsDir.isValid());
    // Must run before any QSettings object is created, so that the factory-reset key setting never
    // reaches the real user settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QCOMPARE(hid_init(), 0);
}

void TestSimhid::init()
{
    // Resets the simulator before opening, so each test sees factory records, an empty frame log
    // and no armed faults.
    simhid::reset();
    m_dev = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
    QVERIFY(m_dev);
    // Non-blocking mode makes hid_read return 0 when nothing is queued. The exactly-one-answer
    // checks and the delay check rely on this.
    QCOMPARE(hid_set_nonblocking(m_dev, 1), 0);
}

void TestSimhid::cleanup()
{
    if (m_dev)
        hid_close(m_dev);
    m_dev = nullptr;
    // Runs after the handle is closed. Tests that provoke misuse on purpose call clearMisuse
    // before they return, so that this check still passes.
    QCOMPARE(simhid::misuses(), QStringList());
}

void TestSimhid::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<FrameType>("type");
    // An empty payload means the payload is not compared. The version text and the status bytes
    // below are the simulator's defaults.
    QTest::addColumn<QByteArray>("payload"); // compared when the answer is a data response

    const output out3 = Records::factoryOutput(3);
    const System sys = Records::factorySystem();
    // The system block rows compare slices of the factory System record. Block 144 is bytes 0–7,
    // 145 is bytes 8–31, 146 is bytes 32–39, 150 is bytes 40–47 and 151 is bytes 48–55.
    const auto *sysBytes = reinterpret_cast<const char *>(&sys);

    QTest::newRow("version") << frame(ReadFrame, LiveUser, SystemData, SysVersion, 0) << DataResponse
                             << QByteArray("V1.0.3 NVX-462-24BD-K7");
    QTest::newRow("status") << frame(ReadFrame, LiveUser, SystemData, SysLightData, 0) << DataResponse
                            << QByteArray("\x84\x01\x02");
    QTest::newRow("live output read") << frame(ReadFrame, LiveUser, OutputData, 3, ReadMark) << DataResponse
                                      << bytes(&out3, sizeof out3);
    QTest::newRow("input read") << frame(ReadFrame, LiveUser, InputData, 1, ReadMark) << DataResponse
                                << QByteArray();
    QTest::newRow("block 144") << frame(ReadFrame, LiveUser, SystemData, 144, 0) << DataResponse
                               << QByteArray(sysBytes, 8);
    QTest::newRow("block 145") << frame(ReadFrame, LiveUser, SystemData, 145, 0) << DataResponse
                               << QByteArray(sysBytes + 8, 24);
    QTest::newRow("block 146") << frame(ReadFrame, LiveUser, SystemData, 146, 0) << DataResponse
                               << QByteArray(sysBytes + 32, 8);
    QTest::newRow("block 150") << frame(ReadFrame, LiveUser, SystemData, 150, 0) << DataResponse
                               << QByteArray(sysBytes + 40, 8);
    QTest::newRow("block 151") << frame(ReadFrame, LiveUser, SystemData, 151, 0) << DataResponse
                               << QByteArray(sysBytes + 48, 8);
    QTest::newRow("group name") << frame(ReadFrame, UserGroup2, SystemData, SysUserGroupName, 0) << DataResponse
                                << QByteArray(16, '\0');
    QTest::newRow("block write") << frame(WriteFrame, LiveUser, OutputData, 0, OutputLevelBlock, QByteArray(8, '\1'))
                                 << CorrectResponse << QByteArray();
    QTest::newRow("music command")
        << frame(WriteFrame, LiveUser, SystemData, SysMusicControl, 0, QByteArray("\xa1\x05\x00", 3) + QByteArray(9, '\0'))
        << CorrectResponse << QByteArray();

    // Frames the device cannot parse or does not know.
    QByteArray badChecksum = frame(ReadFrame, LiveUser, SystemData, SysVersion, 0);
    // A request with no payload is 16 bytes long, and its trailer is the last of them. Flipping
    // one bit of byte 14 breaks the checksum and leaves the trailer intact.
    badChecksum[14] = char(badChecksum.at(14) ^ 1);
    QByteArray badTrailer = frame(ReadFrame, LiveUser, SystemData, SysVersion, 0);
    // Zeroes the last byte, where the trailer belongs.
    badTrailer[15] = 0;
    QTest::newRow("bad checksum") << badChecksum << ErrorResponse << QByteArray();
    QTest::newRow("bad trailer") << badTrailer << ErrorResponse << QByteArray();
    QTest::newRow("no header") << QByteArray(16, '\x11') << ErrorResponse << QByteArray();
    QByteArray huge = frame(ReadFrame, LiveUser, SystemData, SysVersion, 0);
    // Overwrites bytes 12 and 13 so that the frame claims far more payload than the 16 bytes
    // actually sent.
    huge[12] = char(0xFF);
    huge[13] = char(0x7F);
    QTest::newRow("length beyond the device buffer") << huge << ErrorResponse << QByteArray();
    QTest::newRow("unknown system id") << frame(ReadFrame, LiveUser, SystemData, 0x42, 0) << ErrorResponse << QByteArray();
    QTest::newRow("unknown data type") << frame(ReadFrame, LiveUser, DataType(5), 0, 0) << ErrorResponse << QByteArray();
    // CorrectResponse is an answer type. Sent as a request, it is refused.
    QTest::newRow("unknown frame type") << frame(CorrectResponse, LiveUser, OutputData, 0, 0) << ErrorResponse
                                        << QByteArray();
    // Channel 10, group 7 and the data IDs below are outside what the device accepts. A group name
    // read with LiveUser is refused because the live settings have no name.
    QTest::newRow("output channel 10") << frame(ReadFrame, LiveUser, OutputData, 10, ReadMark) << ErrorResponse
                                       << QByteArray();
    QTest::newRow("group 7") << frame(ReadFrame, UserId(7), OutputData, 0, ReadMark) << ErrorResponse << QByteArray();
    QTest::newRow("group name of the live settings")
        << frame(ReadFrame, LiveUser, SystemData, SysUserGroupName, 0) << ErrorResponse << QByteArray();
    QTest::newRow("block of the wrong size")
        << frame(WriteFrame, LiveUser, SystemData, 145, 0, QByteArray(8, '\0')) << ErrorResponse << QByteArray();
    QTest::newRow("output block 37") << frame(WriteFrame, LiveUser, OutputData, 0, 37, QByteArray(8, '\0'))
                                     << ErrorResponse << QByteArray();
    QTest::newRow("input block 8") << frame(WriteFrame, LiveUser, InputData, 0, 8, QByteArray(8, '\0'))
                                   << ErrorResponse << QByteArray();
}

void TestSimhid::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(FrameType, type);
    QFETCH(QByteArray, payload);

    QVERIFY(writeFrame(m_dev, request));
    const QByteArray answer = readFrame(m_dev);
    // Even error answers must carry a valid checksum and trailer.
    QVERIFY(Protocol::checksumMatches(answer));
    QCOMPARE(uint8_t(answer.at(answer.size() - 1)), Protocol::Trailer);
    QCOMPARE(typeOf(answer), type);
    // Bytes 5 to 9 hold the addressing, so a good answer repeats them. Requests without a header
    // get only error answers, so those are skipped.
    if (type != ErrorResponse && Protocol::startsWithHeader(request)) // the answer echoes the addressing
        QCOMPARE(answer.mid(5, 5), request.mid(5, 5));
    if (type == DataResponse && !payload.isEmpty())
        QCOMPARE(payloadOf(answer), payload);
    // Correct and error answers have a length field of zero.
    if (type != DataResponse)
        QCOMPARE(int(Protocol::lengthField(answer)), 0);
    // Exactly one answer per frame.
    unsigned char extra[64];
    // In non-blocking mode, a result of 0 shows that no second answer was queued.
    QCOMPARE(hid_read(m_dev, extra, sizeof extra), 0);
    // Every request counts as one received frame, even an unparsable one such as the no-header
    // row.
    QCOMPARE(simhid::frameLog().size(), 1);
}

void TestSimhid::writesChangeRecords()
{
    // Level block bytes: mute 0, polar 1, gain 0x2C 0x01 (little-endian 0x012C = 300) and delay
    // 0x10 0x00 = 16.
    const uint8_t level[8] = {0, 1, 0x2c, 0x01, 0x10, 0x00, 0x00, 0x00};
    QVERIFY(writeFrame(m_dev, frame(WriteFrame, LiveUser, OutputData, 2, OutputLevelBlock, bytes(level, 8))));
    QCOMPARE(typeOf(readFrame(m_dev)), CorrectResponse);
    const output out = simhid::outputRecord(2);
    QCOMPARE(int(out.mute), 0);
    QCOMPARE(int(out.polar), 1);
    QCOMPARE(int(out.gain), 300);
    QCOMPARE(int(out.delay), 16);

    output whole = Records::factoryOutput(4);
    whole.hFreq = 1234;
    // A whole record written to UserGroup3 changes only group 3. Live output 4 keeps its factory
    // hFreq of 350.
    QVERIFY(writeFrame(m_dev, frame(WriteFrame, UserGroup3, OutputData, 4, WholeRecord, bytes(&whole, sizeof whole))));
    QCOMPARE(typeOf(readFrame(m_dev)), CorrectResponse);
    QCOMPARE(int(simhid::outputRecord(4, 3).hFreq), 1234);
    QCOMPARE(int(simhid::outputRecord(4).hFreq), 350);

    QVERIFY(writeFrame(m_dev, frame(WriteFrame, LiveUser, InputData, 4, InputBlock7,
                                    QByteArray("\x00\x01\x00\x00\x20\x00\x00\x00", 8))));
    QCOMPARE(typeOf(readFrame(m_dev)), CorrectResponse);
    QCOMPARE(int(simhid::inputRecord(4).polar), 1);
    QCOMPARE(int(simhid::inputRecord(4).delay), 32);

    QVERIFY(writeFrame(m_dev, frame(WriteFrame, LiveUser, SystemData, 151, 0,
                                    QByteArray("\x01\x00\x04\x7f\x40\xe2\x01\x00", 8))));
    QCOMPARE(typeOf(readFrame(m_dev)), CorrectResponse);
    QCOMPARE(simhid::systemRecord().Pawss, 123456u);

    QVERIFY(writeFrame(m_dev, frame(WriteFrame, UserGroup4, SystemData, SysUserGroupName, 0,
                                    QByteArray("Club") + QByteArray(12, '\0'))));
    QCOMPARE(typeOf(readFrame(m_dev)), CorrectResponse);
    QCOMPARE(simhid::groupName(4), QByteArray("Club") + QByteArray(12, '\0'));
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, UserGroup4, SystemData, SysUserGroupName, 0)));
    QCOMPARE(payloadOf(readFrame(m_dev)), QByteArray("Club") + QByteArray(12, '\0'));
}

void TestSimhid::groupRecallAndExport()
{
    output stored = Records::factoryOutput(1);
    stored.gain = 123;
    // Seeds group 6 directly, without any frame.
    simhid::setOutputRecord(1, stored, 6);

    // A read with ReadMark only fetches the group.
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, UserGroup6, OutputData, 1, ReadMark)));
    QCOMPARE(payloadOf(readFrame(m_dev)), bytes(&stored, sizeof stored));
    // Reading the group left the live record at its factory gain of 600.
    QCOMPARE(int(simhid::outputRecord(1).gain), 600);

    // DataID 0 recalls it: the group becomes the live settings.
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, UserGroup6, OutputData, 1, WholeRecord)));
    QCOMPARE(payloadOf(readFrame(m_dev)), bytes(&stored, sizeof stored));
    QCOMPARE(int(simhid::outputRecord(1).gain), 123);
}

void TestSimhid::statusFollowsTheDeviceKnobs()
{
    // Sets the front-panel state that the device would read from its own knobs.
    simhid::setDeviceVolume(100);
    simhid::setDeviceMute(true);
    simhid::setDeviceSource(5);
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, LiveUser, SystemData, SysLightData, 0)));
    // The status payload is volume, mute flag and source: 100 is 0x64 and source 5 is 0x05.
    QCOMPARE(payloadOf(readFrame(m_dev)), QByteArray("\x64\x00\x05", 3));
    // The knobs also change the System record itself, as shown here and by the SysData1 block read
    // that follows.
    QCOMPARE(int(simhid::systemRecord().mainVol), 100);
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, LiveUser, SystemData, SysData1, 0)));
    QCOMPARE(payloadOf(readFrame(m_dev)).left(6), QByteArray("\x05\x00\x64\x00\x01\x00", 6));
}

void TestSimhid::firmwareTransfer_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("family");
    // Each row gives the channel ID of its Start1 command. The test addresses steps relative to
    // it: +0 is Start1, +1 is Start2, +2 carries data and +3 finishes.
    QTest::newRow("dsp") << int(DspUpgradeStart1) << int(simhid::Firmware::Dsp);
    QTest::newRow("contr") << int(CtrlUpgradeStart1) << int(simhid::Firmware::Ctrl);
}

void TestSimhid::firmwareTransfer()
{
    QFETCH(int, start);
    QFETCH(int, family);
    const auto fw = simhid::Firmware(family);
    auto command = [&](int step, const QByteArray &payload = QByteArray()) {
        // A failed write becomes ChecksumError, which no expected answer matches.
        if (!writeFrame(m_dev, frame(WriteFrame, LiveUser, SystemData, uint8_t(start + step), 0, payload)))
            return ChecksumError;
        return typeOf(readFrame(m_dev));
    };

    // Both of these are refused before the transfer begins, so the correct order is Start1 and
    // then Start2.
    QCOMPARE(command(2, "early"), ErrorResponse); // data before the start commands
    QCOMPARE(command(1), ErrorResponse);          // Start2 without Start1
    QCOMPARE(command(0), CorrectResponse);
    QCOMPARE(command(1), CorrectResponse);
    QByteArray image;
    for (int i = 0; i < 5; ++i) {
        // Four chunks of 48 bytes and one of 7 give an image of 199 bytes.
        const QByteArray chunk(i == 4 ? 7 : 48, char('a' + i));
        QCOMPARE(command(2, chunk), CorrectResponse);
        image += chunk;
    }
    // A 49-byte chunk exceeds the 48 bytes accepted. It is refused and not appended, as the image
    // comparison below shows.
    QCOMPARE(command(2, QByteArray(49, 'x')), ErrorResponse);
    QCOMPARE(command(0, "x"), ErrorResponse); // start commands carry no payload
    QVERIFY(!simhid::firmwareFinished(fw));
    QCOMPARE(command(3), CorrectResponse);
    QVERIFY(simhid::firmwareFinished(fw));
    QCOMPARE(simhid::firmwareImage(fw), image);
    QCOMPARE(simhid::firmwareChunks(fw), 5);
    // Once finished, the transfer is closed. A second finish is refused and leaves the image
    // unchanged.
    QCOMPARE(command(3), ErrorResponse); // finish outside a transfer
    QCOMPARE(simhid::firmwareImage(fw), image);
}

void TestSimhid::factoryReset()
{
    output changed = Records::factoryOutput(0);
    changed.gain = 1;
    // Changes both the live record and group 2, so the reset has something to restore in each.
    simhid::setOutputRecord(0, changed);
    simhid::setOutputRecord(0, changed, 2);
    simhid::setGroupName(2, "Mine");

    auto reset = [&](uint8_t key, const QByteArray &payload) {
        // The key is passed as the DataID, and the payload is the eight-byte guard.
        if (!writeFrame(m_dev, frame(WriteFrame, LiveUser, SystemData, SysFactoryReset, key, payload)))
            return ChecksumError;
        return typeOf(readFrame(m_dev));
    };
    const QByteArray zeros(8, '\0');

    // No guard byte anywhere: nothing resets.
    QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).remove(QStringLiteral("FactoryResetKey"));
    QCOMPARE(reset(0x00, zeros), ErrorResponse);

    // Without its own key the device follows the setting.
    QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue(QStringLiteral("FactoryResetKey"), 0x33);
    // With only the settings key of 0x33, a different key is refused.
    QCOMPARE(reset(0x34, zeros), ErrorResponse);

    simhid::setFactoryResetKey(0x5A);
    // A key set on the device takes precedence, so the settings key of 0x33 no longer works.
    QCOMPARE(reset(0x33, zeros), ErrorResponse);
    // The right key with a non-zero payload is still refused, and nothing has been reset yet.
    QCOMPARE(reset(0x5A, QByteArray(8, '\1')), ErrorResponse);
    QCOMPARE(simhid::factoryResetCount(), 0);
    QCOMPARE(int(simhid::outputRecord(0).gain), 1);

    // The accepted reset restores the factory records in the live settings and in the groups, and
    // clears the group names.
    QCOMPARE(reset(0x5A, zeros), CorrectResponse);
    QCOMPARE(simhid::factoryResetCount(), 1);
    const output factory = Records::factoryOutput(0);
    const output live = simhid::outputRecord(0);
    const output group = simhid::outputRecord(0, 2);
    QCOMPARE(bytes(&live, sizeof live), bytes(&factory, sizeof factory));
    QCOMPARE(bytes(&group, sizeof group), bytes(&factory, sizeof factory));
    QCOMPARE(simhid::groupName(2), QByteArray(16, '\0'));
    // Removes the settings key so that later tests do not inherit it.
    QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).remove(QStringLiteral("FactoryResetKey"));
}

// The device reads and builds frames with its own code; given the records a
// literal answer carries, it must answer each literal request with exactly
// those bytes.
void TestSimhid::literalExchanges_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    for (const LiteralFrames::Exchange &e : LiteralFrames::exchanges())
        QTest::newRow(e.name) << e.request << e.answer;
}

void TestSimhid::literalExchanges()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    // The device state is seeded from the expected answer's own payload before the request is
    // sent. As a result, the byte comparison tests only how the device parses and frames, not the
    // values it holds.
    const QByteArray payload = LiteralFrames::payloadOf(answer);
    // Answer bytes: 4 is the frame type, 6 is the user, 7 is the data type and 8 is the channel
    // ID.
    const int user = uint8_t(answer.at(6));
    const int channel = uint8_t(answer.at(8));
    if (uint8_t(answer.at(4)) == DataResponse) {
        switch (answer.at(7)) {
        case OutputData: {
            output record;
            QCOMPARE(payload.size(), int(sizeof record));
            std::memcpy(&record, payload.constData(), sizeof record);
            simhid::setOutputRecord(channel, record, user);
            break;
        }
        case InputData: {
            input record;
            QCOMPARE(payload.size(), int(sizeof record));
            std::memcpy(&record, payload.constData(), sizeof record);
            simhid::setInputRecord(channel, record, user);
            break;
        }
        default: {
            System sys = simhid::systemRecord();
            // The status payload maps onto the three System fields that it reports.
            if (channel == SysLightData) {
                QCOMPARE(payload.size(), 3);
                sys.mainVol = uint8_t(payload.at(0));
                sys.MainvolMuteFlg = uint8_t(payload.at(1));
                sys.inputSource = uint8_t(payload.at(2));
            } else if (channel == SysUserGroupName) {
                QCOMPARE(payload.size(), Records::GroupNameSize);
                std::memcpy(Records::groupName(sys, user), payload.constData(), size_t(payload.size()));
            } else if (channel == SysVersion) {
                simhid::setVersion(payload);
            } else {
                // Any other system block is copied into the System record at that block's offset
                // and size, for example block 145 at offset 8 with 24 bytes.
                const Records::SystemBlock block = Records::systemBlock(ChannelId(channel));
                QCOMPARE(payload.size(), block.size);
                std::memcpy(reinterpret_cast<char *>(&sys) + block.offset, payload.constData(), size_t(block.size));
            }
            // Writes back the whole System record, including a group name or status change made
            // above.
            simhid::setSystemRecord(sys);
        }
        }
    }
    QVERIFY(writeFrame(m_dev, request));
    // Compares the frames in hex so that a failure shows which bytes differ.
    QCOMPARE(readFrame(m_dev).toHex(' '), answer.toHex(' '));
}

// A local enum that only selects rows. It is separate from simhid::Fault, and each has its own
// metatype.
enum class Fault { Reject, Checksum, Trailer, Drop, Delay, Short, Oversized };
Q_DECLARE_METATYPE(Fault)

void TestSimhid::faults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("reject") << Fault::Reject;
    QTest::newRow("corrupt checksum") << Fault::Checksum;
    QTest::newRow("corrupt trailer") << Fault::Trailer;
    QTest::newRow("drop answer") << Fault::Drop;
    QTest::newRow("delay answer") << Fault::Delay;
    QTest::newRow("short answer") << Fault::Short;
    QTest::newRow("oversized answer") << Fault::Oversized;
}

void TestSimhid::faults()
{
    QFETCH(Fault, fault);
    switch (fault) {
    // Each fault is armed for the next frame only. The end of the test checks that it has been
    // used up.
    case Fault::Reject: simhid::rejectNextFrames(1); break;
    case Fault::Checksum: simhid::corruptNextChecksum(); break;
    case Fault::Trailer: simhid::corruptNextTrailer(); break;
    case Fault::Drop: simhid::dropNextAnswers(); break;
    case Fault::Delay: simhid::delayNextAnswers(300); break;
    case Fault::Short: simhid::resizeNextAnswer(2); break;
    case Fault::Oversized: simhid::resizeNextAnswer(1500); break;
    }
    // A level block with mute 0 and gain 0x0258 = 600. Whether mute changes shows whether the
    // device acted on the write.
    const uint8_t level[8] = {0, 0, 0x58, 0x02, 0, 0, 0, 0};
    const QByteArray write = frame(WriteFrame, LiveUser, OutputData, 0, OutputLevelBlock, bytes(level, 8));
    const QByteArray status = frame(ReadFrame, LiveUser, SystemData, SysLightData, 0);
    // Short and Oversized change a payload, so they use the status read, which has one. The others
    // use the write.
    const QByteArray &request = fault == Fault::Short || fault == Fault::Oversized ? status : write;

    QElapsedTimer clock;
    clock.start();
    QVERIFY(writeFrame(m_dev, request));
    unsigned char report[64];
    if (fault == Fault::Delay) // not readable at once, readable later
        QCOMPARE(hid_read(m_dev, report, sizeof report), 0);
    // A dropped answer never arrives, so a 500 ms wait keeps the row short.
    const QByteArray answer = readFrame(m_dev, fault == Fault::Drop ? 500 : 5000);

    switch (fault) {
    case Fault::Reject:
        QCOMPARE(typeOf(answer), ErrorResponse);
        // The live output 0 mute stays at 1, so the rejected write was not acted on.
        QCOMPARE(int(simhid::outputRecord(0).mute), 1); // not acted on
        break;
    // A corrupt checksum spoils only the answer. The write still took effect, and the trailer at
    // byte 15 is intact.
    case Fault::Checksum:
        QVERIFY(!Protocol::checksumMatches(answer));
        QCOMPARE(uint8_t(answer.at(15)), Protocol::Trailer);
        QCOMPARE(int(simhid::outputRecord(0).mute), 0);
        break;
    case Fault::Trailer:
        QVERIFY(Protocol::checksumMatches(answer));
        QVERIFY(uint8_t(answer.at(15)) != Protocol::Trailer);
        break;
    case Fault::Drop:
        QVERIFY(answer.isEmpty());
        QCOMPARE(int(simhid::outputRecord(0).mute), 0); // acted on, answer lost
        QVERIFY(simhid::frameLog().first().answer.isEmpty());
        break;
    case Fault::Delay:
        QCOMPARE(typeOf(answer), CorrectResponse);
        // 250 ms of the 300 ms delay leaves slack for timer granularity.
        QVERIFY(clock.elapsed() >= 250);
        break;
    case Fault::Short:
        // The payload is cut to the first two status bytes, with the length field and the checksum
        // made to match.
        QCOMPARE(payloadOf(answer), QByteArray("\x84\x01", 2));
        QVERIFY(Protocol::checksumMatches(answer));
        break;
    case Fault::Oversized:
        QCOMPARE(int(Protocol::lengthField(answer)), 1500);
        // 1500 payload bytes plus 16 bytes of frame overhead. The real status bytes come first.
        QCOMPARE(answer.size(), 1516);
        QCOMPARE(payloadOf(answer).left(3), QByteArray("\x84\x01\x02"));
        break;
    }

    // Faults are used up: the next frame is answered normally.
    QVERIFY(writeFrame(m_dev, status));
    const QByteArray next = readFrame(m_dev);
    QCOMPARE(typeOf(next), DataResponse);
    QVERIFY(Protocol::checksumMatches(next));
    QCOMPARE(payloadOf(next), QByteArray("\x84\x01\x02"));
}

void TestSimhid::aimedFaultsSpareOtherFrames()
{
    // Faults with a frame filter apply only to matching frames. Frames that do not match neither
    // trigger nor consume them.
    const QByteArray status = frame(ReadFrame, LiveUser, SystemData, SysLightData, 0);
    const QByteArray read3 = frame(ReadFrame, LiveUser, OutputData, 3, ReadMark);
    simhid::Fault replace;
    replace.kind = simhid::FaultKind::Replace;
    replace.frame.dataType = OutputData;
    replace.frame.channelId = 3;
    // The Replace fault sends these bytes as the whole answer to a read of output channel 3, in
    // place of the real one.
    replace.bytes = frame(CorrectResponse, LiveUser, OutputData, 3, ReadMark);
    simhid::addFault(replace);
    // A reject fault aimed only at SystemData version reads.
    simhid::rejectNextFrames(1, {ReadFrame, SystemData, SysVersion, {}, {}});

    for (int i = 0; i < 3; ++i) {
        QVERIFY(writeFrame(m_dev, status));
        QCOMPARE(typeOf(readFrame(m_dev)), DataResponse);
    }
    // Three status reads matched neither filter, so both faults remain.
    QCOMPARE(simhid::faultsLeft(), 2);
    QVERIFY(writeFrame(m_dev, read3));
    QCOMPARE(readFrame(m_dev), replace.bytes);
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, LiveUser, SystemData, SysVersion, 0)));
    QCOMPARE(typeOf(readFrame(m_dev)), ErrorResponse);
    QCOMPARE(simhid::faultsLeft(), 0);
    QVERIFY(writeFrame(m_dev, read3));
    // Both faults are used up, so channel 3 is read normally again.
    QCOMPARE(typeOf(readFrame(m_dev)), DataResponse);
}

void TestSimhid::answerTiming_data()
{
    QTest::addColumn<simhid::Fault>("fault");
    QTest::addColumn<int>("reportTimeUs");
    // Lower bounds in ms, counted from the start of the write. An output record frame is 312
    // bytes, so its answer needs five 64-byte reports.
    QTest::addColumn<QVector<int>>("earliestMs"); // of the five reports of an output record
    QTest::addColumn<int>("copies");
    simhid::Fault none;
    // times = 0 marks the row that has no fault. answerTiming arms a fault only when times is
    // nonzero.
    none.times = 0;
    simhid::Fault spaced;
    spaced.kind = simhid::FaultKind::SpaceReports;
    spaced.ms = 40;
    simhid::Fault stalled;
    stalled.kind = simhid::FaultKind::StallReport;
    stalled.index = 3;
    stalled.ms = 150;
    simhid::Fault twice;
    twice.kind = simhid::FaultKind::Duplicate;
    QTest::newRow("at once") << none << 0 << QVector<int> {0, 0, 0, 0, 0} << 1;
    // Reports 40 ms apart, with each bound set 2 ms under the exact step (0, 40, 80, …).
    QTest::newRow("reports 40 ms apart") << spaced << 0 << QVector<int> {0, 38, 78, 118, 158} << 1;
    // Stalling report 3 by 150 ms also holds back report 4, which follows it.
    QTest::newRow("report 3 stalled") << stalled << 0 << QVector<int> {0, 0, 0, 148, 148} << 1;
    // With 20 ms of bus time per report, the one-report request takes about 20 ms to write. The
    // first answer report then comes about 40 ms in, and each report after it about 20 ms later,
    // all less 2 ms of slack.
    QTest::newRow("bus time 20 ms a report") << none << 20000 << QVector<int> {38, 58, 78, 98, 118} << 1;
    // The whole answer is sent twice, so ten reports arrive.
    QTest::newRow("answer twice") << twice << 0 << QVector<int> {0, 0, 0, 0, 0} << 2;
}

void TestSimhid::answerTiming()
{
    QFETCH(simhid::Fault, fault);
    QFETCH(int, reportTimeUs);
    QFETCH(QVector<int>, earliestMs);
    QFETCH(int, copies);
    if (fault.times)
        simhid::addFault(fault);
    // Sets the bus time that each report takes. It is set back to zero at the end of the test.
    simhid::setReportTime(std::chrono::microseconds(reportTimeUs));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, LiveUser, OutputData, 3, ReadMark)));
    const qint64 written = clock.elapsed();
    if (reportTimeUs)
        QVERIFY(written >= 19); // the write itself takes the bus time
    const QVector<Timed> got = readReports(m_dev, 5 * copies, 1500);
    QCOMPARE(got.size(), 5 * copies);
    // No report beyond the expected count arrives within a further 100 ms.
    QCOMPARE(readReports(m_dev, 1, 100).size(), 0);
    const output out3 = Records::factoryOutput(3);
    QByteArray carried;
    for (int i = 0; i < 5; ++i) {
        // Adding the write time converts a read-relative arrival into time since the write began.
        // On failure, the message prints the raw arrival time.
        QVERIFY2(got[i].atMs + written >= earliestMs[i], qPrintable(QString::number(got[i].atMs)));
        carried += got[i].report;
    }
    // The five reports hold exactly one 312-byte frame, and its payload must be the factory record
    // of output 3.
    QCOMPARE(payloadOf(carried.left(312)), bytes(&out3, sizeof out3));
    if (copies == 2)
        QCOMPARE(got[5].report, got[0].report);
    simhid::setReportTime({});
}

void TestSimhid::unplugMidExchange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    // UnplugAfterReport counts the answer reports delivered before the unplug. UnplugAfterSlice
    // counts the request reports accepted.
    QTest::addColumn<bool>("write");    // a whole-record write, else a read of that record
    QTest::addColumn<int>("readable");  // answer reports read before the handle dies
    QTest::addColumn<bool>("actedOn");
    QTest::newRow("before the answer") << int(simhid::FaultKind::UnplugAfterReport) << 0 << false << 0 << false;
    QTest::newRow("after report 2 of 5") << int(simhid::FaultKind::UnplugAfterReport) << 2 << false << 2 << false;
    // After slice 1 of 5, the write fails partway and the record is untouched. After the last
    // slice, the write is acted on, but no answer can be read.
    QTest::newRow("after slice 1 of 5") << int(simhid::FaultKind::UnplugAfterSlice) << 1 << true << 0 << false;
    QTest::newRow("after the last slice") << int(simhid::FaultKind::UnplugAfterSlice) << 5 << true << 0 << true;
}

void TestSimhid::unplugMidExchange()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(bool, write);
    QFETCH(int, readable);
    QFETCH(bool, actedOn);
    simhid::Fault unplug;
    unplug.kind = simhid::FaultKind(kind);
    unplug.frame.channelId = 2;
    unplug.index = index;
    // The device plugs itself back in about 300 ms after the unplug.
    unplug.replugMs = 300;
    simhid::addFault(unplug);

    output record = Records::factoryOutput(2);
    record.gain = 77;
    const QByteArray request = write ? frame(WriteFrame, LiveUser, OutputData, 2, WholeRecord, bytes(&record, sizeof record))
                                     : frame(ReadFrame, LiveUser, OutputData, 2, ReadMark);
    const bool allWritten = writeFrame(m_dev, request);
    // writeFrame fails only when the unplug falls inside the write.
    QCOMPARE(allWritten, !write || index == 5);
    QCOMPARE(readReports(m_dev, 5, 300).size(), readable);
    unsigned char in[64];
    // Once the readable reports are consumed, the dead handle returns -1.
    QCOMPARE(hid_read(m_dev, in, sizeof in), -1);
    QCOMPARE(simhid::outputRecord(2).gain == 77, actedOn);

    // Plugged in again by itself; the dead handle stays dead.
    QVERIFY(!simhid::isPlugged());
    QTRY_VERIFY_WITH_TIMEOUT(simhid::isPlugged(), 2000);
    // Replugging does not revive the old handle. A new one has to be opened and set to
    // non-blocking again.
    QCOMPARE(hid_read(m_dev, in, sizeof in), -1);
    hid_close(m_dev);
    m_dev = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
    QVERIFY(m_dev);
    hid_set_nonblocking(m_dev, 1);
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, LiveUser, SystemData, SysLightData, 0)));
    QCOMPARE(typeOf(readFrame(m_dev)), DataResponse);
}

void TestSimhid::writeFaultsAtASlice()
{
    // A 312-byte write whose third slice is lost: the device holds the first
    // two and takes the next slices as their continuation.
    simhid::Fault fail;
    fail.kind = simhid::FaultKind::FailWrite;
    fail.frame.dataType = OutputData;
    // Fails the third report write of any OutputData frame, counting from 0.
    fail.index = 2;
    simhid::addFault(fail);
    simhid::Fault stall;
    stall.kind = simhid::FaultKind::StallWrite;
    // Stalls the write of block 150 by 200 ms. It is used at the end of the test.
    stall.frame.channelId = SysData4;
    stall.index = -1;
    stall.ms = 200;
    simhid::addFault(stall);

    output record = Records::factoryOutput(1);
    record.gain = 5;
    const QVector<QByteArray> reports = Protocol::outputReports(
        frame(WriteFrame, LiveUser, OutputData, 1, WholeRecord, bytes(&record, sizeof record)));
    auto write = [&](int i) {
        // Writes single reports, so the test controls exactly which ones reach the device.
        return hid_write(m_dev, reinterpret_cast<const unsigned char *>(reports[i].constData()), 65);
    };
    QCOMPARE(write(0), 65);
    QCOMPARE(write(1), 65);
    QCOMPARE(write(2), -1);
    // The retried frame completes the partial one (garbage), its last two
    // slices are strays: three refusals, nothing stored.
    for (int i = 0; i < reports.size(); ++i)
        QCOMPARE(write(i), 65);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(typeOf(readFrame(m_dev)), ErrorResponse);
    // The live gain keeps its factory value of 600, so the retried record was never stored.
    QCOMPARE(simhid::outputRecord(1).gain, uint16_t(600));

    const QByteArray block150 = frame(WriteFrame, LiveUser, SystemData, SysData4, 0, QByteArray(8, '\1'));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(writeFrame(m_dev, block150));
    // 190 ms allows for timer slack against the 200 ms stall.
    QVERIFY(clock.elapsed() >= 190);
    QCOMPARE(typeOf(readFrame(m_dev)), CorrectResponse);
}

// Pulled out as a write begins: that write fails as on a gone hidraw node,
// nothing of it reached the device, and the device comes back as scripted.
void TestSimhid::unplugAtAWrite()
{
    simhid::Fault gone;
    gone.kind = simhid::FaultKind::UnplugAtWrite;
    gone.frame.channelId = SysData4;
    gone.replugMs = 100;
    simhid::addFault(gone);
    const QByteArray block150 = frame(WriteFrame, LiveUser, SystemData, SysData4, 0, QByteArray(8, '\1'));
    // Block 150 fits in one report, so this single write is the whole frame.
    const QByteArray report = Protocol::outputReports(block150).first();
    QCOMPARE(hid_write(m_dev, reinterpret_cast<const unsigned char *>(report.constData()), 65), -1);
    QVERIFY(!simhid::isPlugged());
    unsigned char in[64];
    QCOMPARE(hid_read(m_dev, in, sizeof in), -1);
    // Nothing of the failed write reached the device.
    QVERIFY(simhid::frameLog().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(simhid::isPlugged(), 2000);
    hid_close(m_dev);
    m_dev = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
    QVERIFY(m_dev);
    hid_set_nonblocking(m_dev, 1);
    QVERIFY(writeFrame(m_dev, block150));
    QCOMPARE(typeOf(readFrame(m_dev)), CorrectResponse);
    QCOMPARE(simhid::faultsLeft(), 0);
}

void TestSimhid::failedWritesAndUnaskedInput()
{
    // The next two hid_write calls fail, whatever they carry. The third succeeds.
    simhid::failNextWrites(2);
    const QByteArray status = frame(ReadFrame, LiveUser, SystemData, SysLightData, 0);
    const QByteArray report = Protocol::outputReports(status).first();
    const auto *raw = reinterpret_cast<const unsigned char *>(report.constData());
    QCOMPARE(hid_write(m_dev, raw, 65), -1);
    QCOMPARE(hid_write(m_dev, raw, 65), -1);
    QVERIFY(simhid::frameLog().isEmpty()); // the failed reports never reached the device
    QCOMPARE(hid_write(m_dev, raw, 65), 65);
    QCOMPARE(typeOf(readFrame(m_dev)), DataResponse);

    const QByteArray unasked = frame(CorrectResponse, LiveUser, OutputData, 0, 0);
    // Queues a frame that was never asked for. It must read back byte for byte.
    simhid::injectFrame(unasked);
    QCOMPARE(readFrame(m_dev), unasked);
    // An injected report is padded with zeros to 64 bytes.
    simhid::injectReport("stray");
    unsigned char in[64];
    QCOMPARE(hid_read(m_dev, in, sizeof in), 64);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(in), 64), QByteArray("stray") + QByteArray(59, '\0'));
    // Only the status request counts, because injected input is not logged.
    QCOMPARE(simhid::frameLog().size(), 1); // injected input is no frame the device received
}

void TestSimhid::unplugBehavesLikeHidraw()
{
    wchar_t text[64];
    // Reading a string on m_dev fills that handle's cache, which the unplug checks below use.
    QCOMPARE(hid_get_product_string(m_dev, text, 64), 0);
    const QString product = QString::fromWCharArray(text);
    QVERIFY(!product.isEmpty());
    // A second handle that never reads a string, so it has nothing cached.
    hid_device *uncached = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
    QVERIFY(uncached);
    // m_dev and uncached are both open.
    QCOMPARE(simhid::openHandleCount(), 2);

    hid_device_info *found = hid_enumerate(Protocol::VendorId, Protocol::ProductId);
    QVERIFY(found);
    QCOMPARE(found->vendor_id, Protocol::VendorId);
    QCOMPARE(QString::fromWCharArray(found->product_string), product);
    hid_free_enumeration(found);

    // After the unplug, reads, reads with a time-out and writes all fail, and the device can no
    // longer be enumerated or opened.
    simhid::unplug();
    unsigned char in[64];
    QCOMPARE(hid_read(m_dev, in, sizeof in), -1);
    QCOMPARE(hid_read_timeout(m_dev, in, sizeof in, 50), -1);
    const QByteArray report = Protocol::outputReports(frame(ReadFrame, LiveUser, SystemData, SysLightData, 0)).first();
    QCOMPARE(hid_write(m_dev, reinterpret_cast<const unsigned char *>(report.constData()), 65), -1);
    // Strings read before the unplug come from the handle's cache.
    text[0] = 0;
    QCOMPARE(hid_get_serial_number_string(m_dev, text, 16), 0);
    QVERIFY(text[0] != 0);
    // The handle with nothing cached cannot read its product string.
    QCOMPARE(hid_get_product_string(uncached, text, 64), -1);
    QVERIFY(!hid_enumerate(Protocol::VendorId, Protocol::ProductId));
    QVERIFY(!hid_open(Protocol::VendorId, Protocol::ProductId, nullptr));

    // Plugging the device back in makes it enumerable and openable again, but both old handles
    // stay dead and are closed here.
    simhid::plug();
    QCOMPARE(hid_read(m_dev, in, sizeof in), -1); // the old handle stays dead
    hid_close(uncached);
    hid_close(m_dev);
    m_dev = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
    QVERIFY(m_dev);
    QCOMPARE(hid_set_nonblocking(m_dev, 1), 0);
    QVERIFY(writeFrame(m_dev, frame(ReadFrame, LiveUser, SystemData, SysVersion, 0)));
    QCOMPARE(typeOf(readFrame(m_dev)), DataResponse);

    // Only the next open fails. Its hid_error text reports a permission error, and the open after
    // it succeeds.
    simhid::failNextOpens(1);
    QVERIFY(!hid_open(Protocol::VendorId, Protocol::ProductId, nullptr));
    QVERIFY(QString::fromWCharArray(hid_error(nullptr)).contains(QLatin1String("Permission denied")));
    hid_device *again = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
    QVERIFY(again);
    hid_close(again);

    // A node only root may open: listed, refused until access is given.
    simhid::setAccessDenied(true);
    hid_device_info *listed = hid_enumerate(Protocol::VendorId, Protocol::ProductId);
    QVERIFY(listed);
    hid_free_enumeration(listed);
    // Two attempts show that denied access persists and is not used up like failNextOpens.
    for (int attempt = 0; attempt < 2; ++attempt) {
        errno = 0;
        QVERIFY(!hid_open(Protocol::VendorId, Protocol::ProductId, nullptr));
        QCOMPARE(errno, EACCES);
    }
    simhid::setAccessDenied(false);
    again = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
    QVERIFY(again);
    hid_close(again);
}

void TestSimhid::unreadReportsAreCapped()
{
    // The queue holds 64 unread reports. Of 70 injected, the last 6 are dropped.
    for (int i = 0; i < 70; ++i)
        simhid::injectReport(QByteArray(1, char(i)));
    QCOMPARE(simhid::droppedReports(), 6);
    unsigned char in[64];
    int read = 0;
    while (hid_read(m_dev, in, sizeof in) == 64) {
        QCOMPARE(int(in[0]), read); // the oldest are kept, the newest dropped
        ++read;
    }
    QCOMPARE(read, 64);
}

void TestSimhid::blockingReadWakesOnAnswerAndUnplug()
{
    QCOMPARE(hid_set_nonblocking(m_dev, 0), 0);
    // Starts at 1000, a value neither hid_read result can take, so the checks cannot pass unless
    // the thread stored its result.
    std::atomic<int> result {1000};
    std::thread reader([&] {
        unsigned char in[64];
        // Blocks until the injected report below arrives.
        result = hid_read(m_dev, in, sizeof in);
    });
    simhid::injectReport("wake");
    reader.join();
    QCOMPARE(result.load(), 64);

    std::thread waiting([&] {
        unsigned char in[64];
        result = hid_read(m_dev, in, sizeof in);
    });
    // Gives the second reader time to block with an empty queue, so the unplug has to wake it.
    QTest::qWait(50);
    simhid::unplug();
    waiting.join();
    QCOMPARE(result.load(), -1);
}

void TestSimhid::misuseIsCounted()
{
    const QByteArray report = Protocol::outputReports(frame(ReadFrame, LiveUser, SystemData, SysLightData, 0)).first();
    const auto *raw = reinterpret_cast<const unsigned char *>(report.constData());
    // Five misuses: a 64-byte write, a write with report ID 1, a read after close, a second close,
    // and a write on a null handle.
    QCOMPARE(hid_write(m_dev, raw, 64), -1);
    QByteArray numbered = report;
    numbered[0] = 1;
    QCOMPARE(hid_write(m_dev, reinterpret_cast<const unsigned char *>(numbered.constData()), 65), -1);
    hid_close(m_dev);
    unsigned char in[64];
    QCOMPARE(hid_read(m_dev, in, sizeof in), -1);
    hid_close(m_dev);
    // Already closed, so cleanup must not close it again.
    m_dev = nullptr;
    QCOMPARE(hid_write(nullptr, raw, 65), -1);
    QCOMPARE(simhid::misuseCount(), 5);
    QVERIFY(simhid::frameLog().isEmpty());
    // Clears the deliberate misuses so that the cleanup check passes.
    simhid::clearMisuse();
}

void TestSimhid::concurrentCallsOnOneHandleAreMisuse()
{
    // A blocking read holds the handle while it waits; any other call meanwhile is misuse.
    std::atomic<bool> done {false};
    std::thread reader([&] {
        unsigned char in[64];
        // Blocks for up to 3000 ms and holds the handle for that time.
        hid_read_timeout(m_dev, in, sizeof in, 3000);
        done = true;
    });
    wchar_t text[64];
    // Keeps calling on the held handle until the first misuse is recorded, or until the reader
    // returns.
    while (!done && simhid::misuseCount() == 0) {
        hid_get_product_string(m_dev, text, 64);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    simhid::injectReport("wake"); // end the reader's wait
    reader.join();
    QVERIFY(simhid::misuseCount() >= 1);
    QVERIFY(simhid::misuses().first().contains(QLatin1String("another call")));
    simhid::clearMisuse();

    // Two threads that do not serialise their calls are caught.
    std::atomic<bool> stop {false};
    auto hammer = [&] {
        unsigned char in[64];
        while (!stop)
            hid_read_timeout(m_dev, in, sizeof in, 0);
    };
    std::thread a(hammer), b(hammer);
    QTRY_VERIFY_WITH_TIMEOUT(simhid::misuseCount() > 0, 10000);
    stop = true;
    a.join();
    b.join();
    simhid::clearMisuse();
}

void TestSimhid::frameLogIsTimed()
{
    const QByteArray status = frame(ReadFrame, LiveUser, SystemData, SysLightData, 0);
    // Only this thread touches the handle until it is joined. Answers stay queued unread, and the
    // handle is closed in cleanup.
    std::thread sender([&] {
        for (int i = 0; i < 3; ++i)
            writeFrame(m_dev, status);
    });
    // Blocks until three frames are logged, or until 10 s pass.
    QVERIFY(simhid::waitForFrames(3, 10000));
    sender.join();
    const QVector<simhid::LoggedFrame> log = simhid::frameLog();
    QCOMPARE(log.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Each entry holds the received frame, its answer and the time it was received, which does
        // not go down from one entry to the next.
        QCOMPARE(log[i].frame, status);
        QCOMPARE(typeOf(log[i].answer), DataResponse);
        if (i)
            QVERIFY(log[i].receivedNs >= log[i - 1].receivedNs);
    }
    // No fourth frame arrives, so the 50 ms wait returns false.
    QVERIFY(!simhid::waitForFrames(4, 50));
    simhid::clearFrameLog();
    QVERIFY(simhid::frameLog().isEmpty());
}

// A long run keeps only the newest frames, or none; the device answers all the same.
void TestSimhid::frameLogKeepsItsLimit()
{
    const auto exchange = [this](uint8_t blockId) {
        // True only if the write worked and a data answer came back.
        return writeFrame(m_dev, frame(ReadFrame, LiveUser, SystemData, blockId, 0))
            && typeOf(readFrame(m_dev)) == DataResponse;
    };
    const auto loggedBlocks = [] {
        QList<int> blocks;
        for (const simhid::LoggedFrame &logged : simhid::frameLog())
            blocks << uint8_t(logged.frame.at(Protocol::ChannelIdOffset));
        return blocks;
    };
    QVERIFY(exchange(144) && exchange(145) && exchange(146));
    // Lowering the limit trims the existing log to its newest two entries.
    simhid::setFrameLogLimit(2);
    QCOMPARE(loggedBlocks(), (QList<int>{145, 146}));
    QVERIFY(exchange(150));
    QCOMPARE(loggedBlocks(), (QList<int>{146, 150}));
    // A limit of 0 logs nothing, but the device still answers each frame.
    simhid::setFrameLogLimit(0);
    QVERIFY(exchange(151) && exchange(144));
    QVERIFY(simhid::frameLog().isEmpty());
    // Resetting clears the log and lifts the zero limit, so the next frame is logged again.
    simhid::reset();
    QVERIFY(exchange(145));
    QCOMPARE(loggedBlocks(), QList<int>{145});
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSimhid)
#include "test_simhid.moc"
