// The model's receive path: what each answer changes in the records, which
// signals it raises and how it is acknowledged. Answers that need no read in
// flight are fed report by report; data answers come from the simulated
// device, for the read they answer or ahead of it.

#include "linkFixture.h"
#include "literalFrames.h"
#include "messageModel.h"
#include "simhid.h"
#include "userGroupName.h"
#include "warningguard.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>

namespace {

// Frames travel as HID reports of this many bytes; reports() cuts a frame into reports of this
// size.
constexpr int ReportSize = 64;

// Builds a complete frame whose data id is always WholeRecord. An empty payload is passed as a
// null pointer with length 0, not as a pointer into an empty array.
QByteArray frame(FrameType type, int user, DataType dataType, int channel, const QByteArray &payload = {})
{
    const auto *data = payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(payload.constData());
    return Protocol::buildFrame(type, UserId(user), dataType, ChannelId(channel), WholeRecord, data,
                                uint16_t(payload.size()));
}

// Cuts a frame into 64-byte reports and pads the last one with zero bytes. For example, a 70-byte
// frame gives two reports, and the second holds 6 frame bytes followed by 58 zeros. An empty input
// gives no reports.
QVector<QByteArray> reports(const QByteArray &bytes)
{
    QVector<QByteArray> result;
    for (int at = 0; at < bytes.size(); at += ReportSize)
        result.append(bytes.mid(at, ReportSize).leftJustified(ReportSize, '\0'));
    return result;
}

// Fills the bytes so that byte i is seed + 13·i, wrapped to a char. Seed 1 gives 1, 14, 27 and so
// on. A different seed gives different bytes, so records filled from seeds 3 and 4 cannot be
// mistaken for each other.
QByteArray patterned(int size, int seed = 1)
{
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + i * 13);
    return b;
}

// Copies the bytes into a QByteArray. The snapshot then keeps its value even if the model later
// rewrites the record it came from.
QByteArray raw(const void *p, int size)
{
    return QByteArray(static_cast<const char *>(p), size);
}

// Every record the model holds, by name, so a row can say exactly which one
// an answer may change.
QMap<QString, QByteArray> records(const MessageModel &m)
{
    // Keys read "out<channel>", "in<channel>", "sys", "light" and "version". Comparing two
    // snapshots catches a change in any byte of any record, as well as a record that appears or
    // disappears.
    QMap<QString, QByteArray> r;
    for (auto it = m.m_outputMap.constBegin(); it != m.m_outputMap.constEnd(); ++it)
        r.insert(QStringLiteral("out%1").arg(it.key()), raw(it.value(), sizeof(output)));
    for (auto it = m.m_inputMap.constBegin(); it != m.m_inputMap.constEnd(); ++it)
        r.insert(QStringLiteral("in%1").arg(it.key()), raw(it.value(), sizeof(input)));
    r.insert(QStringLiteral("sys"), raw(m.m_system, sizeof(System)));
    r.insert(QStringLiteral("light"), raw(m.m_lightData, Records::LightDataBytes));
    // The version is compared as Latin-1 text, not as raw struct bytes.
    r.insert(QStringLiteral("version"), m.m_version.toLatin1());
    return r;
}

// Builds the System bytes a row expects after an answer: all zero, the group-name area filled with
// 0xEE, and the given bytes copied in at the raw byte offset. A row that uses it therefore expects
// every other System byte of the model to be zero.
QByteArray withSystemBytes(int offset, const QByteArray &bytes)
{
    System s {};
    // This uses the same 0xEE fill the tests put into the model's name area, so an answer written
    // into the wrong name slot shows up as changed bytes.
    std::memset(s.UserGropName, 0xEE, sizeof s.UserGropName);
    std::memcpy(reinterpret_cast<char *>(&s) + offset, bytes.constData(), size_t(bytes.size()));
    return raw(&s, sizeof s);
}

}

using Reports = QVector<QByteArray>;

// Qt data-driven tests: each *_data function fills a table, and QtTest runs the test function of
// the same name once for each row.
class TestModelDecoding : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase before any test function, so the guard is in place for every row.
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    // Rows for answers fed directly into slot_UsbReceiveData on a model that has not been
    // connected and has no read queued.
    void answers_data()
    {
        // The "fed" column holds the 64-byte reports passed to the model, in the order given.
        QTest::addColumn<Reports>("fed");
        // Fed with no frame in flight: an acknowledgement acknowledges nothing.
        QTest::addColumn<int>("acknowledged");  // sig_CorrectResponse count
        QTest::addColumn<int>("errorType");     // sig_ErrorResponse argument, -1 for none
        QTest::addColumn<QString>("changed");   // record that changes, empty for none
        QTest::addColumn<QByteArray>("after");  // its bytes afterwards
        QTest::addColumn<QString>("signal");    // data signal raised, empty for none

        // One bit of byte 14 is flipped. The row expects the model to report ChecksumError for the
        // result.
        QByteArray badChecksum = frame(CorrectResponse, 0, SystemData, 0);
        badChecksum[14] = char(badChecksum[14] ^ 0x20);
        // Only the first report is kept. Bytes 12 and 13 become 0x01 and 0x04, read low byte
        // first: 0x01 + 0x04·256 = 1025. The row expects this over-long length to be reported as
        // ChecksumError, the same as a bad checksum.
        QByteArray oversized = reports(frame(CorrectResponse, 0, SystemData, 0))[0];
        oversized[12] = char(0x01);
        oversized[13] = char(0x04); // 1025

        QTest::newRow("correct response") << reports(frame(CorrectResponse, 0, SystemData, 0)) << 0 << -1
                                          << QString() << QByteArray() << QString();
        // An unexpected data type raises neither an error nor a data signal, and changes no
        // record.
        QTest::newRow("data type 5 is discarded unanswered")
            << reports(frame(DataResponse, 0, DataType(5), 0, patterned(8))) << 0 << -1 << QString()
            << QByteArray() << QString();
        // An error frame raises sig_ErrorResponse once, with ErrorResponse as its argument.
        QTest::newRow("error response") << reports(frame(ErrorResponse, 0, SystemData, 0)) << 0
                                        << int(ErrorResponse) << QString() << QByteArray() << QString();
        QTest::newRow("bad checksum") << reports(badChecksum) << 0 << int(ChecksumError) << QString()
                                      << QByteArray() << QString();
        QTest::newRow("length above 1024") << Reports {oversized} << 0 << int(ChecksumError) << QString()
                                           << QByteArray() << QString();

        // Takes the answer half of a named exchange from LiteralFrames and cuts it into reports.
        const auto literal = [](const char *name) { return reports(LiteralFrames::exchange(name).answer); };
        QTest::newRow("literal: write acknowledged") << literal("write of output block 31") << 0 << -1 << QString()
                                                     << QByteArray() << QString();
        // This literal answer is an error frame, so it must arrive as ErrorResponse and not as
        // ChecksumError.
        QTest::newRow("literal: write refused") << literal("checksum without the last payload byte") << 0
                                                << int(ErrorResponse) << QString() << QByteArray() << QString();
        QTest::newRow("literal: group name acknowledged") << literal("group name write") << 0 << -1 << QString()
                                                          << QByteArray() << QString();
        QTest::newRow("literal: firmware step acknowledged") << literal("firmware transfer start") << 0 << -1
                                                             << QString() << QByteArray() << QString();
        // Data that no read in flight asked for reaches no record.
        for (const char *name : {"block 144 read", "output record read", "version read", "group name read"})
            QTest::newRow(qPrintable(QStringLiteral("literal, unasked: %1").arg(QLatin1String(name))))
                << literal(name) << 0 << -1 << QString() << QByteArray() << QString();
    }

    // Snapshots the model, feeds the row's reports one by one, and then checks the records, the
    // data signals, the acknowledgement count and the error count against the row.
    void answers()
    {
        QFETCH(Reports, fed);
        QFETCH(int, acknowledged);
        QFETCH(int, errorType);
        QFETCH(QString, changed);
        QFETCH(QByteArray, after);
        QFETCH(QString, signal);

        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        // This name-area fill matches withSystemBytes, so an expected "sys" value lines up byte
        // for byte.
        std::memset(model.m_system->UserGropName, 0xEE, sizeof model.m_system->UserGropName);
        // Each data signal is logged as text. Output and input signals include the channel and
        // their bool argument as "true" or "false", in the same form as the "signal" column.
        QStringList raised;
        connect(&model, &MessageModel::sig_OutputData1ValueChange, this,
                [&](uint8_t c, const output *, bool type) { raised << QStringLiteral("output %1 %2").arg(c).arg(type ? "true" : "false"); });
        connect(&model, &MessageModel::sig_InPutDataValueChange, this,
                [&](uint8_t c, const input *, bool type) { raised << QStringLiteral("input %1 %2").arg(c).arg(type ? "true" : "false"); });
        connect(&model, &MessageModel::sig_SystemData1ValueChange, this, [&] { raised << "system1"; });
        connect(&model, &MessageModel::sig_SystemData2ValueChange, this, [&] { raised << "system2"; });
        connect(&model, &MessageModel::sig_SystemData5ValueChange, this, [&] { raised << "system5"; });
        connect(&model, &MessageModel::Sig_LightDataValueChange, this, [&] { raised << "light"; });
        connect(&model, &MessageModel::sig_UsbConnect, this, [&] { raised << "connect"; });
        QSignalSpy correct(&model, &MessageModel::sig_CorrectResponse);
        QSignalSpy error(&model, &MessageModel::sig_ErrorResponse);

        // The expected state is the current snapshot with at most one record replaced. Any other
        // record that changes fails the comparison.
        QMap<QString, QByteArray> expected = records(model);
        if (!changed.isEmpty())
            expected[changed] = after;
        for (const QByteArray &report : fed)
            model.slot_UsbReceiveData(report);

        QCOMPARE(records(model), expected);
        // Exactly the one named signal must be raised, or none at all; a second signal of any kind
        // fails.
        QCOMPARE(raised, signal.isEmpty() ? QStringList() : QStringList {signal});
        QCOMPARE(correct.count(), acknowledged);
        // At most one error may be raised, and only when the row names an error type.
        QCOMPARE(error.count(), errorType < 0 ? 0 : 1);
        if (errorType >= 0)
            QCOMPARE(int(error.at(0).at(0).value<FrameType>()), errorType);
    }

    // Each answer comes back for the read it answers, through the simulated
    // device, and again for every resend: an answer of the wrong size ends
    // with the record marked unknown and unchanged.
    void answersToTheReadInFlight_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("changed"); // record that changes, empty for none
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("unknown");    // the asked record ends marked unknown

        // These helpers return the request, the answer or the answer's payload of a named
        // LiteralFrames exchange.
        const auto request = [](const char *name) { return LiteralFrames::exchange(name).request; };
        const auto answer = [](const char *name) { return LiteralFrames::exchange(name).answer; };
        const auto payload = [](const char *name) {
            return LiteralFrames::payloadOf(LiteralFrames::exchange(name).answer);
        };
        // Builds a read frame with no payload. Output and input rows pass ReadMark as the data id;
        // system rows keep WholeRecord.
        const auto read = [](int user, DataType type, int channel, int dataId = WholeRecord) {
            return Protocol::buildFrame(ReadFrame, UserId(user), type, ChannelId(channel), DataID(dataId), nullptr, 0);
        };
        const auto data = [](int user, DataType type, int channel, const QByteArray &bytes) {
            return frame(DataResponse, user, type, channel, bytes);
        };

        // The status answer must leave the light record as the three bytes written in hex and
        // raise the light signal once.
        QTest::newRow("literal: status") << request("status read") << answer("status read") << "light"
                                         << LiteralFrames::hex("840102") << "light" << false;
        // The version answer replaces the version text and raises sig_UsbConnect.
        QTest::newRow("literal: version") << request("version read") << answer("version read") << "version"
                                          << QByteArray("V1.0.3 NVX-462-24BD-K7") << "connect" << false;
        // Each block read has an offset in System and a signal. The offsets 0, 8, 32, 40 and 48
        // agree with the factory bytes checked in loadDefaultData, so block 145 spans 24 bytes.
        // Blocks 146 and 150 raise no signal.
        const struct { const char *name; int offset; const char *signal; } blocks[] = {
            {"block 144 read", 0, "system1"}, {"block 145 read", 8, "system2"}, {"block 146 read", 32, ""},
            {"block 150 read", 40, ""}, {"block 151 read", 48, "system5"}};
        // Each row expects only its block's payload, placed at that block's offset, in an
        // otherwise zero System whose name area is 0xEE.
        for (const auto &b : blocks)
            QTest::newRow(qPrintable(QStringLiteral("literal: %1").arg(QLatin1String(b.name))))
                << request(b.name) << answer(b.name) << "sys" << withSystemBytes(b.offset, payload(b.name))
                << QString::fromLatin1(b.signal) << false;
        // Name slots are 16 bytes starting at byte 56, at 56 + 16·(group − 1), so group 5 begins
        // at 56 + 64 = 120. The name answer raises no signal.
        QTest::newRow("literal: group name of group 5")
            << request("group name read") << answer("group name read") << "sys"
            << withSystemBytes(56 + 4 * 16, QByteArray("Club night 2024!")) << QString() << false;
        QTest::newRow("literal: output record") << request("output record read") << answer("output record read")
                                                << "out3" << payload("output record read") << "output 3 true" << false;
        QTest::newRow("literal: input record") << request("input record read") << answer("input record read")
                                               << "in2" << payload("input record read") << "input 2 true" << false;

        // Only existing map entries appear in a snapshot. An answer for a channel with no record
        // must therefore add no key, and the record is not marked unknown.
        QTest::newRow("output answer for channel 12 creates no record")
            << read(0, OutputData, 12, ReadMark) << data(0, OutputData, 12, patterned(296)) << QString()
            << QByteArray() << QString() << false;
        QTest::newRow("input answer for channel 10 creates no record")
            << read(0, InputData, 10, ReadMark) << data(0, InputData, 10, patterned(80)) << QString()
            << QByteArray() << QString() << false;
        QTest::newRow("unknown system id") << read(0, SystemData, 0x99) << data(0, SystemData, 0x99, patterned(8))
                                           << QString() << QByteArray() << QString() << false;

        // 200 bytes is short of the 296 used elsewhere for a full output record, so the record
        // stays unchanged and ends marked unknown.
        QTest::newRow("short output answer") << read(0, OutputData, 3, ReadMark)
                                             << data(0, OutputData, 3, patterned(200)) << QString() << QByteArray()
                                             << QString() << true;
        // Block 144 is 8 bytes long; an answer of six bytes leaves it unchanged and marks it
        // unknown.
        QTest::newRow("block 144 of six bytes") << read(0, SystemData, SysData1)
                                                << data(0, SystemData, SysData1, patterned(6)) << QString()
                                                << QByteArray() << QString() << true;
        QTest::newRow("status of two bytes") << read(0, SystemData, SysLightData)
                                             << data(0, SystemData, SysLightData, patterned(2)) << QString()
                                             << QByteArray() << QString() << true;
        QTest::newRow("group name of two bytes") << read(2, SystemData, SysUserGroupName)
                                                 << data(2, SystemData, SysUserGroupName, QByteArray("Ba"))
                                                 << QString() << QByteArray() << QString() << true;
        // A longer name answer fills its slot, and its slot only.
        QTest::newRow("group name of 20 bytes") << read(4, SystemData, SysUserGroupName)
                                                << data(4, SystemData, SysUserGroupName, patterned(20)) << "sys"
                                                << withSystemBytes(56 + 3 * 16, patterned(20).left(16)) << QString()
                                                << false;
    }

    // Uses a connected model over the simulated device. Every answer to frames matching the
    // request's header is replaced by the row's answer, then the request is enqueued and the link
    // drained.
    void answersToTheReadInFlight()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(QString, changed);
        QFETCH(QByteArray, after);
        QFETCH(QString, signal);
        QFETCH(bool, unknown);

        // Clears the device state, including rules added by earlier rows, before a new model
        // connects.
        simhid::reset();
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        std::memset(model->m_system->UserGropName, 0xEE, sizeof model->m_system->UserGropName);
        // The idle link polls the status all the time: only the status rows watch it.
        const bool watchStatus = changed == "light" || signal == "light" || QTest::currentDataTag() == QByteArray("status of two bytes");
        QStringList raised;
        connect(model.get(), &MessageModel::sig_OutputData1ValueChange, this,
                [&](uint8_t c, const output *, bool type) { raised << QStringLiteral("output %1 %2").arg(c).arg(type ? "true" : "false"); });
        connect(model.get(), &MessageModel::sig_InPutDataValueChange, this,
                [&](uint8_t c, const input *, bool type) { raised << QStringLiteral("input %1 %2").arg(c).arg(type ? "true" : "false"); });
        connect(model.get(), &MessageModel::sig_SystemData1ValueChange, this, [&] { raised << "system1"; });
        connect(model.get(), &MessageModel::sig_SystemData2ValueChange, this, [&] { raised << "system2"; });
        connect(model.get(), &MessageModel::sig_SystemData5ValueChange, this, [&] { raised << "system5"; });
        if (watchStatus)
            connect(model.get(), &MessageModel::Sig_LightDataValueChange, this, [&] { raised << "light"; });
        connect(model.get(), &MessageModel::sig_UsbConnect, this, [&] { raised << "connect"; });
        // A wrong-size answer must raise sig_RecordUnreadable exactly once; every other row must
        // raise it zero times.
        QSignalSpy unreadable(model.get(), &MessageModel::sig_RecordUnreadable);

        // The parsed header gives the frame type, data type, channel and user that the replacement
        // rule matches.
        const std::optional<Protocol::Header> asked = Protocol::parseHeader(request);
        QVERIFY(asked);
        simhid::Fault replaced;
        replaced.kind = simhid::FaultKind::Replace;
        replaced.frame.frameType = asked->frameType;
        replaced.frame.dataType = asked->dataType;
        replaced.frame.channelId = asked->channelId;
        replaced.frame.userId = asked->userId;
        // A high count keeps the replacement in force for the first answer and for every resend of
        // the read during this test.
        replaced.times = 1000;
        replaced.bytes = answer;
        simhid::addFault(replaced);

        QMap<QString, QByteArray> expected = records(*model);
        if (!changed.isEmpty())
            expected[changed] = after;
        // The test only asserts that enqueueing succeeds and that draining finishes.
        QVERIFY(model->link()->enqueue(request));
        QVERIFY(LinkFixture::drain(*model));

        QMap<QString, QByteArray> now = records(*model);
        // Idle status polling may change the light record in any row, so it is compared only in
        // the status rows.
        if (!watchStatus) {
            now.remove("light");
            expected.remove("light");
        }
        QCOMPARE(now, expected);
        QCOMPARE(raised, signal.isEmpty() ? QStringList() : QStringList {signal});
        // The unknown flag is looked up by the asked record's data type, channel and user.
        QCOMPARE(model->isRecordUnknown(DataType(asked->dataType), asked->channelId, asked->userId), unknown);
        QCOMPARE(unreadable.count(), unknown ? 1 : 0);
        // The link must still be running after a wrong-size or dropped answer.
        QVERIFY(model->m_running);
    }

    // A data answer the read in flight did not ask for is dropped: the read
    // is still waited for, answered once, and only its record changes.
    void unaskedAnswersAreDropped_data()
    {
        // "unasked" is sent just before the real answer. "changed" names the record the real
        // answer updates, or is empty for a write.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("unasked");
        QTest::addColumn<QString>("changed");

        const auto read = [](int user, DataType type, int channel, int dataId = WholeRecord) {
            return Protocol::buildFrame(ReadFrame, UserId(user), type, ChannelId(channel), DataID(dataId), nullptr, 0);
        };
        const auto data = [](int user, DataType type, int channel, const QByteArray &bytes) {
            return frame(DataResponse, user, type, channel, bytes);
        };
        // Each row pairs a request with a data answer that differs from it in block, channel, data
        // type, user or kind of frame.
        QTest::newRow("block 144 while block 151 is read")
            << read(0, SystemData, SysData5) << data(0, SystemData, SysData1, patterned(8)) << "sys";
        QTest::newRow("channel 3 while channel 4 is read")
            << read(0, OutputData, 4, ReadMark) << data(0, OutputData, 3, patterned(296)) << "out4";
        QTest::newRow("an input record while an output is read")
            << read(0, OutputData, 2, ReadMark) << data(0, InputData, 2, patterned(80)) << "out2";
        QTest::newRow("group 2's name while group 3's is read")
            << read(3, SystemData, SysUserGroupName) << data(2, SystemData, SysUserGroupName, patterned(16)) << "sys";
        QTest::newRow("a version while block 144 is read")
            << read(0, SystemData, SysData1) << data(0, SystemData, SysVersion, QByteArray("V9 OTHER")) << "sys";
        QTest::newRow("block 144 while a block is written")
            << LiteralFrames::exchange("write of output block 31").request
            << data(0, SystemData, SysData1, patterned(8)) << QString();
    }

    // Seeds the device with distinct records and connects. A Precede rule then sends the unasked
    // answer ahead of the real one, and the test checks that only the real answer's record
    // changes.
    void unaskedAnswersAreDropped()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, unasked);
        QFETCH(QString, changed);

        simhid::reset();
        // Each of the ten output channels is filled with its own byte value, 0x30 + c, so a record
        // that takes another channel's data shows different bytes.
        for (int c = 0; c < 10; ++c) {
            output o {};
            std::memset(&o, 0x30 + c, sizeof o);
            simhid::setOutputRecord(c, o);
        }
        System device = simhid::systemRecord();
        // The first 56 System bytes hold the five blocks, so all of them take 0x21 on the device.
        std::memset(&device, 0x21, 56);
        simhid::setSystemRecord(device);
        // These are the six name slots, groups 1 to 6.
        for (int g = 1; g <= 6; ++g)
            simhid::setGroupName(g, QByteArray("group ") + QByteArray::number(g));
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        // The unasked version answer must change neither the stored version nor raise
        // sig_UsbConnect.
        const QString version = model->m_version;
        QSignalSpy reconnected(model.get(), &MessageModel::sig_UsbConnect);

        const std::optional<Protocol::Header> asked = Protocol::parseHeader(request);
        // The rule is keyed to the asked frame's type, data type and channel.
        simhid::Fault first;
        first.kind = simhid::FaultKind::Precede;
        first.frame.frameType = asked->frameType;
        first.frame.dataType = asked->dataType;
        first.frame.channelId = asked->channelId;
        first.bytes = unasked;
        simhid::addFault(first);
        // The log is cleared after connecting, so requestFrames() lists only the frames sent by
        // this test.
        simhid::clearFrameLog();

        QMap<QString, QByteArray> expected = records(*model);
        // Idle status polling may change the light record at any time, so it is left out of the
        // comparison.
        expected.remove("light");
        QVERIFY(model->link()->enqueue(request));
        QVERIFY(LinkFixture::drain(*model));

        // Exactly one request frame is sent: the unasked answer causes neither a resend nor an
        // extra read.
        QCOMPARE(LinkFixture::requestFrames(), QVector<QByteArray> {request});
        QMap<QString, QByteArray> now = records(*model);
        now.remove("light");
        // Only the asked span takes the device's bytes. For group 3's name that span is offset 56
        // + 16·2 = 88, size 16; for a block, Records::systemBlock gives the offset and size.
        if (changed == "sys") {
            System s = simhid::systemRecord();
            QByteArray fromDevice = raw(&s, sizeof s);
            QByteArray before = expected.value("sys");
            // Only the asked block or name slot takes the device's bytes.
            const int offset = asked->channelId == SysUserGroupName ? 56 + 16 * (asked->userId - 1)
                                                                     : Records::systemBlock(ChannelId(asked->channelId)).offset;
            const int size = asked->channelId == SysUserGroupName ? 16 : Records::systemBlock(ChannelId(asked->channelId)).size;
            before.replace(offset, size, fromDevice.mid(offset, size));
            expected["sys"] = before;
        } else if (!changed.isEmpty()) {
            const output o = simhid::outputRecord(asked->channelId);
            expected[changed] = raw(&o, sizeof o);
        }
        QCOMPARE(now, expected);
        QCOMPARE(model->m_version, version);
        QCOMPARE(reconnected.count(), 0);
        QVERIFY(model->m_running);
    }

    // With storing switched off, reads go to sig_ReceivedOutPutData and leave the model's records
    // and live signals untouched.
    void answersWithStoringOffGoToTheSpareRecords()
    {
        simhid::reset();
        for (int c = 3; c <= 4; ++c) {
            output o {};
            // Channels 3 and 4 get different seeds so their 296-byte records differ. The
            // comparison below assumes output is 296 bytes.
            std::memcpy(&o, patterned(296, c).constData(), sizeof o);
            simhid::setOutputRecord(c, o);
        }
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QMap<QString, QByteArray> before = records(*model);
        before.remove("light");
        // Storing is switched off only after connecting, so the records read during connection are
        // stored as usual.
        model->m_storeIntoModel = false;
        QVector<QPair<int, QByteArray>> received;
        connect(model.get(), &MessageModel::sig_ReceivedOutPutData, this,
                [&](uint8_t c, const output *o) { received.append({c, raw(o, sizeof *o)}); });
        QSignalSpy live(model.get(), &MessageModel::sig_OutputData1ValueChange);

        // Both reads are queued before draining. The received list must hold them in the order
        // issued, 3 then 4.
        model->ReadOutput(3);
        model->ReadOutput(4);
        QVERIFY(LinkFixture::drain(*model));

        QMap<QString, QByteArray> after = records(*model);
        after.remove("light");
        QCOMPARE(after, before);
        QCOMPARE(live.count(), 0);
        QCOMPARE(received, (QVector<QPair<int, QByteArray>> {{3, patterned(296, 3)}, {4, patterned(296, 4)}}));
    }

    // Loading defaults raises one signal for each of the ten outputs, then the block signals in
    // the order 1, 5, 2, and fills every record with factory values.
    void loadDefaultData()
    {
        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        QStringList order;
        connect(&model, &MessageModel::sig_OutputData1ValueChange, this,
                [&](uint8_t c, const output *, bool type) { order << QStringLiteral("output %1 %2").arg(c).arg(type); });
        connect(&model, &MessageModel::sig_SystemData1ValueChange, this, [&] { order << "system1"; });
        connect(&model, &MessageModel::sig_SystemData2ValueChange, this, [&] { order << "system2"; });
        connect(&model, &MessageModel::sig_SystemData5ValueChange, this, [&] { order << "system5"; });

        model.LoadDefaultData();

        QStringList expectedOrder;
        for (int c = 0; c < 10; ++c)
            expectedOrder << QStringLiteral("output %1 1").arg(c);
        expectedOrder << "system1" << "system5" << "system2";
        QCOMPARE(order, expectedOrder);

        const System &s = *model.m_system;
        // The hex is grouped by block. Each group is 8 bytes, except block 145, which is 24.
        QCOMPARE(raw(&s, 56).toHex(), QByteArray("0200840001010000"                                  // 144
                                                 "0107020803090f12161700005d0200000100040000000000" // 145
                                                 "6464646464646400"                                  // 146
                                                 "00000000001e0100"                                  // 150
                                                 "0100047f00000000"));                               // 151
        QCOMPARE(raw(s.UserGropName, sizeof s.UserGropName), QByteArray(96, '\0'));
        QCOMPARE(s.mainVol, uint16_t(132));
        const output &ch1 = *model.m_outputMap[0];
        QCOMPARE(ch1.hFreq, uint16_t(80));
        // Channel 1's name is seven spaces followed by a NUL.
        QCOMPARE(raw(ch1.name, 8), QByteArray("       ").append('\0'));
        const output &ch10 = *model.m_outputMap[9];
        QCOMPARE(ch10.EQ[0].freq, uint16_t(31));
        QCOMPARE(ch10.EQ[0].bw, uint16_t(27));
        QCOMPARE(ch10.EQ[15].freq, uint16_t(630));
        QCOMPARE(ch10.lFreq, uint16_t(60));
        // Every factory output record must match Records::factoryOutput byte for byte.
        for (int c = 0; c < 10; ++c) {
            const output factory = Records::factoryOutput(c);
            QCOMPARE(raw(model.m_outputMap[uint8_t(c)], sizeof(output)), raw(&factory, sizeof factory));
        }
    }

    // Refreshing output channel 4 raises the redisplay signal once with false. Channel 12, which
    // has no record, raises nothing, and an input refresh raises no output signal. The crossover
    // call raises its signal once, carrying its last argument, and sets both filter fields of
    // channel 2 to 2.
    void redisplayAndCrossoverSignals()
    {
        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        QSignalSpy redisplay(&model, &MessageModel::sig_OutputData1ValueChange);
        QSignalSpy crossover(&model, &MessageModel::sig_OutputData3ValueChange);
        model.RefreshOutputData(4);
        model.RefreshOutputData(12);
        model.RefreshInputData(0);
        model.SetOutputCrossover(2, 80, 20000, 3, 8, 5);
        QCOMPARE(redisplay.count(), 1);
        QCOMPARE(redisplay.at(0).at(2).toBool(), false);
        QCOMPARE(crossover.count(), 1);
        QCOMPARE(crossover.at(0).at(2).toInt(), 5);
        QCOMPARE(model.m_outputMap[2]->hFilter, uint8_t(2));
        QCOMPARE(model.m_outputMap[2]->lFilter, uint8_t(2));
    }

    // With no song list every id gives -1. Indices follow QJsonObject's sorted key order, so "a"
    // is 0 even though it is written second. Id 9 comes after an entry with no FileID in "b", and
    // the test expects it not to be found.
    void findDirIndexById()
    {
        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        QCOMPARE(model.find_DirIndex_by_id(1), -1);
        model.m_songList = QJsonDocument::fromJson(R"({"Files": {
            "b": [{"FileID": 7}, {}, {"FileID": 9}],
            "a": [{"FileID": 3}, {"FileID": 4}]}})").object();
        QCOMPARE(model.find_DirIndex_by_id(4), 0);
        QCOMPARE(model.find_DirIndex_by_id(7), 1);
        QCOMPARE(model.find_DirIndex_by_id(9), -1);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestModelDecoding)
#include "tst_modelDecoding.moc"
