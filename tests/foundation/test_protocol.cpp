/*
 * Pins down the frame format that Protocol builds and checks: exact bytes of built frames, the
 * length field, checksum byte and trailer, the split of a frame into output reports, header
 * parsing of device answers, and the factory reset key read through LinkSettings. From the
 * expected images a frame is a four-byte header, the frame type at byte 4, the user at byte 6, the
 * channel id at byte 8, the data id at byte 9, a little-endian payload length at bytes 12-13, then
 * payload, checksum and trailer. initTestCase points user-scope settings at a temporary directory
 * before the key tests write to them.
 */
#include "linkSettings.h"
#include "protocol.h"
#include "warningguard.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestProtocol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frames_data();
    void frames();
    void builderRefusesMismatchedPayload();
    void checksumMatches_data();
    void checksumMatches();
    void receivedFrames_data();
    void receivedFrames();
    void factoryResetKeyFromSettings_data();
    void factoryResetKeyFromSettings();

private:
    QTemporaryDir m_settingsDir;
};

static QByteArray hex(const char *text)
{
    // Spaces only aid reading; they are removed before decoding.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

static QByteArray frameWithPayload(int payloadSize)
{
    QByteArray payload(payloadSize, '\0');
    // Payload byte i is i * 7 + 1, so the slices carry varied, mostly nonzero bytes.
    for (int i = 0; i < payloadSize; ++i)
        payload[i] = char(i * 7 + 1);
    return Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(0), WholeRecord,
                                reinterpret_cast<const uint8_t *>(payload.constData()), uint16_t(payloadSize));
}

void TestProtocol::initTestCase()
{
    QuelmoTest::installWarningGuard();
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestProtocol::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected"); // empty: only length and slicing are checked
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("reports");
    QTest::addColumn<int>("lastSlice");

    // The checksum is the XOR of byte 4 through the last payload byte: for this version read b4 ^
    // 01 ^ 04 ^ 88 = 39, the zero bytes adding nothing.
    QTest::newRow("version read")
        << Protocol::buildFrame(ReadFrame, LiveUser, SystemData, SysVersion, WholeRecord, nullptr, 0)
        << hex("a2 a2 a2 a3 b4 01 00 04 88 00 00 00 00 00 39 aa") << 16 << 1 << 16;
    QTest::newRow("status poll")
        << Protocol::buildFrame(ReadFrame, LiveUser, SystemData, SysLightData, WholeRecord, nullptr, 0)
        << hex("a2 a2 a2 a3 b4 01 00 04 03 00 00 00 00 00 b2 aa") << 16 << 1 << 16;
    QTest::newRow("live read of output channel 3")
        << Protocol::buildFrame(ReadFrame, LiveUser, OutputData, ChannelId(2), ReadMark, nullptr, 0)
        << hex("a2 a2 a2 a3 b4 01 00 03 02 ab 00 00 00 00 1f aa") << 16 << 1 << 16;
    const uint8_t level[8] = {0x01, 0x00, 0x58, 0x02, 0x00, 0x00, 0x00, 0x00};
    // Eight payload bytes turn the 16-byte read size into 24 and put 08 00 in the length field, so
    // FrameOverhead is 16 and the field counts only payload.
    QTest::newRow("write of block 31 of output channel 1")
        << Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(0), OutputLevelBlock, level, 8)
        << hex("a2 a2 a2 a3 b3 01 00 03 00 1f 00 00 08 00 01 00 58 02 00 00 00 00 fd aa") << 24 << 1 << 24;
    // The reset key lands at the data id position, byte 9 (5a here), followed by an 8-byte
    // all-zero payload.
    QTest::newRow("factory reset")
        << Protocol::buildFactoryResetFrame(0x5A)
        << hex("a2 a2 a2 a3 b3 01 00 04 89 5a 00 00 08 00 00 00 00 00 00 00 00 00 6d aa") << 24 << 1 << 24;
    // Last payload bytes that are not zero: a checksum that skipped them would show.
    const uint8_t levelAndPolarS[8] = {0x01, 0x00, 0x58, 0x02, 0x00, 0x00, 0x02, 0x01};
    QTest::newRow("write of block 31 with polarS 0x0102")
        << Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(0), OutputLevelBlock, levelAndPolarS, 8)
        << hex("a2 a2 a2 a3 b3 01 00 03 00 1f 00 00 08 00 01 00 58 02 00 00 02 01 fe aa") << 24 << 1 << 24;
    const uint8_t block150[8] = {0, 0, 0, 0, 0, 0x1e, 0x01, 0x03};
    QTest::newRow("write of system block 150")
        << Protocol::buildFrame(WriteFrame, LiveUser, SystemData, SysData4, WholeRecord, block150, 8)
        << hex("a2 a2 a2 a3 b3 01 00 04 96 00 00 00 08 00 00 00 00 00 00 1e 01 03 34 aa") << 24 << 1 << 24;
    // User group 5 shows as 05 at byte 6; the 16-byte payload gives length 10 00 and a 32-byte
    // frame.
    QTest::newRow("group name of group 5")
        << Protocol::buildFrame(WriteFrame, UserGroup5, SystemData, SysUserGroupName, WholeRecord,
                                reinterpret_cast<const uint8_t *>("Club night 2024!"), 16)
        << hex("a2 a2 a2 a3 b3 01 05 04 86 00 00 00 10 00 43 6c 75 62 20 6e 69 67 68 74 20 32 30 32 34 21 44 aa")
        << 32 << 1 << 32;
    // Frames go out in 64-byte slices: 64 bytes fit one report, 65 need two with a 1-byte last
    // slice, and 312 = 4 * 64 + 56 needs five.
    QTest::newRow("64-byte frame") << frameWithPayload(48) << QByteArray() << 64 << 1 << 64;
    QTest::newRow("65-byte frame") << frameWithPayload(49) << QByteArray() << 65 << 2 << 1;
    QTest::newRow("312-byte frame (whole output record)") << frameWithPayload(296) << QByteArray() << 312 << 5 << 56;
}

void TestProtocol::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    QFETCH(int, length);
    QFETCH(int, reports);
    QFETCH(int, lastSlice);

    if (!expected.isEmpty())
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    QCOMPARE(frame.size(), length);
    QVERIFY(Protocol::startsWithHeader(frame));
    QCOMPARE(int(Protocol::lengthField(frame)), length - Protocol::FrameOverhead);
    QVERIFY(Protocol::checksumMatches(frame));
    QCOMPARE(uint8_t(frame.at(length - 1)), Protocol::Trailer);

    const QVector<QByteArray> out = Protocol::outputReports(frame);
    QCOMPARE(out.size(), reports);
    QByteArray carried;
    for (const QByteArray &report : out) {
        // Each report begins with a zero byte and carries one slice after it.
        QCOMPARE(report.size(), Protocol::OutputReportSize);
        QCOMPARE(report.at(0), '\0');
        carried += report.mid(1);
    }
    // The slices carry the frame in order; after a short last slice only zeros.
    QCOMPARE(carried.left(length), frame);
    QCOMPARE(carried.mid(length), QByteArray(reports * Protocol::ReportSize - length, '\0'));
    QCOMPARE(Protocol::frameSlices(frame).last().size(), lastSlice);
}

void TestProtocol::builderRefusesMismatchedPayload()
{
    const uint8_t payload[4] = {1, 2, 3, 4};
    // Pointer and size must agree: a pointer with size 0 or null with size 4 yields an empty
    // frame, while a real 4-byte payload gives 16 + 4 = 20 bytes.
    QVERIFY(Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(1), WholeRecord, payload, 0).isEmpty());
    QVERIFY(Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(1), WholeRecord, nullptr, 4).isEmpty());
    QCOMPARE(Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(1), WholeRecord, payload, 4).size(), 20);
    QVERIFY(Protocol::outputReport(payload, 0).isEmpty());
    QVERIFY(Protocol::outputReport(nullptr, 4).isEmpty());
}

void TestProtocol::checksumMatches_data()
{
    QTest::addColumn<int>("corruptAt");
    QTest::addColumn<bool>("matches");
    // Frame is the 24-byte block-31 write: checksum at 22, trailer at 23.
    QTest::newRow("intact") << -1 << true;
    // Each row flips bit 0x40 of one byte: the checksum byte and payload are covered, header byte
    // 0 and the trailer are not.
    QTest::newRow("bad checksum, good trailer") << 22 << false;
    QTest::newRow("bad trailer, good checksum") << 23 << true;
    QTest::newRow("payload byte") << 16 << false;
    QTest::newRow("header byte is not covered") << 0 << true;
}

// Answers as the device sends them, written out by hand.
void TestProtocol::receivedFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("matches");
    // Device answers use frame types 64, 65 and 66 under the same XOR rule, e.g. status data 66 ^
    // 01 ^ 04 ^ 03 ^ 03 ^ 84 ^ 01 ^ 02 = e4.
    QTest::newRow("correct response") << hex("a2a2a2a3 64 01 00 03 00 1f 0000 0000 79 aa") << true;
    QTest::newRow("error response") << hex("a2a2a2a3 65 01 00 04 96 00 0000 0000 f6 aa") << true;
    QTest::newRow("status data") << hex("a2a2a2a3 66 01 00 04 03 00 0000 0300 840102 e4 aa") << true;
    QTest::newRow("group name data")
        << hex("a2a2a2a3 66 01 05 04 86 00 0000 1000 436c7562206e69676874203230323421 91 aa") << true;
    // Changing the last payload byte from 02 to 03 turns the XOR into e5, so the stated e4 no
    // longer matches.
    QTest::newRow("status data, last byte changed") << hex("a2a2a2a3 66 01 00 04 03 00 0000 0300 840103 e4 aa")
                                                    << false;
}

void TestProtocol::receivedFrames()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, matches);
    QCOMPARE(Protocol::checksumMatches(frame), matches);
    const std::optional<Protocol::Header> header = Protocol::parseHeader(frame);
    QVERIFY(header);
    QCOMPARE(int(header->length) + Protocol::FrameOverhead, frame.size());
    QCOMPARE(header->frameType, uint8_t(frame.at(4)));
    QCOMPARE(header->channelId, uint8_t(frame.at(8)));
    // Dropping the first byte breaks the header match and 13 bytes are too short for a header, so
    // both give no header.
    QVERIFY(!Protocol::parseHeader(frame.mid(1)));
    QVERIFY(!Protocol::parseHeader(frame.left(13)));
}

void TestProtocol::checksumMatches()
{
    QFETCH(int, corruptAt);
    QFETCH(bool, matches);
    const uint8_t level[8] = {0x01, 0x00, 0x58, 0x02, 0x00, 0x00, 0x00, 0x00};
    QByteArray frame = Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(0), OutputLevelBlock, level, 8);
    if (corruptAt >= 0)
        frame[corruptAt] = char(frame.at(corruptAt) ^ 0x40);
    QCOMPARE(Protocol::checksumMatches(frame), matches);
    // A frame cut to 22 bytes loses its checksum and trailer and must fail.
    QVERIFY(!Protocol::checksumMatches(frame.left(22)));
}

void TestProtocol::factoryResetKeyFromSettings_data()
{
    QTest::addColumn<QVariant>("setting"); // invalid: not set
    QTest::addColumn<int>("key");          // -1: no key, no frame
    // Accepted forms are decimal or 0x/0X hex within 0 to 255; a leading zero stays decimal, so
    // "010" is 10, and anything else gives no key.
    QTest::newRow("missing") << QVariant() << -1;
    QTest::newRow("decimal") << QVariant(QStringLiteral("90")) << 90;
    QTest::newRow("hex") << QVariant(QStringLiteral("0x5A")) << 0x5A;
    QTest::newRow("hex, capital prefix") << QVariant(QStringLiteral("0X1f")) << 0x1F;
    QTest::newRow("leading zero is decimal") << QVariant(QStringLiteral("010")) << 10;
    QTest::newRow("prefix alone") << QVariant(QStringLiteral("0x")) << -1;
    QTest::newRow("hex digits without prefix") << QVariant(QStringLiteral("5A")) << -1;
    QTest::newRow("zero") << QVariant(0) << 0;
    QTest::newRow("too large") << QVariant(256) << -1;
    QTest::newRow("negative") << QVariant(-1) << -1;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << -1;
    QTest::newRow("empty") << QVariant(QString()) << -1;
}

void TestProtocol::factoryResetKeyFromSettings()
{
    QFETCH(QVariant, setting);
    QFETCH(int, key);
    {
        QSettings settings(QStringLiteral("Verrin"), QStringLiteral("Quelmo"));
        if (setting.isValid())
            settings.setValue(QStringLiteral("FactoryResetKey"), setting);
        else
            settings.remove(QStringLiteral("FactoryResetKey"));
    }
    const std::optional<uint8_t> read = LinkSettings::factoryResetKey();
    if (key < 0) {
        QVERIFY(!read);
        return;
    }
    QVERIFY(read);
    QCOMPARE(int(*read), key);
    // The key read from settings must reach the reset frame at DataIdOffset.
    QCOMPARE(uint8_t(Protocol::buildFactoryResetFrame(*read).at(Protocol::DataIdOffset)), uint8_t(key));
}

QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
