/*
 * Checks the device record layouts against fixed byte images: the factory output channels, the
 * factory system blocks, where each wire block sits inside the output, input and System records,
 * and that any bytes copied into a record come back out unchanged. Records are read either through
 * named fields or through DeviceFrames::bytes views of their raw memory, so each check also pins
 * field offsets and little-endian byte order. The block table from Records::systemBlock must slice
 * factorySystem into exactly the bytes that factorySystemBlock returns.
 */
#include "deviceFrames.h"
#include "deviceRecords.h"
#include "warningguard.h"

#include <QtTest>

#include <cstring>

class TestDeviceRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    void factoryOutput_data();
    void factoryOutput();
    void factorySystemBlocks_data();
    void factorySystemBlocks();
    void factorySystemFields();
    void blocksCoverTheRecordBytes();
    void carriedBytesRoundTrip();
};

using DeviceFrames::bytes;

void TestDeviceRecords::factoryOutput_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("hFreq");
    QTest::addColumn<int>("hLevel");
    QTest::addColumn<int>("lFreq");
    QTest::addColumn<int>("lLevel");
    QTest::addColumn<int>("mixLevel");
    QTest::addColumn<QList<int>>("mixInputs");

    const QList<int> odd {1, 7, 9, 11, 13, 15};
    const QList<int> even {2, 8, 10, 12, 14, 16};
    QList<int> all;
    for (int i = 1; i <= 16; ++i)
        all << i;
    QTest::newRow("1") << 0 << 80 << 3 << 20000 << 8 << 100 << odd;
    QTest::newRow("2") << 1 << 80 << 3 << 20000 << 8 << 100 << even;
    QTest::newRow("3") << 2 << 80 << 3 << 20000 << 8 << 100 << QList<int> {3, 7, 9, 11, 13, 15};
    QTest::newRow("4") << 3 << 80 << 3 << 20000 << 8 << 100 << QList<int> {4, 8, 10, 12, 14, 16};
    QTest::newRow("5") << 4 << 350 << 3 << 20000 << 8 << 50 << all;
    QTest::newRow("6") << 5 << 20 << 8 << 20000 << 8 << 0 << QList<int>();
    QTest::newRow("7") << 6 << 300 << 3 << 3000 << 3 << 100 << odd;
    QTest::newRow("8") << 7 << 300 << 3 << 3000 << 3 << 100 << even;
    QTest::newRow("9") << 8 << 20 << 8 << 60 << 3 << 100 << odd;
    QTest::newRow("10") << 9 << 20 << 8 << 60 << 3 << 100 << even;
}

void TestDeviceRecords::factoryOutput()
{
    QFETCH(int, channel);
    QFETCH(int, hFreq);
    QFETCH(int, hLevel);
    QFETCH(int, lFreq);
    QFETCH(int, lLevel);
    QFETCH(int, mixLevel);
    QFETCH(QList<int>, mixInputs);

    const QList<int> iso {20,   25,   32,   40,   50,   63,   80,    100,   125,   160,   200,
                          250,  315,  400,  500,  630,  800,  1000,  1250,  1600,  2000,  2500,
                          3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    const QList<int> sub {31, 63, 125, 200, 300, 500, 1000, 2000, 3000, 5000, 6300, 8000, 10000, 15000, 20000};
    const output rec = Records::factoryOutput(channel);
    // Bands take the 31-entry iso list with bandwidth 14, except on channels 8 and 9 (channel >=
    // 8), whose first 15 bands take the sub list with bandwidth 27; e.g. channel 8 band 3 expects
    // sub[3] = 200, while band 15 falls back to iso[15] = 630.
    for (int b = 0; b < 31; ++b) {
        const bool own = channel >= 8 && b < 15;
        QCOMPARE(int(rec.EQ[b].freq), own ? sub[b] : iso[b]);
        // Every band level is 600, the same number block 31 carries as gain: 0x0258, sent low byte
        // first as 58 02.
        QCOMPARE(int(rec.EQ[b].level), 600);
        QCOMPARE(int(rec.EQ[b].bw), own ? 27 : 14);
        QCOMPARE(int(rec.EQ[b].shfDb), 0);
        QCOMPARE(int(rec.EQ[b].type), 0);
    }
    // Block 31 as it goes on the wire: mute 1, polar 0, gain 600, delay 0, polarS 0.
    QCOMPARE(bytes(rec.block(OutputLevelBlock), 8).toHex(' '), QByteArray("01 00 58 02 00 00 00 00"));
    QCOMPARE(int(rec.hFreq), hFreq);
    QCOMPARE(int(rec.hFilter), 2);
    QCOMPARE(int(rec.hLevel), hLevel);
    QCOMPARE(int(rec.lFreq), lFreq);
    QCOMPARE(int(rec.lFilter), 2);
    QCOMPARE(int(rec.lLevel), lLevel);
    // inVol is indexed 1 to 16; e.g. channel 4 mixes all 16 inputs at 50, and channel 5 lists
    // none, so every input is 0 there.
    for (int i = 1; i <= 16; ++i)
        QCOMPARE(int(rec.inVol(i)), mixInputs.contains(i) ? mixLevel : 0);
    // Every row expects these same bytes, so the mix/all-pass block does not vary with the
    // channel's mix inputs.
    QCOMPARE(bytes(rec.block(OutputMixAllPassBlock), 8).toHex(' '), QByteArray("68 01 6a 05 00 1b 14 00"));
    QCOMPARE(bytes(rec.name, 8), QByteArray("       \0", 8));
}

void TestDeviceRecords::factorySystemBlocks_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("144") << 144 << QByteArray("02 00 84 00 01 01 00 00");
    QTest::newRow("145") << 145 << QByteArray("01 07 02 08 03 09 0f 12 16 17 00 00 5d 02 00 00 01 00 04 00 00 00 00 00");
    QTest::newRow("146") << 146 << QByteArray("64 64 64 64 64 64 64 00");
    QTest::newRow("150") << 150 << QByteArray("00 00 00 00 00 1e 01 00");
    QTest::newRow("151") << 151 << QByteArray("01 00 04 7f 00 00 00 00");
}

void TestDeviceRecords::factorySystemBlocks()
{
    QFETCH(int, id);
    QFETCH(QByteArray, bytes);
    // The stand-alone factory block and the slice of the factory System record at the table's
    // offset and size must agree, so a wrong offset or size in the table fails here.
    QCOMPARE(Records::factorySystemBlock(ChannelId(id)).toHex(' '), bytes);
    const System sys = Records::factorySystem();
    const Records::SystemBlock block = Records::systemBlock(ChannelId(id));
    QCOMPARE(DeviceFrames::bytes(reinterpret_cast<const uint8_t *>(&sys) + block.offset, block.size).toHex(' '), bytes);
}

void TestDeviceRecords::factorySystemFields()
{
    const System sys = Records::factorySystem();
    QCOMPARE(int(sys.inputSource), 2);
    QCOMPARE(int(sys.mainVol), 132);
    QCOMPARE(int(sys.MainvolMuteFlg), 1);
    // Each value is one byte of block 145: 01 07 02 08 03 09 0f 12 16 17 00 00 read as 1, 7, 2, 8,
    // 3, 9, 15, 18, 22, 23, 0, 0; likewise none2 = 93 is the 5d at position 12.
    const int spk[12] = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23, 0, 0};
    for (int out = 1; out <= 12; ++out)
        QCOMPARE(int(sys.spkType(out)), spk[out - 1]);
    QCOMPARE(int(sys.none2), 93);
    QCOMPARE(int(sys.DynamicEQHolder), 1);
    QCOMPARE(int(sys.DynamicEQQ), 4);
    QCOMPARE(int(sys.Reverse), 30);
    QCOMPARE(int(sys.CEffect), 1);
    QCOMPARE(int(sys.Bootsource), 4);
    QCOMPARE(int(sys.Sourbit), 0x7F);
    QCOMPARE(sys.Pawss, 0u);
    QCOMPARE(bytes(sys.UserGropName, sizeof sys.UserGropName), QByteArray(96, '\0'));
}

void TestDeviceRecords::blocksCoverTheRecordBytes()
{
    output out {};
    out.gain = 0x1234;
    out.AllPassHz = 0xBEEF;
    // Zeroed records isolate one field: gain fills bytes 2-3 of the level block and AllPassHz
    // bytes 6-7 of the mix/all-pass block, low byte first, so 0x1234 reads back as 34 12.
    QCOMPARE(bytes(out.block(OutputLevelBlock) + 2, 2), QByteArray("\x34\x12"));
    QCOMPARE(bytes(out.block(OutputMixAllPassBlock) + 6, 2), QByteArray("\xef\xbe"));
    QCOMPARE(out.block(OutputNameBlock), out.name);

    input in {};
    in.delay = 0x0102;
    in.polar = 1;
    QCOMPARE(bytes(in.block(InputBlock7), 8), QByteArray("\x00\x01\x00\x00\x02\x01\x00\x00", 8));

    System sys {};
    sys.Pawss = 0x0A0B0C0D;
    QCOMPARE(bytes(reinterpret_cast<const uint8_t *>(&sys) + Records::systemBlock(SysData5).offset + 4, 4),
             QByteArray("\x0d\x0c\x0b\x0a"));
    // groupName returns a pointer into the passed record: group 3 lands 56 + 32 bytes from its
    // start, and groups 0 and 7 give null.
    QCOMPARE(Records::groupName(sys, 3), reinterpret_cast<uint8_t *>(&sys) + 56 + 32);
    QVERIFY(!Records::groupName(sys, 0));
    QVERIFY(!Records::groupName(sys, 7));
    QCOMPARE(Records::systemBlock(SysVersion).size, 0);
}

void TestDeviceRecords::carriedBytesRoundTrip()
{
    // Every byte pattern survives the trip into a record and back out,
    // including the fields the tool only carries.
    QByteArray pattern(int(sizeof(output)), '\0');
    // Byte i holds 0xFF - i, so below offset 256 every value is distinct and a field shows which
    // offset it came from: EQ[5].shfDb reads byte 46 as 209.
    for (int i = 0; i < pattern.size(); ++i)
        pattern[i] = char(0xFF - i);
    output out;
    std::memcpy(&out, pattern.constData(), sizeof out);
    QCOMPARE(bytes(&out, sizeof out), pattern);
    QCOMPARE(int(out.EQ[5].shfDb), 0xFF - 46);
    // polarS spans bytes 254-255 low byte first: (0xFF - 254) | (0 << 8) = 1.
    QCOMPARE(int(out.polarS), (0xFF - 254) | ((0xFF - 255) << 8));

    input in;
    std::memcpy(&in, pattern.constData(), sizeof in);
    // The compare holds only when sizeof(input) is 80, the length of the pattern slice; memcpy
    // reads just sizeof in bytes of the longer pattern.
    QCOMPARE(bytes(&in, sizeof in), pattern.left(80));

    System sys;
    // DynamicEQdb spans bytes 30-31, giving 225 | (224 << 8).
    QByteArray sysPattern = pattern.left(152);
    std::memcpy(&sys, sysPattern.constData(), sizeof sys);
    QCOMPARE(bytes(&sys, sizeof sys), sysPattern);
    QCOMPARE(int(sys.DynamicEQdb), (0xFF - 30) | ((0xFF - 31) << 8));
}

QTEST_GUILESS_MAIN(TestDeviceRecords)
#include "test_deviceRecords.moc"
