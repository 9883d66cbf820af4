/*
 * Tests FrameAssembler, which rebuilds device frames from 64-byte reports and says for each pushed
 * report whether it was dropped, left a frame incomplete, completed one, or ended in a checksum
 * error, an oversized length or an abandoned frame. reassembly runs tables of report sequences and
 * compares one result letter per push, then checks the decoded fields of the last frame. The other
 * tests cover the addressing bytes, the expiry of a partial frame after a time gap, along with the
 * tag kept from its first report, and reset.
 */
#include "frameAssembler.h"
#include "protocol.h"
#include "warningguard.h"

#include <QtTest>

namespace {

// Size of one device report; frames are split and padded to this.
constexpr int ReportSize = 64;

// Builds a frame with LiveUser and WholeRecord fixed; an empty payload goes out as a null pointer
// with length 0.
QByteArray frame(FrameType type, DataType dataType, uint8_t channel, const QByteArray &payload)
{
    const auto *data = payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(payload.constData());
    return Protocol::buildFrame(type, LiveUser, dataType, ChannelId(channel), WholeRecord, data,
                                uint16_t(payload.size()));
}

QByteArray correctResponse()
{
    return frame(CorrectResponse, SystemData, 0, {});
}

// A frame as the device sends it: 64-byte reports, the last one padded.
QVector<QByteArray> reports(const QByteArray &bytes, char padding = 0)
{
    QVector<QByteArray> result;
    for (int at = 0; at < bytes.size(); at += ReportSize)
        result.append(bytes.mid(at, ReportSize).leftJustified(ReportSize, padding));
    return result;
}

QByteArray patterned(int size)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 1);
    return bytes;
}

// Overwrites the frame's length field low byte first, e.g. 1000 = 0x03E8 is stored as E8 then 03,
// so a header can announce a length its report does not carry.
QByteArray withLength(QByteArray bytes, uint16_t length)
{
    bytes[Protocol::LengthOffset] = char(length & 0xFF);
    bytes[Protocol::LengthOffset + 1] = char(length >> 8);
    return bytes;
}

// Maps each result to the letter used in the tables; '?' is returned only for a value outside the
// listed enumerators.
char code(FrameAssembler::Result result)
{
    switch (result) {
    case FrameAssembler::Result::Dropped: return 'D';
    case FrameAssembler::Result::Incomplete: return 'I';
    case FrameAssembler::Result::Frame: return 'F';
    case FrameAssembler::Result::ChecksumError: return 'C';
    case FrameAssembler::Result::Oversized: return 'O';
    case FrameAssembler::Result::Abandoned: return 'A';
    }
    return '?';
}

}

using Reports = QVector<QByteArray>;

class TestFrameAssembler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void reassembly_data()
    {
        QTest::addColumn<Reports>("input");
        // One letter per report: D dropped, I incomplete, F frame, C checksum error, O oversized,
        // A abandoned.
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("frameType");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QByteArray>("payload");

        const QByteArray record = patterned(296);
        const Reports outputAnswer = reports(frame(DataResponse, OutputData, 3, record));
        // The rows below treat byte 14 of the empty-payload response as the checksum and byte 15
        // as the trailer; a bad trailer alone still yields a frame.
        QByteArray badChecksum = correctResponse();
        badChecksum[14] = char(badChecksum[14] ^ 0x01);
        QByteArray badTrailer = correctResponse();
        badTrailer[15] = char(0x55);
        // A full report of 0x42 bytes, used as a report that is not a frame start.
        QByteArray stray(ReportSize, char(0x42));

        QTest::newRow("correct response in one report")
            << reports(correctResponse()) << "F" << int(CorrectResponse) << int(SystemData) << QByteArray();
        QTest::newRow("296-byte answer in five reports")
            << outputAnswer << "IIIIF" << int(DataResponse) << int(OutputData) << record;
        QTest::newRow("stray report while idle, then a frame")
            << (Reports {stray} + reports(correctResponse())) << "DF" << int(CorrectResponse) << int(SystemData)
            << QByteArray();
        // Trace: the answer's first report I, the stray report taken as frame data I, reports 2
        // and 3 I, report 4 completes the length with the wrong bytes C, report 5 is left over D,
        // then the response F.
        QTest::newRow("stray report inside a frame spoils it; its rest is dropped")
            << (Reports {outputAnswer[0], stray, outputAnswer[1], outputAnswer[2], outputAnswer[3], outputAnswer[4]}
                + reports(correctResponse()))
            << "IIIICDF" << int(CorrectResponse) << int(SystemData) << QByteArray();
        // The report announcing 1000 bytes is pending (I) when the answer's header arrives; the
        // answer replaces it and completes in five reports, hence IIIIIF.
        QTest::newRow("a stray report announcing a long frame gives way to the answer after it")
            << (Reports {withLength(reports(correctResponse())[0], 1000)} + outputAnswer) << "IIIIIF"
            << int(DataResponse) << int(OutputData) << record;
        QTest::newRow("unknown data type is still a frame; the next one starts clean")
            << (reports(frame(DataResponse, DataType(5), 0, patterned(8))) + reports(correctResponse())) << "FF"
            << int(CorrectResponse) << int(SystemData) << QByteArray();
        QTest::newRow("bad checksum, good trailer") << reports(badChecksum) << "C" << 0 << 0 << QByteArray();
        QTest::newRow("bad trailer, good checksum")
            << reports(badTrailer) << "F" << int(CorrectResponse) << int(SystemData) << QByteArray();
        // Any announced length above 1024 gives O at once and leaves the assembler idle, so the
        // next report is read as a new frame.
        QTest::newRow("length above 1024 resets; the next frame is read")
            << (Reports {withLength(reports(correctResponse())[0], 1025)} + reports(correctResponse())) << "OF"
            << int(CorrectResponse) << int(SystemData) << QByteArray();
        QTest::newRow("length 65535 from the wire")
            << Reports {withLength(reports(correctResponse())[0], 0xFFFF)} << "O" << 0 << 0 << QByteArray();
        // A 1024-byte payload spans 17 reports: 16 incomplete, then the frame.
        QTest::newRow("1024-byte payload is accepted")
            << reports(frame(DataResponse, SystemData, SysVersion, patterned(1024))) << "IIIIIIIIIIIIIIIIF"
            << int(DataResponse) << int(SystemData) << patterned(1024);
        // The response's report is padded with 0x77 after extra bytes; everything past its trailer
        // is discarded, so the following frame is read cleanly.
        QTest::newRow("junk tail with a header after the trailer is discarded")
            << (reports(correctResponse() + QByteArray::fromHex("a2a2a2a3b401"), char(0x77))
                + reports(frame(DataResponse, SystemData, SysLightData, patterned(3))))
            << "FF" << int(DataResponse) << int(SystemData) << patterned(3);
        // Thirteen bytes stop short of a complete length field, so the report is dropped.
        QTest::newRow("report too short for a length field")
            << Reports {correctResponse().left(13)} << "D" << 0 << 0 << QByteArray();
    }

    void reassembly()
    {
        QFETCH(Reports, input);
        QFETCH(QString, results);
        QFETCH(int, frameType);
        QFETCH(int, dataType);
        QFETCH(QByteArray, payload);

        FrameAssembler assembler;
        QString seen;
        for (const QByteArray &report : input)
            seen += QLatin1Char(code(assembler.push(report)));
        QCOMPARE(seen, results);
        // After every row the assembler is idle, with no partial frame kept.
        QVERIFY(!assembler.assembling());
        if (results.endsWith(QLatin1Char('F'))) {
            QCOMPARE(int(assembler.frame().frameType), frameType);
            QCOMPARE(int(assembler.frame().dataType), dataType);
            QCOMPARE(assembler.frame().payload, payload);
        }
    }

    void addressingBytesAreDecoded()
    {
        // Sixteen bytes, 'a' then zeros.
        const uint8_t name[16] = {'a'};
        const QByteArray bytes =
            Protocol::buildFrame(DataResponse, UserGroup4, SystemData, SysUserGroupName, ReadMark, name, 16);
        FrameAssembler assembler;
        QCOMPARE(assembler.push(reports(bytes)[0]), FrameAssembler::Result::Frame);
        QCOMPARE(assembler.frame().userId, uint8_t(UserGroup4));
        QCOMPARE(assembler.frame().channelId, uint8_t(SysUserGroupName));
        QCOMPARE(assembler.frame().dataId, uint8_t(ReadMark));
    }

    // The reports of one answer come back to back: a partial frame left
    // without a report for more than the gap is given up.
    void partialFrameExpiresAfterTheGap_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QString>("results");
        // A gap of 90 ms keeps the partial frame; at 101 ms the next report gives A, the remaining
        // continuation reports are dropped, and only a new frame is read.
        QTest::newRow("90 ms") << 90 << "IIIIF";
        QTest::newRow("101 ms") << 101 << "IADDDF";
    }

    void partialFrameExpiresAfterTheGap()
    {
        QFETCH(int, gapMs);
        QFETCH(QString, results);
        const Reports answer = reports(frame(DataResponse, OutputData, 0, patterned(296)));
        FrameAssembler assembler;
        // Time is passed in explicitly, starting at the clock's epoch, so the test does not depend
        // on real time.
        FrameAssembler::Clock::time_point at {};
        QString seen;
        // The first report is pushed with tag 7 and the later ones with 9; a completed frame keeps
        // the tag of its first report.
        seen += QLatin1Char(code(assembler.push(answer[0], at, 7)));
        QCOMPARE(assembler.pendingTag(), quint64(7));
        at += std::chrono::milliseconds(gapMs);
        for (int i = 1; i < answer.size(); ++i)
            seen += QLatin1Char(code(assembler.push(answer[i], at, 9)));
        if (results.contains(QLatin1Char('A')))
            seen += QLatin1Char(code(assembler.push(reports(correctResponse())[0], at)));
        QCOMPARE(seen, results);
        // After an abandon the last frame is the response pushed without a tag, which reads back
        // as 0.
        QCOMPARE(assembler.frame().tag, quint64(results.contains(QLatin1Char('A')) ? 0 : 7));
    }

    void resetDropsAPartialFrame()
    {
        const Reports answer = reports(frame(DataResponse, OutputData, 0, patterned(296)));
        FrameAssembler assembler;
        assembler.push(answer[0]);
        QVERIFY(assembler.assembling());
        assembler.reset();
        // After reset no frame is pending, so the continuation report is dropped rather than
        // appended.
        QCOMPARE(assembler.push(answer[1]), FrameAssembler::Result::Dropped);
        QCOMPARE(assembler.push(reports(correctResponse())[0]), FrameAssembler::Result::Frame);
    }
};

QTEST_GUILESS_MAIN(TestFrameAssembler)
#include "tst_frameAssembler.moc"
