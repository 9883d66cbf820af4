/*
 * Tests MessageModel against the simulated HID device in simhid. Most tests take a connected model
 * from LinkFixture::connectedModel, queue reads and writes, drain the queue, and then compare
 * three things: the frames the device logged, the records the device holds and the model's own
 * records. The helpers in the anonymous namespace build expected frames with Protocol::buildFrame
 * and read the model's output and system records as raw bytes. The case tables requestCases and
 * dedupCases pair calls on the model with the frames those calls must produce; each _data function
 * registers rows by table index, and the test rebuilds the table and picks that entry. Other tests
 * inject simulator faults to cover reconnection, time-outs, retries on denied access, group export
 * reads and delivery of signals across threads; init resets the simulator before each test, and
 * cleanup fails a test that misused it.
 */
#include "firmwareMessageModel.h"
#include "linkFixture.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "simhid.h"
#include "usbThread.h"
#include "userGroupName.h"
#include "privateSettings.h"
#include "warningguard.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <functional>

using LinkFixture::bytes;

namespace {

// Model string given to every MessageModel here. versionRecognition shows that a device version is
// accepted when it contains this string in the same letter case.
constexpr const char *ModelName = "NVX-462-24BD-K7";

// Encodes one frame exactly as the protocol does, so that it can be compared byte for byte with
// what the simulator logged.
QByteArray frame(FrameType type, int user, DataType dataType, int channel, int dataId,
                 const QByteArray &payload = {})
{
    // An empty payload becomes a null data pointer with size 0, which is how read requests are
    // built here.
    const auto *data = payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(payload.constData());
    return Protocol::buildFrame(type, UserId(user), dataType, ChannelId(channel), DataID(dataId), data,
                                uint16_t(payload.size()));
}

// Returns a channel's whole output record from the model, sizeof(output) bytes. The channel is
// expected to be present in m_outputMap.
QByteArray outputBytes(const MessageModel &m, int channel)
{
    return bytes(m.m_outputMap.value(uint8_t(channel)), sizeof(output));
}

// Returns one block of a channel's output record, Records::BlockSize bytes. Expected block writes
// call this at the moment they are built, so they carry whatever the record holds at that moment.
QByteArray blockBytes(const MessageModel &m, int channel, int block)
{
    return bytes(m.m_outputMap.value(uint8_t(channel))->block(block), Records::BlockSize);
}

// Returns the bytes of one system block from the model's system record, at the offset and size
// that Records::systemBlock gives for that channel id.
QByteArray systemBytes(const MessageModel &m, ChannelId id)
{
    const Records::SystemBlock block = Records::systemBlock(id);
    return bytes(reinterpret_cast<const char *>(m.m_system) + block.offset, block.size);
}

// Fills a whole output record with a pattern that depends on the seed, so records for different
// channels and groups differ and any mix-up shows. For seed 1 the bytes are 31, 38, 45 and so on,
// and the uint8_t cast wraps each value at 256.
output patternedOutput(int seed)
{
    output record {};
    auto *b = reinterpret_cast<uint8_t *>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        b[i] = uint8_t(seed * 31 + i * 7);
    return record;
}

// Simulator match for read frames of output data on one channel. The fields not set keep
// FrameMatch's defaults.
simhid::FrameMatch outputRead(uint8_t channel)
{
    simhid::FrameMatch match;
    match.frameType = ReadFrame;
    match.dataType = OutputData;
    match.channelId = channel;
    return match;
}

// Expected write, from user 0, of one block of an output channel; the block number goes in the
// data id.
QByteArray blockWrite(int channel, int block, const QByteArray &bytes)
{
    return frame(WriteFrame, 0, OutputData, channel, block, bytes);
}

// Each case queues a write of a block, something else, and then two newer
// writes of the same block while the first still waits for its answer (this
// thread handles no answer meanwhile); it returns what the device must
// receive: the first write, the other frame, the newest write.
struct DedupCase {
    const char *name;
    // run both drives the model and builds the expected list. It reads block bytes between calls,
    // so each expected write holds the record as it was when that write was queued.
    std::function<QVector<QByteArray>(MessageModel &)> run;
};

// Each case runs on a connected model whose answers this thread does not handle until drain. The
// first write therefore stays in flight and the later writes stay in the queue while the newer
// ones arrive.
QVector<DedupCase> dedupCases()
{
    return {
        {"WriteOutputBlock31", [](MessageModel &m) {
             // The gain lives in block 31, so each gain change alters what the block 31 write
             // carries.
             output &r = *m.m_outputMap[2];
             QVector<QByteArray> f;
             for (uint16_t gain : {100, 200, 300}) {
                 r.gain = gain;
                 m.WriteOutputBlock31(2);
                 // On the first pass only, the expected list takes the in-flight write (gain 100)
                 // and a block 32 write queued behind it. The writes for gains 200 and 300 come
                 // after, and 300 replaces 200.
                 if (gain == 100) {
                     f << blockWrite(2, 31, blockBytes(m, 2, 31)) << blockWrite(2, 32, blockBytes(m, 2, 32));
                     m.WriteOutputBlock32(2);
                 }
             }
             // After the loop the gain is 300, so the last expected write carries the newest
             // bytes.
             return f << blockWrite(2, 31, blockBytes(m, 2, 31));
         }},
        {"WriteOutputBlock32 and SetOutputCrossover", [](MessageModel &m) {
             QVector<QByteArray> f;
             // hFreq is changed and written through block 32, the same block that
             // SetOutputCrossover writes in the request cases.
             m.m_outputMap[6]->hFreq = 100;
             m.WriteOutputBlock32(6);
             f << blockWrite(6, 32, blockBytes(m, 6, 32)) << blockWrite(6, 31, blockBytes(m, 6, 31));
             m.WriteOutputBlock31(6);
             m.m_outputMap[6]->hFreq = 200;
             m.WriteOutputBlock32(6);
             // The crossover's block 32 write replaces the queued write of hFreq 200. The expected
             // frame is read after this call, so it holds whatever the crossover left in the
             // record.
             m.SetOutputCrossover(6, 300, 9000, 2, 3, 0);
             return f << blockWrite(6, 32, blockBytes(m, 6, 32));
         }},
        {"WriteOutputBlock35, and a skipped removal keeps both", [](MessageModel &m) {
             QVector<QByteArray> f;
             m.m_outputMap[1]->AllPassHz = 100;
             m.WriteOutputBlock35(1);
             // Channel 3's block 35 write is queued between the writes of channel 1. It is kept,
             // so writes are matched per channel and not per block number alone.
             f << blockWrite(1, 35, blockBytes(m, 1, 35)) << blockWrite(3, 35, blockBytes(m, 3, 35));
             m.WriteOutputBlock35(3);
             m.m_outputMap[1]->AllPassHz = 200;
             m.WriteOutputBlock35(1);
             m.m_outputMap[1]->AllPassHz = 300;
             // The write of 300 replaces the queued write of 200.
             m.WriteOutputBlock35(1);
             f << blockWrite(1, 35, blockBytes(m, 1, 35));
             m.m_outputMap[1]->AllPassHz = 400;
             // Passing true as the second argument skips the removal: the queued write of 300
             // stays, and both it and the write of 400 are expected.
             m.WriteOutputBlock35(1, true);
             return f << blockWrite(1, 35, blockBytes(m, 1, 35));
         }},
        {"WriteSystemBlock144, 146 and 151", [](MessageModel &m) {
             QVector<QByteArray> f;
             // The same pattern is run for each of the three system blocks in turn. Byte 1 of the
             // block goes 10, 20, 30, and the write of 20 is the one expected to be dropped.
             for (ChannelId id : {SysData1, SysData3, SysData5}) {
                 // Picks the block-specific writer that matches the channel id of this pass.
                 auto write = [&] {
                     if (id == SysData1)
                         m.WriteSystemBlock144();
                     else if (id == SysData3)
                         m.WriteSystemBlock146();
                     else
                         m.WriteSystemBlock151();
                 };
                 // Points into the model's system record at this block's offset, so the edits
                 // below change exactly what the next write sends.
                 uint8_t *block = reinterpret_cast<uint8_t *>(m.m_system) + Records::systemBlock(id).offset;
                 block[1] = 10;
                 write();
                 f << frame(WriteFrame, 0, SystemData, id, 0, systemBytes(m, id));
                 block[1] = 20;
                 write();
                 block[1] = 30;
                 write();
                 f << frame(WriteFrame, 0, SystemData, id, 0, systemBytes(m, id));
             }
             return f;
         }},
        {"WriteSystemData drops older writes of 144, 146, 150 and 151, not of 145", [](MessageModel &m) {
             QVector<QByteArray> f;
             // Queues one write of each of the five blocks, with the first byte of each block set
             // to 1. They all go through the generic WriteSystemBlock.
             for (ChannelId id : {SysData1, SysData2, SysData3, SysData4, SysData5}) {
                 reinterpret_cast<uint8_t *>(m.m_system)[Records::systemBlock(id).offset] = 1;
                 m.WriteSystemBlock(id, reinterpret_cast<const uint8_t *>(m.m_system) + Records::systemBlock(id).offset,
                                    uint16_t(Records::systemBlock(id).size));
                 f << frame(WriteFrame, 0, SystemData, id, 0, systemBytes(m, id));
             }
             // Queues a second generic write, marked 2, for every block except SysData2, so that
             // block has a single write before WriteSystemData.
             for (ChannelId id : {SysData1, SysData3, SysData4, SysData5}) {
                 reinterpret_cast<uint8_t *>(m.m_system)[Records::systemBlock(id).offset] = 2;
                 m.WriteSystemBlock(id, reinterpret_cast<const uint8_t *>(m.m_system) + Records::systemBlock(id).offset,
                                    uint16_t(Records::systemBlock(id).size));
             }
             for (ChannelId id : {SysData1, SysData2, SysData3, SysData4, SysData5})
                 reinterpret_cast<uint8_t *>(m.m_system)[Records::systemBlock(id).offset] = 3;
             // The expected list holds the five writes marked 1, then WriteSystemData's five
             // writes marked 3. The writes marked 2 are absent, replaced by WriteSystemData, while
             // the writes marked 1 queued before them remain.
             m.WriteSystemData();
             for (ChannelId id : {SysData1, SysData2, SysData3, SysData4, SysData5})
                 f << frame(WriteFrame, 0, SystemData, id, 0, systemBytes(m, id));
             return f;
         }},
    };
}

// A call on the model, plus the frames it must send. frames is evaluated after run, so it sees the
// model's state at that point; the test also requires m_taskCount to equal the number of frames.
struct RequestCase {
    const char *name;
    std::function<void(MessageModel &)> run;
    std::function<QVector<QByteArray>(const MessageModel &)> frames;
};

QVector<RequestCase> requestCases()
{
    // A fixed 12-byte command that is passed through unchanged. The expected frame carries the
    // same bytes as its payload.
    static const QByteArray musicCommand = QByteArray::fromHex("a10500000000000000000000");
    return {
        {"ReadOutput", [](MessageModel &m) { m.ReadOutput(3); },
         [](const MessageModel &) { return QVector<QByteArray> {frame(ReadFrame, 0, OutputData, 3, ReadMark)}; }},
        {"ReadSystemBlock", [](MessageModel &m) { m.ReadSystemBlock(SysData2); },
         [](const MessageModel &) { return QVector<QByteArray> {frame(ReadFrame, 0, SystemData, SysData2, 0)}; }},
        {"ReadUserGroupNames", [](MessageModel &m) { m.ReadUserGroupNames(); },
         [](const MessageModel &) {
             QVector<QByteArray> f;
             // One read per group, groups 1 through 6, with the group number in the user id field.
             for (int g = 1; g <= 6; ++g)
                 f << frame(ReadFrame, g, SystemData, SysUserGroupName, 0);
             return f;
         }},
        {"ReadSoundEffect with inputs", [](MessageModel &m) { m.ReadSoundEffect(2, true); },
         [](const MessageModel &) {
             QVector<QByteArray> f;
             // An export read with inputs: ten output reads and then ten input reads, each with
             // the group as user id and ReadMark as data id.
             for (int c = 0; c < 10; ++c)
                 f << frame(ReadFrame, 2, OutputData, c, ReadMark);
             for (int c = 0; c < 10; ++c)
                 f << frame(ReadFrame, 2, InputData, c, ReadMark);
             return f;
         }},
        {"RecallSoundEffect", [](MessageModel &m) { m.RecallSoundEffect(3, false); },
         [](const MessageModel &) {
             QVector<QByteArray> f;
             // A recall reads the same ten output records, but with data id 0 where an export read
             // uses ReadMark.
             for (int c = 0; c < 10; ++c)
                 f << frame(ReadFrame, 3, OutputData, c, 0);
             return f;
         }},
        {"WriteOutputBlock", [](MessageModel &m) { m.WriteOutputBlock(1, OutputLevelBlock, m.m_outputMap[1]->block(31), 8, true); },
         [](const MessageModel &m) { return QVector<QByteArray> {frame(WriteFrame, 0, OutputData, 1, 31, blockBytes(m, 1, 31))}; }},
        {"WriteInputBlock", [](MessageModel &m) { m.WriteInputBlock(4, InputBlock7, reinterpret_cast<const uint8_t *>("\1\2\3\4\5\6\7\10"), 8); },
         [](const MessageModel &) { return QVector<QByteArray> {frame(WriteFrame, 0, InputData, 4, 7, QByteArray("\1\2\3\4\5\6\7\10"))}; }},
        {"WriteOutputEq", [](MessageModel &m) { m.WriteOutputEq(4); },
         [](const MessageModel &m) {
             // The equaliser goes out as 31 frames, one per band, each band being its own block
             // from 0 to 30.
             QVector<QByteArray> f;
             for (int band = 0; band < 31; ++band)
                 f << frame(WriteFrame, 0, OutputData, 4, band, blockBytes(m, 4, band));
             return f;
         }},
        {"WriteOutputBlock31/32/35", [](MessageModel &m) { m.WriteOutputBlock31(0); m.WriteOutputBlock32(5); m.WriteOutputBlock35(9); },
         [](const MessageModel &m) {
             return QVector<QByteArray> {frame(WriteFrame, 0, OutputData, 0, 31, blockBytes(m, 0, 31)),
                                         frame(WriteFrame, 0, OutputData, 5, 32, blockBytes(m, 5, 32)),
                                         frame(WriteFrame, 0, OutputData, 9, 35, blockBytes(m, 9, 35))};
         }},
        {"SetOutputCrossover", [](MessageModel &m) {
             // The filter fields are set before the call because they are part of the expected
             // fixed block 32 payload below, together with the crossover arguments.
             m.m_outputMap[2]->hFilter = 0;
             m.m_outputMap[2]->lFilter = 1;
             m.SetOutputCrossover(2, 80, 20000, 3, 8, 5);
         },
         [](const MessageModel &) {
             return QVector<QByteArray> {frame(WriteFrame, 0, OutputData, 2, 32, QByteArray::fromHex("50000203204e0208"))};
         }},
        {"WriteSoundEffect", [](MessageModel &m) { m.WriteSoundEffect(4, false); },
         [](const MessageModel &m) {
             // Sends the model's whole live records as whole-record writes: group 4 in the user
             // id, data id 0.
             QVector<QByteArray> f;
             for (int c = 0; c < 10; ++c)
                 f << frame(WriteFrame, 4, OutputData, c, 0, outputBytes(m, c));
             return f;
         }},
        {"WriteSoundEffectOutputs", [](MessageModel &m) {
             // The records passed in are written, not the model's, each under group 5.
             QVector<output> set;
             for (int c = 0; c < 10; ++c)
                 set << patternedOutput(c);
             m.WriteSoundEffectOutputs(5, set);
         },
         [](const MessageModel &) {
             QVector<QByteArray> f;
             for (int c = 0; c < 10; ++c) {
                 const output record = patternedOutput(c);
                 f << frame(WriteFrame, 5, OutputData, c, 0, bytes(&record, sizeof record));
             }
             return f;
         }},
        {"UpdateOutputs", [](MessageModel &m) { m.UpdateOutputs(); },
         [](const MessageModel &m) {
             QVector<QByteArray> f;
             for (int c = 0; c < 10; ++c)
                 f << frame(WriteFrame, 0, OutputData, c, 0, outputBytes(m, c));
             return f;
         }},
        {"WriteSystemBlock", [](MessageModel &m) { m.WriteSystemBlock(SysData2, reinterpret_cast<const uint8_t *>(m.m_system) + 8, 24); },
         [](const MessageModel &m) { return QVector<QByteArray> {frame(WriteFrame, 0, SystemData, SysData2, 0, systemBytes(m, SysData2))}; }},
        {"WriteSystemBlock144/146/151", [](MessageModel &m) { m.WriteSystemBlock144(); m.WriteSystemBlock146(); m.WriteSystemBlock151(); },
         [](const MessageModel &m) {
             return QVector<QByteArray> {frame(WriteFrame, 0, SystemData, SysData1, 0, systemBytes(m, SysData1)),
                                         frame(WriteFrame, 0, SystemData, SysData3, 0, systemBytes(m, SysData3)),
                                         frame(WriteFrame, 0, SystemData, SysData5, 0, systemBytes(m, SysData5))};
         }},
        {"WriteSystemData", [](MessageModel &m) { m.WriteSystemData(); },
         [](const MessageModel &m) {
             QVector<QByteArray> f;
             for (ChannelId id : {SysData1, SysData2, SysData3, SysData4, SysData5})
                 f << frame(WriteFrame, 0, SystemData, id, 0, systemBytes(m, id));
             return f;
         }},
        {"WriteSystemData drops older queued writes, but not of block 145", [](MessageModel &m) {
             // Nothing is answered while this thread is busy here, so all of it is still queued.
             m.m_system->mainVol = 10;
             // Both fields sit in the first 8 bytes that make up block 144, so they change what
             // the first write carries.
             m.m_system->out1SpkType = 1;
             m.WriteSystemBlock144();
             m.WriteSystemBlock(SysData2, reinterpret_cast<const uint8_t *>(m.m_system) + 8, 24);
             m.m_system->mainVol = 15;
             // A generic write of block 144 with volume 15 is queued behind the block 145 write.
             // WriteSystemData then drops it.
             m.WriteSystemBlock(SysData1, reinterpret_cast<const uint8_t *>(m.m_system), 8);
             m.m_system->mainVol = 20;
             m.m_system->out1SpkType = 5;
             m.WriteSystemData(); // the write of volume 15 leaves the queue and the count again
         },
         [](const MessageModel &m) {
             // Rebuilds the record as it stood at the first two writes. The other fields did not
             // change afterwards, so old's bytes from offset 8 on equal what was written.
             System old = *m.m_system;
             old.mainVol = 10;
             old.out1SpkType = 1;
             QVector<QByteArray> f {frame(WriteFrame, 0, SystemData, SysData1, 0, bytes(&old, 8)),
                                    frame(WriteFrame, 0, SystemData, SysData2, 0, bytes(reinterpret_cast<const char *>(&old) + 8, 24))};
             for (ChannelId id : {SysData1, SysData2, SysData3, SysData4, SysData5})
                 f << frame(WriteFrame, 0, SystemData, id, 0, systemBytes(m, id));
             return f;
         }},
        {"WriteUserGroupName", [](MessageModel &m) { m.WriteUserGroupName(3, reinterpret_cast<const uint8_t *>("Sixteen bytes ok")); },
         [](const MessageModel &) { return QVector<QByteArray> {frame(WriteFrame, 3, SystemData, SysUserGroupName, 0, "Sixteen bytes ok")}; }},
        {"UpdateUserGroupName in GBK", [](MessageModel &m) { m.UpdateUserGroupName(6, QStringLiteral("低音炮")); },
         [](const MessageModel &) {
             // The name is encoded in GBK and padded with zero bytes to 16.
             return QVector<QByteArray> {frame(WriteFrame, 6, SystemData, SysUserGroupName, 0,
                                               QByteArray::fromHex("b5cdd2f4c5da").leftJustified(16, '\0'))};
         }},
        {"FactoryReset", [](MessageModel &m) { QVERIFY(m.FactoryReset()); },
         [](const MessageModel &) { return QVector<QByteArray> {frame(WriteFrame, 0, SystemData, SysFactoryReset, 0x5A, QByteArray(8, '\0'))}; }},
        {"WriteMusicCommand", [](MessageModel &m) { m.WriteMusicCommand(SysMusicControl, reinterpret_cast<const uint8_t *>(musicCommand.constData())); },
         [](const MessageModel &) { return QVector<QByteArray> {frame(WriteFrame, 0, SystemData, SysMusicControl, 0, musicCommand)}; }},
        {"refused: payload pointer without size, bad group ids", [](MessageModel &m) {
             // Three calls that must queue nothing: a payload pointer with size 0, group 0, and
             // group 7. The groups used elsewhere are 1 through 6. The empty expected list also
             // requires m_taskCount to stay 0.
             m.EnqueueFrame(WriteFrame, LiveUser, OutputData, ChannelId(0), OutputLevelBlock, m.m_outputMap[0]->block(31), 0);
             m.WriteUserGroupName(0, reinterpret_cast<const uint8_t *>("Sixteen bytes ok"));
             m.UpdateUserGroupName(7, QStringLiteral("x"));
         },
         [](const MessageModel &) { return QVector<QByteArray> {}; }},
    };
}

}

// Runs in one process with one event loop. Answers from the link reach the model through this
// thread, which is why several tests block it on purpose.
class TestMessageModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installs the warning guard before any model is created.
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settings.isValid());
        // Stores the key that FactoryReset reads. factoryResetNeedsItsGuardByte shows that
        // FactoryReset refuses to run without it.
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue("FactoryResetKey", 0x5A);
    }

    void init()
    {
        // Gives each test a fresh simulated device, holding the same factory-reset key as the
        // settings.
        simhid::reset();
        simhid::setFactoryResetKey(0x5A);
    }

    // Fails any test whose calls misused the simulator, as recorded by simhid::misuses.
    void cleanup() { QCOMPARE(simhid::misuses(), QStringList()); }

    void versionRecognition_data()
    {
        QTest::addColumn<QByteArray>("version");
        // When true, the version read is answered with a plain acknowledgement that carries no
        // version string.
        QTest::addColumn<bool>("plainAcknowledgement"); // the device answers the read without data
        QTest::addColumn<QString>("outcome");
        QTest::newRow("model string after a firmware number") << QByteArray("FW 2.07b NVX-462-24BD-K7 rev3") << false
                                                              << "recognised";
        // The same model string in lower case is rejected, so the match is case-sensitive.
        QTest::newRow("model string in other letter case") << QByteArray("V1.0.3 nvx-462-24bd-k7") << false
                                                           << "version error";
        QTest::newRow("another model") << QByteArray("V1.0.3 NVX-460") << false << "version error";
        // Asked again, a bounded number of times, then a time-out the window sees.
        QTest::newRow("answered without data") << QByteArray() << true << "time-out";
    }

    void versionRecognition()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, plainAcknowledgement);
        QFETCH(QString, outcome);
        if (plainAcknowledgement) {
            // Replaces every answer to the version read, up to 1000 times. The model's bounded
            // re-asking therefore never gets a version, and it ends in a time-out.
            simhid::Fault ack;
            ack.kind = simhid::FaultKind::Replace;
            ack.frame.channelId = SysVersion;
            ack.times = 1000;
            ack.bytes = frame(CorrectResponse, 0, SystemData, SysVersion, 0);
            simhid::addFault(ack);
        } else {
            simhid::setVersion(version);
        }

        MessageModel model(QString::fromLatin1(ModelName));
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QSignalSpy versionError(&model, &MessageModel::sig_VersionError);
        QSignalSpy timeout(&model, &MessageModel::sig_SendTimeout);
        QVERIFY(model.start());
        // Waits up to 10 s until exactly one of the three outcome signals has fired.
        QTRY_COMPARE_WITH_TIMEOUT(connected.count() + versionError.count() + timeout.count(), 1, 10000);
        QCOMPARE(connected.count(), outcome == "recognised" ? 1 : 0);
        QCOMPARE(versionError.count(), outcome == "version error" ? 1 : 0);
        // The link stays running only when the version is recognised.
        QCOMPARE(model.m_running, outcome == "recognised");
        // Whenever a version string was sent, the model keeps it, even when it is rejected.
        if (!plainAcknowledgement)
            QCOMPARE(model.m_version, QString::fromLatin1(version));
        // Any start that fails leaves no device handle open.
        if (outcome != "recognised")
            QCOMPARE(simhid::openHandleCount(), 0);
    }

    // The time-outs and paces as the tool runs them; tests may shorten the
    // response time-out through the sender, so the real values are pinned here.
    void linkTimingValues()
    {
        MessageModel model(QString::fromLatin1(ModelName));
        // 3 s response time-out and 10 ms between frames for the normal model.
        QCOMPARE(model.link()->sender()->responseTimeout(), std::chrono::milliseconds(3000));
        QCOMPARE(model.link()->sender()->m_intervalMs, 10);
        // The constructor argument becomes the firmware link's interval, 20 ms. Its response
        // time-out is 10 s.
        FirmwareMessageModel firmware(20);
        QCOMPARE(firmware.link()->sender()->responseTimeout(), std::chrono::milliseconds(10000));
        QCOMPARE(firmware.link()->sender()->m_intervalMs, 20);
        QCOMPARE(MessageSendingThread::IdlePause, std::chrono::milliseconds(50));
    }

    void readAllLeavesTheDeviceRecords()
    {
        for (int c = 0; c < 10; ++c)
            simhid::setOutputRecord(c, patternedOutput(c + 1));
        System system = simhid::systemRecord();
        // Writes a pattern into the first 56 bytes of the device's system record, so every read
        // system block differs from its defaults.
        for (size_t i = 0; i < 56; ++i)
            reinterpret_cast<uint8_t *>(&system)[i] = uint8_t(i + 3);
        simhid::setSystemRecord(system);
        for (int g = 1; g <= 6; ++g)
            simhid::setGroupName(g, QByteArray("group ") + QByteArray::number(g));
        // Taken after the group names are set, because the names are stored inside the system
        // record, where Records::groupName reads them.
        System expected = simhid::systemRecord();

        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QSignalSpy completed(model.get(), &MessageModel::sig_MissionCompleted);
        // Reset so that the count covers only the reads below.
        model->m_taskCount = 0;
        for (ChannelId id : {SysData1, SysData3, SysData4, SysData5})
            model->ReadSystemBlock(id);
        model->ReadUserGroupNames();
        for (uint8_t c = 0; c < 10; ++c)
            model->ReadOutput(c);
        model->ReadSystemBlock(SysData2);
        // 21 frames: 4 system blocks, 6 group names, 10 outputs and SysData2.
        QCOMPARE(model->m_taskCount, 21);
        QVERIFY(LinkFixture::drain(*model));

        for (int c = 0; c < 10; ++c) {
            const output device = simhid::outputRecord(c);
            QCOMPARE(outputBytes(*model, c), bytes(&device, sizeof device));
        }
        // After these reads the model's whole system record equals the device's.
        QCOMPARE(bytes(model->m_system, sizeof(System)), bytes(&expected, sizeof expected));
        QCOMPARE(UserGroupName::decode(Records::groupName(*model->m_system, 4)), QStringLiteral("group 4"));
        // The sender empties the queue before its completion signal reaches this thread.
        QTRY_VERIFY_WITH_TIMEOUT(completed.count() >= 1, 5000);
    }

    void requestFrames_data()
    {
        QTest::addColumn<int>("index");
        const QVector<RequestCase> cases = requestCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void requestFrames()
    {
        QFETCH(int, index);
        // The table is rebuilt and the row's entry picked by index.
        const RequestCase request = requestCases().at(index);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        // Clears the frames of the connection, so only this case's frames are compared.
        simhid::clearFrameLog();

        model->m_taskCount = 0;
        request.run(*model);
        // Built after run, so the expected block bytes match the record that was sent.
        const QVector<QByteArray> expected = request.frames(*model);
        QCOMPARE(model->m_taskCount, expected.size());
        QVERIFY(LinkFixture::drain(*model));
        // LinkFixture::requestFrames leaves out the link's own polls; statusPollsDoNotPileUp shows
        // it returns nothing while only polls went out.
        QCOMPARE(LinkFixture::requestFrames(), expected);
    }

    void duplicateRemoval_data()
    {
        QTest::addColumn<int>("index");
        const QVector<DedupCase> cases = dedupCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void duplicateRemoval()
    {
        QFETCH(int, index);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        simhid::clearFrameLog();
        // run queues the writes and builds the expected frames while doing so, because the bytes
        // change between writes.
        const QVector<QByteArray> expected = dedupCases().at(index).run(*model);
        QVERIFY(LinkFixture::drain(*model));
        QCOMPARE(LinkFixture::requestFrames(), expected);
    }

    void linkFramesOfTheModelItself()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        // Starting an already running model returns false.
        QVERIFY(!model->start());
        // The first frame this connection sent, pinned byte for byte.
        QCOMPARE(simhid::frameLog().value(0).frame.toHex(' '), QByteArray("a2 a2 a2 a3 b4 01 00 04 88 00 00 00 00 00 39 aa"));
        simhid::clearFrameLog();
        // Waits for the next frame the idle link sends by itself, pinned byte for byte as well.
        QTRY_VERIFY_WITH_TIMEOUT(!simhid::frameLog().isEmpty(), 10000);
        QCOMPARE(simhid::frameLog().value(0).frame.toHex(' '), QByteArray("a2 a2 a2 a3 b4 01 00 04 03 00 00 00 00 00 b2 aa"));
    }

    // What the device sends ahead of its answer does not end the reading:
    // the answer is taken at once, not after the reader's rest.
    void answerBehindAnUnaskedFrameIsReadAtOnce()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        simhid::Fault unasked;
        // Before the answer to the channel 3 output read, the device sends an unasked light-data
        // response built from the current volume, mute and input source.
        unasked.kind = simhid::FaultKind::Precede;
        unasked.frame.dataType = OutputData;
        unasked.frame.channelId = 3;
        const System s = simhid::systemRecord();
        unasked.bytes = frame(DataResponse, 0, SystemData, SysLightData, 0,
                              QByteArray() + char(s.mainVol) + char(s.MainvolMuteFlg) + char(s.inputSource));
        simhid::addFault(unasked);
        QElapsedTimer clock;
        clock.start();
        model->ReadOutput(3);
        QVERIFY(LinkFixture::drain(*model));
        // The whole read must finish within 300 ms.
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString("answered after %1 ms").arg(clock.elapsed())));
    }

    void aStaleHalfFrameDoesNotSpoilTheNextConnection()
    {
        MessageModel model(QString::fromLatin1(ModelName));
        // The first 64 bytes of a response whose payload is 296 bytes, fed to the model before it
        // starts. The next connection must then succeed with no error response.
        const QByteArray stale = frame(DataResponse, 0, OutputData, 0, 0, QByteArray(296, '\1')).left(64);
        model.slot_UsbReceiveData(stale);
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QSignalSpy error(&model, &MessageModel::sig_ErrorResponse);
        QVERIFY(model.start());
        QVERIFY(connected.wait(10000));
        QCOMPARE(error.count(), 0);
    }

    // A reconnection the transport announced from its own thread just before
    // a stop is delivered after it: the stopped link stays stopped.
    void aLateConnectionAfterStopIsIgnored()
    {
        MessageModel model(QString::fromLatin1(ModelName));
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QVERIFY(model.start());
        QVERIFY(connected.wait(10000));
        model.stop();
        QVERIFY(!model.m_running);

        // Called directly to stand in for the transport's late announcement. It must neither
        // restart the link nor queue anything, and a real start afterwards still connects.
        model.slot_Usbconnect(QStringLiteral("late"));
        QVERIFY(!model.m_running);
        QCOMPARE(model.m_queue.size(), 0);
        QVERIFY(model.start());
        QVERIFY(connected.wait(10000));
    }

    // After one failed write the transport reopens the device; an edit made
    // meanwhile is queued as always and goes out after the reopen, before the
    // re-read that the reconnection starts.
    void editsWhileReopeningAreKept_data()
    {
        QTest::addColumn<int>("offsetMs");
        for (int offset : {20, 120, 250, 480})
            QTest::newRow(qPrintable(QStringLiteral("%1 ms after the failure").arg(offset))) << offset;
    }

    void editsWhileReopeningAreKept()
    {
        QFETCH(int, offsetMs);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        // Stands in for the re-read a reconnection starts. Its frame's position is compared with
        // the edit's below.
        connect(model.get(), &MessageModel::sig_UsbConnect, model.get(), [&] { model->ReadSystemBlock(SysData1); });
        simhid::clearFrameLog();
        simhid::Fault lost;
        // Makes the first write of channel 0's level block fail, which makes the transport reopen
        // the device.
        lost.kind = simhid::FaultKind::FailWrite;
        lost.frame.channelId = 0;
        lost.frame.dataId = OutputLevelBlock;
        simhid::addFault(lost);

        model->m_outputMap[0]->gain = 111;
        model->WriteOutputBlock31(0);
        // Waits until the fault has been used, then makes the second edit at the row's offset into
        // the reopening.
        QTRY_COMPARE_WITH_TIMEOUT(simhid::faultsLeft(), 0, 5000);
        QTest::qWait(offsetMs);
        model->m_outputMap[5]->gain = 222;
        model->WriteOutputBlock31(5);
        QTRY_COMPARE_WITH_TIMEOUT(simhid::outputRecord(5).gain, uint16_t(222), 10000);
        // The failed write is sent again, and the device ends up with gain 111 too.
        QCOMPARE(simhid::outputRecord(0).gain, uint16_t(111));
        QVERIFY(LinkFixture::drain(*model));

        const QVector<QByteArray> frames = LinkFixture::requestFrames();
        // Where the edit went out. The re-read may be absent, and then it cannot come first.
        const int edit = frames.indexOf(blockWrite(5, 31, blockBytes(*model, 5, 31)));
        const int reread = frames.indexOf(frame(ReadFrame, 0, SystemData, SysData1, 0));
        QVERIFY(edit >= 0);
        QVERIFY2(reread < 0 || edit < reread, "the edit went out after the re-read");
        QVERIFY(model->m_running);
    }

    // Whatever failed before, a failed start leaves no thread running and
    // the next start asks for the version first.
    void failedStartsLeaveNothingRunning()
    {
        MessageModel model(QString::fromLatin1(ModelName));
        // True when neither the sender nor the transport thread runs.
        auto idle = [&model] {
            return !model.link()->sender()->isRunning() && !model.link()->transport()->isRunning();
        };
        simhid::setAccessDenied(true);
        // Three starts in a row are refused with access denied, and each leaves no thread behind.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!model.start());
            QVERIFY(model.accessDenied());
            QTest::qWait(100); // an idle sender would have asked for a status poll by now
            QVERIFY(idle());
        }
        model.stop(); // as on a removal
        simhid::unplug();
        // With the device unplugged, a start fails for another reason, so accessDenied is false.
        QVERIFY(!model.start());
        QVERIFY(!model.accessDenied());
        QVERIFY(idle());

        simhid::setAccessDenied(false);
        simhid::plug();
        simhid::clearFrameLog();
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QVERIFY(model.start());
        QVERIFY(connected.wait(10000));
        // The first frame of the successful start is the version read.
        QCOMPARE(simhid::frameLog().first().frame, frame(ReadFrame, 0, SystemData, SysVersion, 0));
    }

    // A device present but not to be opened is tried again every 500 ms,
    // with no thread running, until access comes or the link is stopped.
    void deniedDeviceConnectsWhenAccessComes_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("access given") << false;
        QTest::newRow("stopped meanwhile") << true;
    }

    void deniedDeviceConnectsWhenAccessComes()
    {
        QFETCH(bool, stopped);
        simhid::setAccessDenied(true);
        MessageModel model(QString::fromLatin1(ModelName));
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QVERIFY(!model.start());
        // Waits through a few 500 ms retries and checks that none of them left a thread running.
        QTest::qWait(1200);
        QVERIFY(!model.link()->sender()->isRunning() && !model.link()->transport()->isRunning());
        if (stopped)
            model.stop();
        simhid::setAccessDenied(false);
        QElapsedTimer clock;
        clock.start();
        // After a stop the retries end: no connection comes, and no handle is open even with
        // access given.
        if (stopped) {
            QTest::qWait(1200);
            QCOMPARE(connected.count(), 0);
            QCOMPARE(simhid::openHandleCount(), 0);
            return;
        }
        QVERIFY(connected.wait(5000));
        // A retry every 500 ms means the connection should come well within a second of access
        // being given.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString("connected after %1 ms").arg(clock.elapsed())));
        QVERIFY(model.m_running);
    }

    // Denied, then gone for less than a once-a-second look at the devices
    // would see, while the retries run, and back: the retries go on, with no
    // thread running, and access given later connects.
    void deniedDeviceBrieflyGoneIsStillRetried()
    {
        simhid::setAccessDenied(true);
        MessageModel model(QString::fromLatin1(ModelName));
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QVERIFY(!model.start());
        // Unplugged for 700 ms, so one or two retries find no device. The 1500 ms wait ends with
        // the device back.
        simhid::unplug(700); // a retry or two find no device
        QTest::qWait(1500);
        QVERIFY(simhid::isPlugged());
        QVERIFY(!model.link()->sender()->isRunning() && !model.link()->transport()->isRunning());
        simhid::setAccessDenied(false);
        QVERIFY(connected.wait(5000));
        QVERIFY(model.m_running);
    }

    // A write that finds the device gone tells the loss at once, though no
    // removal notice comes, and the link goes on once the device is back.
    void writeFindingTheDeviceGoneTellsTheLoss()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QSignalSpy disconnected(model.get(), &MessageModel::sig_UsbDisconnect);
        QSignalSpy connected(model.get(), &MessageModel::sig_UsbConnect);
        simhid::Fault gone;
        // The device disappears when the write of channel 3's level block reaches it, and comes
        // back after 600 ms.
        gone.kind = simhid::FaultKind::UnplugAtWrite;
        gone.frame = DeviceFrames::match(WriteFrame, OutputData, 3, OutputLevelBlock);
        gone.replugMs = 600;
        simhid::addFault(gone);
        model->m_outputMap[3]->gain = 321;
        model->WriteOutputBlock31(3);
        // The loss is reported within 1 s, before any reconnection.
        QVERIFY(disconnected.wait(1000));
        QVERIFY(!simhid::isPlugged());
        QCOMPARE(connected.count(), 0);
        QVERIFY(connected.wait(10000));
        QVERIFY(LinkFixture::drain(*model));
        // The write survives the loss and reaches the device after the reconnection.
        QCOMPARE(simhid::outputRecord(3).gain, uint16_t(321));
    }

    // The frame in flight when the device goes without a removal notice and
    // comes back reaches it twice at most: as sent, and sent again once.
    void aFrameLostInFlightIsSentAgainOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("level write") << 0;
        QTest::newRow("music command") << 1;
        QTest::newRow("factory reset") << 2;
    }

    void aFrameLostInFlightIsSentAgainOnce()
    {
        QFETCH(int, kind);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        // Four runs per kind. Each run clears the log, arms a fresh fault and waits for its own
        // reconnection.
        for (int run = 0; run < 4; ++run) {
            QSignalSpy connected(model.get(), &MessageModel::sig_UsbConnect);
            simhid::clearFrameLog();
            simhid::Fault gone;
            // The device is unplugged after slice index 1 of the matching frame, then replugged
            // after 150 ms.
            gone.kind = simhid::FaultKind::UnplugAfterSlice;
            gone.index = 1;
            gone.replugMs = 150;
            QByteArray sent;
            if (kind == 0) {
                gone.frame = DeviceFrames::match(WriteFrame, OutputData, 3, OutputLevelBlock);
                simhid::addFault(gone);
                // The gain differs from run to run, so each run's frame is distinct.
                model->m_outputMap[3]->gain = uint16_t(300 + run);
                model->WriteOutputBlock31(3);
                sent = blockWrite(3, 31, blockBytes(*model, 3, 31));
            } else if (kind == 1) {
                gone.frame = DeviceFrames::match(WriteFrame, SystemData, SysMusicControl);
                simhid::addFault(gone);
                // The second byte differs from run to run; the rest of the 12-byte command stays
                // zero.
                const uint8_t command[12] = {0xA1, uint8_t(run), 2, 3};
                model->WriteMusicCommand(SysMusicControl, command);
                sent = frame(WriteFrame, 0, SystemData, SysMusicControl, 0,
                             QByteArray(reinterpret_cast<const char *>(command), sizeof command));
            } else {
                gone.frame = DeviceFrames::match(WriteFrame, SystemData, SysFactoryReset);
                simhid::addFault(gone);
                // No expected frame is built here; copies are counted below by channel id and
                // frame type.
                QVERIFY(model->FactoryReset());
            }
            QVERIFY(connected.wait(10000));
            QVERIFY(LinkFixture::drain(*model));
            // Gives a late resend time to reach the log before the copies are counted.
            QTest::qWait(100);
            int copies = 0;
            for (const QByteArray &f : LinkFixture::requestFrames()) {
                const bool same = kind == 2 ? uint8_t(f.at(Protocol::ChannelIdOffset)) == SysFactoryReset
                                                  && uint8_t(f.at(Protocol::FrameTypeOffset)) == WriteFrame
                                            : f == sent;
                copies += same ? 1 : 0;
            }
            QVERIFY2(copies >= 1 && copies <= 2, qPrintable(QStringLiteral("run %1: %2 copies").arg(run).arg(copies)));
        }
        if (kind == 2)
            QVERIFY(simhid::factoryResetCount() <= 8);
    }

    // A device lost without a removal notice, however long: nothing is
    // written or counted as a failed write meanwhile, an edit made then stays
    // queued, and the link goes on once the device is back.
    void aLongLossKeepsTheLink()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QSignalSpy timeout(model.get(), &MessageModel::sig_SendTimeout);
        QSignalSpy sendFailed(model->link(), &DeviceLink::sendFailed);
        QSignalSpy connected(model.get(), &MessageModel::sig_UsbConnect);
        // Unplugged for 8 s, longer than the 3 s response time-out.
        simhid::unplug(8000);
        // Waits until the transport has left state 0 and then makes the edit during the loss.
        QTRY_VERIFY_WITH_TIMEOUT(model->link()->transport()->state() != 0, 5000);
        model->m_outputMap[2]->gain = 333;
        model->WriteOutputBlock31(2);
        QVERIFY(connected.wait(15000));
        QVERIFY(LinkFixture::drain(*model));
        QCOMPARE(simhid::outputRecord(2).gain, uint16_t(333));
        QVERIFY(model->m_running);
        QCOMPARE(timeout.count(), 0);
        // At most one failed send, and no time-out, during the whole loss.
        QVERIFY(sendFailed.count() <= 1); // the write that found the device gone
    }

    void requestsWhileClosedAreDropped()
    {
        // Never started, so the calls below queue nothing.
        MessageModel model(QString::fromLatin1(ModelName));
        model.ReadOutput(0);
        model.WriteSystemData();
        model.UpdateUserGroupName(2, QStringLiteral("abc"));
        QCOMPARE(model.m_taskCount, 0);
        QCOMPARE(model.m_queue.size(), 0);
        // Although nothing is sent, UpdateUserGroupName still stores the name in the model's
        // system record.
        QCOMPARE(UserGroupName::decode(Records::groupName(*model.m_system, 2)), QStringLiteral("abc"));
    }

    void factoryResetNeedsItsGuardByte()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).remove("FactoryResetKey");
        model->m_taskCount = 0;
        const bool sent = model->FactoryReset();
        // Restored before the checks, because a failing QVERIFY returns at once and would
        // otherwise leave the key removed for later tests.
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue("FactoryResetKey", 0x5A);
        QVERIFY(!sent);
        QCOMPARE(model->m_taskCount, 0);
    }

    void exportWithStoringOff()
    {
        for (int c = 0; c < 10; ++c)
            simhid::setOutputRecord(c, patternedOutput(40 + c), 2);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        // A snapshot of the live records, to check that the export leaves them untouched.
        QMap<QString, QByteArray> liveBefore;
        for (int c = 0; c < 10; ++c)
            liveBefore.insert(QString::number(c), outputBytes(*model, c));

        // Every record is taken as it arrives: the signal carries the spare
        // record, which the next answer overwrites.
        QVector<QPair<int, QByteArray>> received;
        connect(model.get(), &MessageModel::sig_ReceivedOutPutData, this,
                [&](uint8_t c, const output *o) { received.append({c, bytes(o, sizeof *o)}); });
        // With storing off, group reads go to sig_ReceivedOutPutData instead of the live records.
        model->m_storeIntoModel = false;
        model->ReadSoundEffect(2, false);
        QVERIFY(LinkFixture::drain(*model));

        QVector<QPair<int, QByteArray>> expected;
        for (int c = 0; c < 10; ++c) {
            const output record = patternedOutput(40 + c);
            expected.append({c, bytes(&record, sizeof record)});
        }
        // One signal per channel, in channel order, each with that group record's bytes.
        QCOMPARE(received, expected);
        for (int c = 0; c < 10; ++c)
            QCOMPARE(outputBytes(*model, c), liveBefore.value(QString::number(c)));
    }

    // An export ended while one of its reads is in flight: the reads still
    // waiting go, and the late answer is diverted though storing is back on.
    void endingGroupReadsMidway()
    {
        for (int c = 0; c < 10; ++c)
            simhid::setOutputRecord(c, patternedOutput(40 + c), 1);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QMap<QString, QByteArray> liveBefore;
        for (int c = 0; c < 10; ++c)
            liveBefore.insert(QString::number(c), outputBytes(*model, c));
        QSignalSpy diverted(model.get(), &MessageModel::sig_ReceivedOutPutData);
        QSignalSpy stored(model.get(), &MessageModel::sig_OutputData1ValueChange);

        simhid::clearFrameLog();
        // Answers are held back 400 ms, so the first read is still in flight when the export is
        // ended.
        simhid::delayNextAnswers(400);
        model->m_taskCount = 0;
        model->m_storeIntoModel = false;
        // Two exports queue twenty reads.
        model->ReadSoundEffect(1, false);
        model->ReadSoundEffect(2, false);
        QVERIFY(simhid::waitForFrames(1, 5000));
        // Ending the export turns storing back on and drops the waiting reads. What remains is one
        // frame in the queue and a count of 1.
        model->EndGroupExportReads();
        QVERIFY(model->m_storeIntoModel);
        QCOMPARE(model->m_queue.size(), 1);
        QCOMPARE(model->m_taskCount, 1);

        QVERIFY(LinkFixture::drain(*model));
        // The answer in flight arrives after storing is back on, yet it still goes to the
        // diversion signal and not into a live record.
        QTRY_COMPARE(diverted.count(), 1);
        QCOMPARE(stored.count(), 0);
        // One read reached the device; the other nineteen never went out.
        QCOMPARE(LinkFixture::requestFrames().size(), 1);
        for (int c = 0; c < 10; ++c)
            QCOMPARE(outputBytes(*model, c), liveBefore.value(QString::number(c)));

        // Live reads are stored again.
        model->ReadOutput(0);
        QVERIFY(LinkFixture::drain(*model));
        QTRY_COMPARE(stored.count(), 1);
    }

    // Dropping queued writes of a block lowers the count of frames a task
    // waits for, so it always equals what reaches the device.
    void droppedDuplicatesLeaveTheCount()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        simhid::clearFrameLog();
        // Answers are held back 300 ms, so the later writes are still queued when their duplicates
        // arrive.
        simhid::delayNextAnswers(300);
        model->m_taskCount = 0;
        for (int i = 0; i < 4; ++i) {
            model->WriteOutputBlock31(2);
            model->WriteSystemBlock144();
        }
        // Nine calls in all: four pairs and a block 150 write.
        model->WriteSystemBlock150();
        const int counted = model->m_taskCount;
        QVERIFY(LinkFixture::drain(*model));
        // The count equals the frames that reached the device, and it is below 9, so some
        // duplicates were dropped from both.
        QCOMPARE(LinkFixture::requestFrames().size(), counted);
        QVERIFY(counted < 9);
    }

    void recallReplacesTheLiveRecords()
    {
        for (int c = 0; c < 10; ++c)
            simhid::setOutputRecord(c, patternedOutput(70 + c), 3);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QSignalSpy changed(model.get(), &MessageModel::sig_OutputData1ValueChange);
        // A recall reads group 3 into the live records.
        model->RecallSoundEffect(3, false);
        QVERIFY(LinkFixture::drain(*model));
        QCOMPARE(changed.count(), 10);
        for (int c = 0; c < 10; ++c) {
            const output record = patternedOutput(70 + c);
            QCOMPARE(outputBytes(*model, c), bytes(&record, sizeof record));
            // Argument 2 of each change signal is true for a recall.
            QCOMPARE(changed.at(c).at(2).toBool(), true);
        }
    }

    // A block 144 the device sent unasked does not replace the system
    // record: the next volume step writes what the device holds, with only
    // the volume changed (not its source, noise gate and mute).
    void anUnaskedSystemBlockReachesNoLaterWrite()
    {
        System device = simhid::systemRecord();
        device.inputSource = 2;
        device.noisegateT = 5;
        device.MainvolMuteFlg = 0;
        device.mainVol = 100;
        simhid::setSystemRecord(device);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        // Reads block 144 first, so the model's system record matches the device before the stray
        // block arrives.
        model->ReadSystemBlock(SysData1);
        QVERIFY(LinkFixture::drain(*model));

        System stray = device;
        stray.inputSource = 4;
        stray.noisegateT = 0;
        stray.MainvolMuteFlg = 1;
        simhid::Fault unasked;
        // Before the answer to the SysData5 read, the device sends an unasked block 144 with a
        // different source, noise gate and mute.
        unasked.kind = simhid::FaultKind::Precede;
        unasked.frame.channelId = SysData5;
        unasked.bytes = frame(DataResponse, 0, SystemData, SysData1, 0, bytes(&stray, 8));
        simhid::addFault(unasked);
        model->ReadSystemBlock(SysData5);
        QVERIFY(LinkFixture::drain(*model));
        // The fault has been used, so the stray frame did arrive.
        QCOMPARE(simhid::faultsLeft(), 0);

        // One volume step from the stored 100 gives 101. Any stray field would show up in the
        // write that follows.
        model->m_system->mainVol += 1;
        model->WriteSystemBlock144();
        QVERIFY(LinkFixture::drain(*model));
        device.mainVol = 101;
        const System now = simhid::systemRecord();
        // Compared as hex so that a failure shows which bytes differ.
        QCOMPARE(bytes(&now, 8).toHex(' '), bytes(&device, 8).toHex(' '));
    }

    // A group's records that stayed unreadable are marked under the group:
    // after an export they block no edit of the live record; after a recall,
    // which replaces the live record, they do.
    void unreadableGroupReadsMarkTheirRecord_data()
    {
        QTest::addColumn<bool>("recall");
        QTest::newRow("export") << false;
        QTest::newRow("recall") << true;
    }

    void unreadableGroupReadsMarkTheirRecord()
    {
        QFETCH(bool, recall);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        simhid::Fault shortAnswer;
        // Every answer to group 2's read of channel 4 is cut to 10 bytes, 1000 times over, so all
        // retries fail too.
        shortAnswer.kind = simhid::FaultKind::Resize;
        shortAnswer.frame = outputRead(4);
        shortAnswer.frame.userId = 2;
        shortAnswer.size = 10;
        shortAnswer.times = 1000;
        simhid::addFault(shortAnswer);
        QSignalSpy unreadable(model.get(), &MessageModel::sig_RecordUnreadable);

        if (recall) {
            model->RecallSoundEffect(2, false);
        } else {
            model->m_storeIntoModel = false;
            model->ReadSoundEffect(2, false);
        }
        QVERIFY(LinkFixture::drain(*model));
        // Storing is turned back on before the edit, so the export's setting does not affect the
        // write.
        model->m_storeIntoModel = true;
        QCOMPARE(unreadable.count(), 1);
        // Arguments 1 and 2 of the signal carry the channel (4) and the group (2).
        QCOMPARE(unreadable.at(0).at(1).value<uint8_t>(), uint8_t(4));
        QCOMPARE(unreadable.at(0).at(2).value<uint8_t>(), uint8_t(2));
        // The live record is marked unknown after a recall. After an export, only the group's
        // record is marked.
        QCOMPARE(model->isRecordUnknown(OutputData, 4), recall);
        QCOMPARE(model->isRecordUnknown(OutputData, 4, 2), !recall);

        simhid::clearFrameLog();
        model->m_outputMap[4]->gain = 77;
        model->WriteOutputBlock31(4);
        QVERIFY(LinkFixture::drain(*model));
        // After a recall, the edit of the unknown live record sends nothing, and the device keeps
        // its gain. After an export, the edit goes out.
        QCOMPARE(LinkFixture::requestFrames().size(), recall ? 0 : 1);
        QCOMPARE(simhid::outputRecord(4).gain == 77, !recall);
    }

    void dataSignalsReachReceiversInOtherThreads()
    {
        QThread thread;
        QObject receiver;
        // The receiver lives in another thread, so the lambdas run there through queued
        // connections.
        receiver.moveToThread(&thread);
        thread.start();
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QAtomicInt delivered;
        auto count = [&] { delivered.fetchAndAddOrdered(1); };
        connect(model.get(), &MessageModel::sig_OutputData1ValueChange, &receiver, count);
        connect(model.get(), &MessageModel::sig_SystemData1ValueChange, &receiver, count);
        connect(model.get(), &MessageModel::Sig_LightDataValueChange, &receiver, count);
        connect(model.get(), &MessageModel::sig_ErrorResponse, &receiver, count);
        model->ReadOutput(0);
        model->ReadSystemBlock(SysData1);
        // The next answer, the light-data read, gets a bad checksum, so it produces the error
        // response that the fourth connection counts.
        simhid::corruptNextChecksum();
        model->ReadSystemBlock(SysLightData);
        QVERIFY(LinkFixture::drain(*model));
        QTRY_VERIFY(delivered.loadAcquire() >= 4);
        // The thread is stopped and waited for before it is destroyed; destroying a running
        // QThread is fatal.
        thread.quit();
        thread.wait();
    }

    void silenceStopsTheLink()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QSignalSpy disconnected(model.get(), &MessageModel::sig_UsbDisconnect);
        QSignalSpy timeout(model.get(), &MessageModel::sig_SendTimeout);
        // Drops one answer to the read of output 1, so the response time-out runs out.
        simhid::dropNextAnswers(1, outputRead(1));
        model->ReadOutput(1);
        // Gives the 3 s time-out and the stop up to 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(!model->m_running, 15000);
        QCOMPARE(timeout.count(), 1);
        QVERIFY(disconnected.count() >= 1);
        // The stop empties the queue and closes the device handle.
        QCOMPARE(model->m_queue.size(), 0);
        QCOMPARE(simhid::openHandleCount(), 0);
    }

    // The response time-out measures the device's silence, not the window's:
    // answers the transport has read wait for this thread however long it
    // is busy, while a device that stays silent still stops the link.
    void aBusyWindowIsNoSilentDevice_data()
    {
        QTest::addColumn<bool>("deviceAnswers");
        QTest::newRow("device answering") << true;
        QTest::newRow("device silent") << false;
    }

    void aBusyWindowIsNoSilentDevice()
    {
        QFETCH(bool, deviceAnswers);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        QSignalSpy timeout(model.get(), &MessageModel::sig_SendTimeout);
        if (!deviceAnswers) {
            simhid::FrameMatch edit;
            edit.frameType = WriteFrame;
            edit.channelId = 1;
            // In the silent row, the answer to the write of channel 1 is dropped.
            simhid::dropNextAnswers(1, edit);
        }
        for (uint8_t c = 0; c < 3; ++c) {
            model->m_outputMap[c]->gain = uint16_t(500 + c);
            model->WriteOutputBlock31(c);
        }
        // Blocks this thread for 4 s, longer than the 3 s time-out, while the transport reads
        // answers.
        QThread::msleep(4000);
        if (!deviceAnswers) {
            // A device that stays silent still stops the link, with one time-out.
            QTRY_VERIFY_WITH_TIMEOUT(!model->m_running, 5000);
            QCOMPARE(timeout.count(), 1);
            return;
        }
        QVERIFY(LinkFixture::drain(*model));
        QVERIFY(model->m_running);
        // A device that answered while this thread was busy causes no time-out, and all three
        // gains arrive.
        QCOMPARE(timeout.count(), 0);
        for (uint8_t c = 0; c < 3; ++c)
            QCOMPARE(simhid::outputRecord(c).gain, uint16_t(500 + c));
    }

    // The idle sender queues its polls itself, one at a time, and they are
    // no task's frames.
    void statusPollsDoNotPileUp()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        model->m_taskCount = 0;
        simhid::clearFrameLog();
        // Hold this thread, which takes the answers, while the sender goes on.
        QThread::msleep(500);
        QVERIFY(model->m_queue.size() <= 1);
        QTest::qWait(500);
        QVERIFY(model->m_queue.size() <= 1);
        // At least four polls went out in that second, yet none counts as a task frame.
        QVERIFY(simhid::frameLog().size() >= 4);
        QCOMPARE(LinkFixture::requestFrames().size(), 0);
        QCOMPARE(model->m_taskCount, 0);
    }

    void destroyingARunningLinkIsQuiet()
    {
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        int emitted = 0;
        connect(model.get(), &MessageModel::sig_UsbDisconnect, this, [&] { ++emitted; });
        // Counts the signals a running link could still send while it is being destroyed.
        connect(model.get(), &MessageModel::sig_TaskProgress, this, [&] { ++emitted; });
        for (uint8_t c = 0; c < 10; ++c)
            model->ReadOutput(c);
        // Waits until the reads are under way, so the model is destroyed with a task in progress.
        QTRY_VERIFY(simhid::frameLog().size() > 2);
        const int before = emitted;
        model.reset();
        // Destroying the model sends no further signal and closes the device handle.
        QCOMPARE(emitted, before);
        QCOMPARE(simhid::openHandleCount(), 0);
    }

private:
    // Checked for validity in initTestCase, before any test writes the factory-reset key.
    QuelmoTest::PrivateSettings m_settings;
};

// Runs the tests with a QCoreApplication and no GUI. The event loop it provides is needed by
// QSignalSpy::wait, the QTRY macros and queued signals.
QTEST_GUILESS_MAIN(TestMessageModel)
#include "tst_messageModel.moc"
