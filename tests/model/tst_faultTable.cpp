// The link under injected faults, against the simulated device: each row
// aims one fault at a frame of one phase (the read-all after connecting, a
// batch of edits, a firmware transfer) and asserts its outcome. Every row
// ends either recovered, with the device's records equal to what the tool
// meant, or failed visibly, with nothing reported done that was not done.

#include "deviceFrames.h"
#include "firmwareMessageModel.h"
#include "linkFixture.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "simhid.h"
#include "userGroupName.h"
#include "warningguard.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>

// Registers the fault type so it can be a data column of the test.
Q_DECLARE_METATYPE(simhid::Fault)

namespace {

using DeviceFrames::bytes;
using DeviceFrames::frame;
using DeviceFrames::patternedOutput;

// The order matches the three expected-outcome columns of each table row and the phases array in
// faults_data().
enum class Phase { ReadAll, Edits, Firmware };
enum class Outcome { Recovered, FailedVisibly, LostSilently, Hung };

// The time-out is shortened for these rows; the tool's own values are
// pinned in the model tests.
constexpr std::chrono::milliseconds ShortTimeout(2000);
// Bytes of firmware per data frame. A 1000-byte image makes 21 chunks: 20 of 48 bytes and a last
// one of 40.
constexpr int ChunkSize = 48;

const char *name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Recovered: return "recovered";
    case Outcome::FailedVisibly: return "failed visibly";
    case Outcome::LostSilently: return "lost silently";
    case Outcome::Hung: return "hung";
    }
    return "?";
}

// A fixed pattern computed from each index. The image sent and the image the device ends up
// holding can then be compared byte for byte.
QByteArray image(int size)
{
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131) ^ (i >> 3) ^ 0x5A);
    return b;
}

// Where each phase aims its faults: the read of output channel 4, the
// whole-record write of channel 4 (five slices) and the fifth chunk.
simhid::FrameMatch target(Phase phase)
{
    // Channel index 4 in both model phases. Firmware falls through to a match on any data frame,
    // and the skip of 4 set in fault() lands the fault on the fifth chunk.
    switch (phase) {
    case Phase::ReadAll:
        return DeviceFrames::match(ReadFrame, OutputData, 4);
    case Phase::Edits:
        return DeviceFrames::match(WriteFrame, OutputData, 4, WholeRecord);
    case Phase::Firmware:
        break;
    }
    return DeviceFrames::match({}, {}, DspUpgradeData);
}

simhid::Fault fault(Phase phase, simhid::FaultKind kind, int times = 1)
{
    simhid::Fault f;
    f.kind = kind;
    f.frame = target(phase);
    f.times = times;
    // Only firmware faults skip frames, past the first four data chunks. Several table rows set
    // their own skip after this.
    f.skip = phase == Phase::Firmware ? 4 : 0;
    return f;
}

struct Figures {
    int tried = 0;
    int recovered = 0;
    int failed = 0;
    int lost = 0;
};

} // namespace

class TestFaultTable : public QObject
{
    Q_OBJECT

private:
    Figures m_figures;

    // A single read batch, issued after connecting, runs against a device whose every record
    // differs from the defaults. Recovery means every record matches the device, or was reported
    // unreadable and then blocked from being written back.
    Outcome readAll(const simhid::Fault &f)
    {
        for (int c = 0; c < 10; ++c)
            simhid::setOutputRecord(c, patternedOutput(c + 1));
        System system = simhid::systemRecord();
        // Byte i of the first 56 becomes i*5+3 modulo 256. For example, byte 0 becomes 3, byte 1
        // becomes 8 and byte 55 becomes 22.
        for (size_t i = 0; i < 56; ++i)
            reinterpret_cast<uint8_t *>(&system)[i] = uint8_t(i * 5 + 3);
        simhid::setSystemRecord(system);
        for (int g = 1; g <= 6; ++g)
            simhid::setGroupName(g, QByteArray("group ") + QByteArray::number(g));
        // Read back after setting, so the comparison uses the device's own copy.
        const System device = simhid::systemRecord();

        auto model = LinkFixture::connectedModel();
        // No model means the connection itself never finished. That is counted as Hung.
        if (!model)
            return Outcome::Hung;
        model->link()->sender()->setResponseTimeout(ShortTimeout);
        QSignalSpy timeout(model.get(), &MessageModel::sig_SendTimeout);
        QSignalSpy unreadable(model.get(), &MessageModel::sig_RecordUnreadable);
        QSignalSpy completed(model.get(), &MessageModel::sig_MissionCompleted);
        // The fault is added after connecting, so it meets the read-all queued below and not the
        // connection's own reads.
        simhid::addFault(f);
        model->m_taskCount = 0;
        // The same order as a full read: four system blocks, the group names, ten outputs and
        // system block 2 last.
        for (ChannelId id : {SysData1, SysData3, SysData4, SysData5})
            model->ReadSystemBlock(id);
        model->ReadUserGroupNames();
        for (uint8_t c = 0; c < 10; ++c)
            model->ReadOutput(c);
        model->ReadSystemBlock(SysData2);

        // Done is either the model stopping, or completion signalled with nothing left queued.
        // After 20 s the row is Hung.
        if (!QTest::qWaitFor([&] { return !model->m_running || (completed.count() > 0 && model->m_queue.size() == 0); },
                             20000))
            return Outcome::Hung;
        if (!model->m_running)
            return timeout.count() > 0 ? Outcome::FailedVisibly : Outcome::LostSilently;
        // Every record as the device holds it, unless the user was told it
        // could not be read, and then nothing is written from it.
        bool told = false;
        for (int c = 0; c < 10; ++c) {
            const output d = simhid::outputRecord(c);
            if (bytes(model->m_outputMap.value(uint8_t(c)), sizeof(output)) == bytes(&d, sizeof d))
                continue;
            // A record may differ from the device only if the model marks it unknown and a
            // record-unreadable signal was sent.
            if (!model->isRecordUnknown(OutputData, uint8_t(c)) || unreadable.isEmpty())
                return Outcome::LostSilently;
            // A write built from an unknown record is tried. The device's gain must stay as it
            // was, so nothing from that record reached it.
            model->m_outputMap[uint8_t(c)]->gain = 5;
            model->WriteOutputBlock31(uint8_t(c));
            LinkFixture::drain(*model);
            if (simhid::outputRecord(c).gain != d.gain)
                return Outcome::LostSilently;
            told = true;
        }
        if (bytes(model->m_system, sizeof(System)) != bytes(&device, sizeof device))
            return Outcome::LostSilently;
        // Every differing record was told and held back, so the row failed visibly rather than
        // recovering.
        return told ? Outcome::FailedVisibly : Outcome::Recovered;
    }

    Outcome edits(const simhid::Fault &f)
    {
        auto model = LinkFixture::connectedModel();
        if (!model)
            return Outcome::Hung;
        model->link()->sender()->setResponseTimeout(ShortTimeout);
        QSignalSpy timeout(model.get(), &MessageModel::sig_SendTimeout);
        QSignalSpy completed(model.get(), &MessageModel::sig_MissionCompleted);
        // The records as a read-all left them; the edits change some fields.
        for (uint8_t c = 0; c < 10; ++c)
            *model->m_outputMap[c] = simhid::outputRecord(c);
        *model->m_system = simhid::systemRecord();
        simhid::addFault(f);
        // Gains 100 to 103 go to channels 1 to 4 through block 31.
        for (uint8_t c = 0; c < 4; ++c) {
            model->m_outputMap[c]->gain = uint16_t(100 + c);
            model->WriteOutputBlock31(c);
        }
        model->m_outputMap[1]->hFreq = 123;
        model->WriteOutputBlock32(1);
        output whole = patternedOutput(40);
        *model->m_outputMap[4] = whole;
        // Channel 5 gets a whole new record in one write. That write is the frame the Edits faults
        // are aimed at.
        model->WriteOutputBlock(4, WholeRecord, reinterpret_cast<const uint8_t *>(&whole), sizeof whole);
        model->m_outputMap[2]->AllPassHz = 777;
        model->WriteOutputBlock35(2);
        model->m_system->mainVol = 77;
        model->WriteSystemBlock144();
        // This edit is checked at the end against the device's slot padded with zero bytes to 16
        // bytes.
        model->UpdateUserGroupName(3, QStringLiteral("Evening"));

        if (!QTest::qWaitFor([&] { return !model->m_running || (completed.count() > 0 && model->m_queue.size() == 0); },
                             20000))
            return Outcome::Hung;
        if (!model->m_running)
            return timeout.count() > 0 ? Outcome::FailedVisibly : Outcome::LostSilently;
        // Channels 1 to 5 must match the device byte for byte. They hold every output edit made
        // above.
        for (int c = 0; c < 5; ++c) {
            const output d = simhid::outputRecord(c);
            if (bytes(model->m_outputMap.value(uint8_t(c)), sizeof(output)) != bytes(&d, sizeof d))
                return Outcome::LostSilently;
        }
        const System device = simhid::systemRecord();
        // Only the first 8 bytes of the system record are compared.
        if (bytes(model->m_system, 8) != bytes(&device, 8)
            || simhid::groupName(3) != QByteArray("Evening").leftJustified(16, '\0'))
            return Outcome::LostSilently;
        return Outcome::Recovered;
    }

    Outcome firmware(const simhid::Fault &f)
    {
        // A firmware model with its own link. start() failing counts as Hung.
        FirmwareMessageModel model(20);
        QSignalSpy completed(&model, &FirmwareMessageModel::sig_MissionCompleted);
        QSignalSpy failed(&model, &FirmwareMessageModel::sig_TransferFailed);
        if (!model.start())
            return Outcome::Hung;
        model.link()->sender()->setResponseTimeout(ShortTimeout);
        simhid::addFault(f);
        const QByteArray file = image(1000);
        int frames = 0;
        // frames counts only the frames the model accepted for sending. An empty chunk is passed
        // as a null pointer with length 0.
        auto write = [&](ChannelId id, const QByteArray &chunk) {
            frames += model.WriteSystemBlock(id, chunk.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(chunk.constData()),
                                             uint16_t(chunk.size()))
                ? 1
                : 0;
        };
        write(DspUpgradeStart1, {});
        write(DspUpgradeStart2, {});
        for (int at = 0; at < file.size(); at += ChunkSize)
            write(DspUpgradeData, file.mid(at, ChunkSize));
        write(DspUpgradeFinish, {});
        // Two start frames, one finish frame and 21 chunks give 24 frames expected.
        const int expected = 3 + (file.size() + ChunkSize - 1) / ChunkSize;

        if (!QTest::qWaitFor([&] { return failed.count() > 0 || completed.count() > 0; }, 20000))
            return Outcome::Hung;
        // A short grace period lets a failure signal that follows completion arrive before
        // judging.
        QTest::qWait(50);
        // Done, for the dialog, is the queue emptied with every frame acknowledged once.
        const bool done = failed.isEmpty() && frames == expected && model.acknowledgedFrames() == expected;
        if (!done)
            return failed.isEmpty() ? Outcome::LostSilently : Outcome::FailedVisibly;
        // The device must hold exactly the sent image and have seen the finish frame.
        const bool intact = simhid::firmwareImage(simhid::Firmware::Dsp) == file
            && simhid::firmwareFinished(simhid::Firmware::Dsp);
        return intact ? Outcome::Recovered : Outcome::LostSilently;
    }

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    // Every row starts from a fresh simulated device.
    void init() { simhid::reset(); }

    // The simulator must not have recorded any misuse during the row.
    void cleanup() { QCOMPARE(simhid::misuses(), QStringList()); }

    void cleanupTestCase()
    {
        qInfo("fault table: %d tried, %d recovered, %d failed visibly, %d lost silently", m_figures.tried,
              m_figures.recovered, m_figures.failed, m_figures.lost);
    }

    void faults_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<simhid::Fault>("fault");
        QTest::addColumn<int>("expected");
        using K = simhid::FaultKind;
        const int R = int(Outcome::Recovered);
        const int F = int(Outcome::FailedVisibly);
        struct Row {
            const char *name;
            std::function<simhid::Fault(Phase)> make;
            // One expected outcome per phase, as Outcome values. -1 produces no row for that
            // phase.
            int readAll, edits, firmware; // -1: the phase has no such case
        };
        const QVector<Row> rows = {
            {"refused once", [](Phase p) { return fault(p, K::Reject); }, R, R, R},
            {"refused always", [](Phase p) { return fault(p, K::Reject, 1000); }, F, F, F},
            {"bad checksum", [](Phase p) { return fault(p, K::CorruptChecksum); }, R, R, F},
            {"bad trailer", [](Phase p) { return fault(p, K::CorruptTrailer); }, R, R, R},
            {"answer 1.7 s late", [](Phase p) { auto f = fault(p, K::Delay); f.ms = 1700; return f; }, R, R, R},
            {"answer 2.4 s late", [](Phase p) { auto f = fault(p, K::Delay); f.ms = 2400; return f; }, F, F, F},
            {"answer dropped", [](Phase p) { return fault(p, K::Drop); }, F, F, F},
            {"failed write", [](Phase p) { auto f = fault(p, K::FailWrite); f.index = 0; return f; }, R, R, R},
            {"failed write mid-frame", [](Phase p) { auto f = fault(p, K::FailWrite); f.index = 2; return f; }, -1, R, -1},
            {"unplug mid-frame, replug", [](Phase p) { auto f = fault(p, K::UnplugAfterSlice); f.index = 2; f.replugMs = 100; return f; }, -1, R, -1},
            {"unplug once the frame is in, replug", [](Phase p) { auto f = fault(p, K::UnplugAfterSlice); f.index = p == Phase::Edits ? 5 : 1; f.replugMs = 100; return f; }, R, R, F},
            {"unplug mid-answer, replug", [](Phase p) { auto f = fault(p, K::UnplugAfterReport); f.index = p == Phase::ReadAll ? 2 : 0; f.replugMs = 100; return f; }, R, R, F},
            {"unplug after the answer, replug", [](Phase p) { auto f = fault(p, K::UnplugAfterReport); f.index = 99; f.replugMs = 100; return f; }, R, R, R},
            {"unplug at a write, replug", [](Phase p) { auto f = fault(p, K::UnplugAtWrite); f.replugMs = 100; return f; }, R, R, R},
            {"unplug at a write mid-frame, replug", [](Phase p) { auto f = fault(p, K::UnplugAtWrite); f.index = 2; f.replugMs = 100; return f; }, -1, R, -1},
            {"unplug at a write, never back", [](Phase p) { return fault(p, K::UnplugAtWrite); }, -1, -1, F},
            {"unplug at the last chunk's write, replug after 700 ms", [](Phase p) {
                 auto f = fault(p, K::UnplugAtWrite);
                 // With 21 chunks the skip is 20, so the unplug comes as the last chunk is
                 // written.
                 f.skip = (1000 + ChunkSize - 1) / ChunkSize - 1;
                 f.replugMs = 700;
                 return f; }, -1, -1, R},
            {"unplug after the answer before the last chunk, replug after 700 ms", [](Phase p) {
                 auto f = fault(p, K::UnplugAfterReport);
                 f.index = 99;
                 // The skip is 19, so the device is pulled after answering the 20th chunk, before
                 // the last chunk is sent.
                 f.skip = (1000 + ChunkSize - 1) / ChunkSize - 2;
                 f.replugMs = 700;
                 return f; }, -1, -1, R},
            {"unasked acknowledgement first", [](Phase p) {
                 auto f = fault(p, K::Precede);
                 // An acknowledgement nobody asked for arrives before the real answer and must not
                 // be taken as it.
                 f.bytes = frame(CorrectResponse, 0, SystemData, 0, 0);
                 return f; }, R, R, R},
            {"unasked status answer first", [](Phase p) {
                 auto f = fault(p, K::Precede);
                 const System s = simhid::systemRecord();
                 // An unrequested status answer built from the device's current volume, mute flag
                 // and input source.
                 f.bytes = frame(DataResponse, 0, SystemData, SysLightData, 0, QByteArray() + char(s.mainVol) + char(s.MainvolMuteFlg) + char(s.inputSource));
                 return f; }, R, R, F},
            {"answer twice", [](Phase p) { return fault(p, K::Duplicate); }, R, R, R},
            {"short answer once", [](Phase p) { auto f = fault(p, K::Resize); f.size = 10; return f; }, R, R, R},
            {"short answer always", [](Phase p) { auto f = fault(p, K::Resize, 1000); f.size = 10; return f; }, F, R, R},
            {"empty data answer", [](Phase p) { auto f = fault(p, K::Resize); f.size = 0; return f; }, R, R, R},
            {"oversized answer", [](Phase p) { auto f = fault(p, K::Resize); f.size = 1500; return f; }, R, R, F},
            {"stray report announcing a long frame", [](Phase p) {
                 auto f = fault(p, K::Precede);
                 // The header announces a 1000-byte payload, but only the first 64-byte report is
                 // sent, so the reader must not wait for the rest.
                 f.bytes = frame(DataResponse, 0, SystemData, SysVersion, 0, QByteArray(1000, 'x')).left(64);
                 return f; }, R, R, R},
            {"stray junk report", [](Phase p) { auto f = fault(p, K::Precede); f.bytes = QByteArray(64, '\x42'); return f; }, R, R, R},
            {"reports 30 ms apart", [](Phase p) { auto f = fault(p, K::SpaceReports); f.ms = 30; return f; }, R, R, R},
            {"report stalled 250 ms", [](Phase p) { auto f = fault(p, K::StallReport); f.index = 2; f.ms = 250; return f; }, R, -1, -1},
            {"write stalled 500 ms", [](Phase p) { auto f = fault(p, K::StallWrite); f.index = 0; f.ms = 500; return f; }, R, R, R},
        };
        for (const Row &row : rows) {
            // Each table entry becomes up to three rows, one per phase with an expected outcome,
            // named "phase: fault".
            const int expect[3] = {row.readAll, row.edits, row.firmware};
            const char *phases[3] = {"read-all", "edits", "firmware"};
            for (int p = 0; p < 3; ++p) {
                if (expect[p] < 0)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(phases[p]), QLatin1String(row.name))))
                    << p << row.make(Phase(p)) << expect[p];
            }
        }
    }

    void faults()
    {
        QFETCH(int, phase);
        QFETCH(simhid::Fault, fault);
        QFETCH(int, expected);
        Outcome outcome = Outcome::Hung;
        switch (Phase(phase)) {
        case Phase::ReadAll: outcome = readAll(fault); break;
        case Phase::Edits: outcome = edits(fault); break;
        case Phase::Firmware: outcome = firmware(fault); break;
        }
        ++m_figures.tried;
        m_figures.recovered += outcome == Outcome::Recovered;
        m_figures.failed += outcome == Outcome::FailedVisibly;
        m_figures.lost += outcome == Outcome::LostSilently;
        // Lost or hung outcomes fail first, with their own name as the message. The next check
        // pins the exact outcome the table expects.
        QVERIFY2(outcome == Outcome::Recovered || outcome == Outcome::FailedVisibly, name(outcome));
        QCOMPARE(QString::fromLatin1(name(outcome)), QString::fromLatin1(name(Outcome(expected))));
    }
};

// The rows use no widgets, so no full application is created.
QTEST_GUILESS_MAIN(TestFaultTable)
#include "tst_faultTable.moc"
