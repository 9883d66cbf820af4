// The model's receive path fed report by report, without a device: what each
// answer changes in the records, which signals it raises and how it is acknowledged.

#include "literalFrames.h"
#include "messageModel.h"
#include "userGroupName.h"
#include "warningguard.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>

namespace {

constexpr int ReportSize = 64;

QByteArray frame(FrameType type, int user, DataType dataType, int channel, const QByteArray &payload = {})
{
    const auto *data = payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(payload.constData());
    return Protocol::buildFrame(type, UserId(user), dataType, ChannelId(channel), WholeRecord, data,
                                uint16_t(payload.size()));
}

QVector<QByteArray> reports(const QByteArray &bytes)
{
    QVector<QByteArray> result;
    for (int at = 0; at < bytes.size(); at += ReportSize)
        result.append(bytes.mid(at, ReportSize).leftJustified(ReportSize, '\0'));
    return result;
}

QByteArray patterned(int size, int seed = 1)
{
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + i * 13);
    return b;
}

QByteArray raw(const void *p, int size)
{
    return QByteArray(static_cast<const char *>(p), size);
}

// Every record the model holds, by name, so a row can say exactly which one
// an answer may change.
QMap<QString, QByteArray> records(const MessageModel &m)
{
    QMap<QString, QByteArray> r;
    for (auto it = m.m_outputMap.constBegin(); it != m.m_outputMap.constEnd(); ++it)
        r.insert(QStringLiteral("out%1").arg(it.key()), raw(it.value(), sizeof(output)));
    for (auto it = m.m_inputMap.constBegin(); it != m.m_inputMap.constEnd(); ++it)
        r.insert(QStringLiteral("in%1").arg(it.key()), raw(it.value(), sizeof(input)));
    r.insert(QStringLiteral("sys"), raw(m.m_system, sizeof(System)));
    r.insert(QStringLiteral("light"), raw(m.m_lightData, Records::LightDataBytes));
    r.insert(QStringLiteral("version"), m.m_version.toLatin1());
    return r;
}

QByteArray withSystemBytes(int offset, const QByteArray &bytes)
{
    System s {};
    std::memset(s.UserGropName, 0xEE, sizeof s.UserGropName);
    std::memcpy(reinterpret_cast<char *>(&s) + offset, bytes.constData(), size_t(bytes.size()));
    return raw(&s, sizeof s);
}

}

using Reports = QVector<QByteArray>;

class TestModelDecoding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void answers_data()
    {
        QTest::addColumn<Reports>("fed");
        QTest::addColumn<int>("acknowledged");  // sig_CorrectResponse count
        QTest::addColumn<int>("errorType");     // sig_ErrorResponse argument, -1 for none
        QTest::addColumn<QString>("changed");   // record that changes, empty for none
        QTest::addColumn<QByteArray>("after");  // its bytes afterwards
        QTest::addColumn<QString>("signal");    // data signal raised, empty for none

        const QByteArray record = patterned(296);
        const QByteArray inputRecord = patterned(80, 5);
        QByteArray badChecksum = frame(CorrectResponse, 0, SystemData, 0);
        badChecksum[14] = char(badChecksum[14] ^ 0x20);
        QByteArray oversized = reports(frame(CorrectResponse, 0, SystemData, 0))[0];
        oversized[12] = char(0x01);
        oversized[13] = char(0x04); // 1025

        QTest::newRow("correct response") << reports(frame(CorrectResponse, 0, SystemData, 0)) << 1 << -1
                                          << QString() << QByteArray() << QString();
        QTest::newRow("output record in five reports")
            << reports(frame(DataResponse, 0, OutputData, 3, record)) << 1 << -1 << "out3" << record
            << "output 3 true";
        QTest::newRow("short output answer is acknowledged, changes nothing")
            << reports(frame(DataResponse, 0, OutputData, 3, patterned(200))) << 1 << -1 << QString()
            << QByteArray() << QString();
        QTest::newRow("output answer for channel 12 creates no record")
            << reports(frame(DataResponse, 0, OutputData, 12, record)) << 1 << -1 << QString() << QByteArray()
            << QString();
        QTest::newRow("first input answer creates its record")
            << reports(frame(DataResponse, 0, InputData, 2, inputRecord)) << 1 << -1 << "in2" << inputRecord
            << "input 2 true";
        QTest::newRow("input answer for channel 10 creates no record")
            << reports(frame(DataResponse, 0, InputData, 10, inputRecord)) << 1 << -1 << QString()
            << QByteArray() << QString();
        QTest::newRow("data type 5 is discarded unanswered")
            << reports(frame(DataResponse, 0, DataType(5), 0, patterned(8))) << 0 << -1 << QString()
            << QByteArray() << QString();
        QTest::newRow("block 144") << reports(frame(DataResponse, 0, SystemData, SysData1, patterned(8)))
                                   << 1 << -1 << "sys" << withSystemBytes(0, patterned(8)) << "system1";
        QTest::newRow("block 145") << reports(frame(DataResponse, 0, SystemData, SysData2, patterned(24)))
                                   << 1 << -1 << "sys" << withSystemBytes(8, patterned(24)) << "system2";
        QTest::newRow("block 150, no signal")
            << reports(frame(DataResponse, 0, SystemData, SysData4, patterned(8))) << 1 << -1 << "sys"
            << withSystemBytes(40, patterned(8)) << QString();
        QTest::newRow("block 151") << reports(frame(DataResponse, 0, SystemData, SysData5, patterned(8)))
                                   << 1 << -1 << "sys" << withSystemBytes(48, patterned(8)) << "system5";
        QTest::newRow("block 144 of six bytes changes nothing")
            << reports(frame(DataResponse, 0, SystemData, SysData1, patterned(6))) << 1 << -1 << QString()
            << QByteArray() << QString();
        QTest::newRow("status") << reports(frame(DataResponse, 0, SystemData, SysLightData, patterned(5)))
                                << 1 << -1 << "light" << patterned(3) << "light";
        QTest::newRow("status of two bytes changes nothing")
            << reports(frame(DataResponse, 0, SystemData, SysLightData, patterned(2))) << 1 << -1 << QString()
            << QByteArray() << QString();
        QTest::newRow("group name for user 0 changes nothing")
            << reports(frame(DataResponse, 0, SystemData, SysUserGroupName, patterned(16))) << 1 << -1
            << QString() << QByteArray() << QString();
        QTest::newRow("group name of 20 bytes fills its 16")
            << reports(frame(DataResponse, 4, SystemData, SysUserGroupName, patterned(20))) << 1 << -1 << "sys"
            << withSystemBytes(56 + 48, patterned(16)) << QString();
        QTest::newRow("short group name is zero-padded")
            << reports(frame(DataResponse, 2, SystemData, SysUserGroupName, QByteArray("Bass"))) << 1 << -1
            << "sys" << withSystemBytes(56 + 16, QByteArray("Bass").leftJustified(16, '\0')) << QString();
        QTest::newRow("unknown system id") << reports(frame(DataResponse, 0, SystemData, 0x99, patterned(8)))
                                           << 1 << -1 << QString() << QByteArray() << QString();
        QTest::newRow("error response") << reports(frame(ErrorResponse, 0, SystemData, 0)) << 0
                                        << int(ErrorResponse) << QString() << QByteArray() << QString();
        QTest::newRow("bad checksum") << reports(badChecksum) << 0 << int(ChecksumError) << QString()
                                      << QByteArray() << QString();
        QTest::newRow("length above 1024") << Reports {oversized} << 0 << int(ChecksumError) << QString()
                                           << QByteArray() << QString();

        // Every kind of answer once more, as written out byte by byte.
        const auto literal = [](const char *name) { return reports(LiteralFrames::exchange(name).answer); };
        const auto payload = [](const char *name) {
            return LiteralFrames::payloadOf(LiteralFrames::exchange(name).answer);
        };
        QTest::newRow("literal: write acknowledged") << literal("write of output block 31") << 1 << -1 << QString()
                                                     << QByteArray() << QString();
        QTest::newRow("literal: write refused") << literal("checksum without the last payload byte") << 0
                                                << int(ErrorResponse) << QString() << QByteArray() << QString();
        QTest::newRow("literal: status") << literal("status read") << 1 << -1 << "light"
                                         << LiteralFrames::hex("840102") << "light";
        QTest::newRow("literal: version") << literal("version read") << 1 << -1 << "version"
                                          << QByteArray("V1.0.3 NVX-462-24BD-K7") << "connect";
        QTest::newRow("literal: block 144") << literal("block 144 read") << 1 << -1 << "sys"
                                            << withSystemBytes(0, payload("block 144 read")) << "system1";
        QTest::newRow("literal: block 145") << literal("block 145 read") << 1 << -1 << "sys"
                                            << withSystemBytes(8, payload("block 145 read")) << "system2";
        QTest::newRow("literal: block 146") << literal("block 146 read") << 1 << -1 << "sys"
                                            << withSystemBytes(32, payload("block 146 read")) << QString();
        QTest::newRow("literal: block 150") << literal("block 150 read") << 1 << -1 << "sys"
                                            << withSystemBytes(40, payload("block 150 read")) << QString();
        QTest::newRow("literal: block 151") << literal("block 151 read") << 1 << -1 << "sys"
                                            << withSystemBytes(48, payload("block 151 read")) << "system5";
        QTest::newRow("literal: group name acknowledged") << literal("group name write") << 1 << -1 << QString()
                                                          << QByteArray() << QString();
        QTest::newRow("literal: group name of group 5")
            << literal("group name read") << 1 << -1 << "sys"
            << withSystemBytes(56 + 4 * 16, QByteArray("Club night 2024!")) << QString();
        QTest::newRow("literal: output record") << literal("output record read") << 1 << -1 << "out3"
                                                << payload("output record read") << "output 3 true";
        QTest::newRow("literal: input record") << literal("input record read") << 1 << -1 << "in2"
                                               << payload("input record read") << "input 2 true";
        QTest::newRow("literal: firmware step acknowledged") << literal("firmware transfer start") << 1 << -1
                                                             << QString() << QByteArray() << QString();
    }

    void answers()
    {
        QFETCH(Reports, fed);
        QFETCH(int, acknowledged);
        QFETCH(int, errorType);
        QFETCH(QString, changed);
        QFETCH(QByteArray, after);
        QFETCH(QString, signal);

        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        std::memset(model.m_system->UserGropName, 0xEE, sizeof model.m_system->UserGropName);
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

        QMap<QString, QByteArray> expected = records(model);
        if (!changed.isEmpty())
            expected[changed] = after;
        for (const QByteArray &report : fed)
            model.slot_UsbReceiveData(report);

        QCOMPARE(records(model), expected);
        QCOMPARE(raised, signal.isEmpty() ? QStringList() : QStringList {signal});
        QCOMPARE(correct.count(), acknowledged);
        QCOMPARE(error.count(), errorType < 0 ? 0 : 1);
        if (errorType >= 0)
            QCOMPARE(int(error.at(0).at(0).value<FrameType>()), errorType);
    }

    void answersWithStoringOffGoToTheSpareRecords()
    {
        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        const auto before = records(model);
        model.m_storeIntoModel = false;
        QVector<QPair<int, QByteArray>> received;
        connect(&model, &MessageModel::sig_ReceivedOutPutData, this,
                [&](uint8_t c, const output *o) { received.append({c, raw(o, sizeof *o)}); });
        QSignalSpy live(&model, &MessageModel::sig_OutputData1ValueChange);

        for (const QByteArray &r : reports(frame(DataResponse, 3, OutputData, 3, patterned(296))))
            model.slot_UsbReceiveData(r);
        for (const QByteArray &r : reports(frame(DataResponse, 3, OutputData, 4, patterned(296, 9))))
            model.slot_UsbReceiveData(r);

        QCOMPARE(records(model), before);
        QCOMPARE(live.count(), 0);
        QCOMPARE(received, (QVector<QPair<int, QByteArray>> {{3, patterned(296)}, {4, patterned(296, 9)}}));
    }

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
        QCOMPARE(raw(&s, 56).toHex(), QByteArray("0200840001010000"                                  // 144
                                                 "0107020803090f12161700005d0200000100040000000000" // 145
                                                 "6464646464646400"                                  // 146
                                                 "00000000001e0100"                                  // 150
                                                 "0100047f00000000"));                               // 151
        QCOMPARE(raw(s.UserGropName, sizeof s.UserGropName), QByteArray(96, '\0'));
        QCOMPARE(s.mainVol, uint16_t(132));
        const output &ch1 = *model.m_outputMap[0];
        QCOMPARE(ch1.hFreq, uint16_t(80));
        QCOMPARE(raw(ch1.name, 8), QByteArray("       ").append('\0'));
        const output &ch10 = *model.m_outputMap[9];
        QCOMPARE(ch10.EQ[0].freq, uint16_t(31));
        QCOMPARE(ch10.EQ[0].bw, uint16_t(27));
        QCOMPARE(ch10.EQ[15].freq, uint16_t(630));
        QCOMPARE(ch10.lFreq, uint16_t(60));
        for (int c = 0; c < 10; ++c) {
            const output factory = Records::factoryOutput(c);
            QCOMPARE(raw(model.m_outputMap[uint8_t(c)], sizeof(output)), raw(&factory, sizeof factory));
        }
    }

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

QTEST_GUILESS_MAIN(TestModelDecoding)
#include "tst_modelDecoding.moc"
