/*
 * Drives FirmwareMessageModel against the simhid simulated device, checking the byte-for-byte
 * delivery of DSP upgrade transfers, the retrying of refused chunks, the loss and return of the
 * device mid-transfer, and that an unanswered write ends the transfer. Each test starts from a
 * reset simulator and ends by asserting that the simulator logged no misuse. Faults are registered
 * with simhid before the model starts. queueTransfer queues every write up front and builds the
 * frames the device should log, so a test can wait for a signal and then compare those frames with
 * simhid's log.
 */
#include "firmwareMessageModel.h"
#include "simhid.h"
#include "warningguard.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Payload bytes per DspUpgradeData write; the last chunk carries the remainder, e.g. 1000 bytes
// give 20 chunks of 48 and one of 40.
constexpr int ChunkSize = 48;

// Deterministic bytes that vary with position, so every run compares against the same image and
// the chunks are not all alike.
QByteArray image(int size)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131) ^ (i >> 3));
    return bytes;
}

// Queues the whole transfer; returns the frames the device must receive.
QVector<QByteArray> queueTransfer(FirmwareMessageModel &model, const QByteArray &file)
{
    QVector<QByteArray> frames;
    // Each write is queued on the model and mirrored by the frame built from the same arguments,
    // so the result can be compared byte for byte with simhid's frame log.
    auto write = [&](ChannelId id, const QByteArray &chunk) {
        // An empty chunk goes out as a null pointer with length 0, as the start and finish writes
        // carry no payload.
        const auto *data = chunk.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(chunk.constData());
        model.WriteSystemBlock(id, data, uint16_t(chunk.size()));
        frames << Protocol::buildFrame(WriteFrame, LiveUser, SystemData, id, WholeRecord, data,
                                       uint16_t(chunk.size()));
    };
    // The order is two start writes, the data chunks, then finish, giving 3 + ceil(size / 48)
    // frames.
    write(DspUpgradeStart1, {});
    write(DspUpgradeStart2, {});
    for (int at = 0; at < file.size(); at += ChunkSize)
        write(DspUpgradeData, file.mid(at, ChunkSize));
    write(DspUpgradeFinish, {});
    return frames;
}

}

class TestFirmwareMessageModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    void init() { simhid::reset(); }
    // Any protocol misuse the simulator noticed during the test fails it here.
    void cleanup() { QCOMPARE(simhid::misuses(), QStringList()); }

    void imageArrivesIntact_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("one byte") << 1;
        QTest::newRow("exactly one chunk") << 48;
        QTest::newRow("a thousand bytes") << 1000;
    }

    void imageArrivesIntact()
    {
        QFETCH(int, size);
        FirmwareMessageModel model(20);
        QSignalSpy completed(&model, &FirmwareMessageModel::sig_MissionCompleted);
        QSignalSpy failed(&model, &FirmwareMessageModel::sig_TransferFailed);
        QVERIFY(model.start());
        const QByteArray file = image(size);
        const QVector<QByteArray> frames = queueTransfer(model, file);
        // Example: 1000 bytes give (1000 + 47) / 48 = 21 chunks, so 24 frames; 1 or 48 bytes give
        // 4.
        QCOMPARE(frames.size(), 3 + (size + ChunkSize - 1) / ChunkSize);

        QTRY_VERIFY_WITH_TIMEOUT(completed.count() >= 1, 30000);
        // The model acknowledged every queued frame.
        QCOMPARE(model.acknowledgedFrames(), frames.size());
        QCOMPARE(simhid::firmwareImage(simhid::Firmware::Dsp), file);
        QVector<QByteArray> received;
        for (const simhid::LoggedFrame &logged : simhid::frameLog())
            received << logged.frame;
        // Equal lists mean each frame reached the device exactly once and in queue order.
        QCOMPARE(received, frames);
        QVERIFY(simhid::firmwareFinished(simhid::Firmware::Dsp));
        QCOMPARE(failed.count(), 0);
        model.stop();
        QVERIFY(!model.m_running);
    }

    // A write the device answers with an explicit refusal is sent again; one
    // it keeps refusing ends the transfer after a bounded number of tries.
    void refusedChunks_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::addColumn<bool>("done");
        QTest::newRow("refused twice") << 2 << true;
        QTest::newRow("refused always") << 1000 << false;
    }

    void refusedChunks()
    {
        QFETCH(int, refusals);
        QFETCH(bool, done);
        // Refuse DspUpgradeData writes after letting 3 through, `refusals` times in a row. Two
        // refusals are retried and the transfer completes; 1000 exceed the retry bound, so the
        // transfer fails and the model stops running.
        simhid::Fault refuse;
        refuse.kind = simhid::FaultKind::Reject;
        refuse.frame.channelId = DspUpgradeData;
        refuse.skip = 3;
        refuse.times = refusals;
        simhid::addFault(refuse);
        FirmwareMessageModel model(20);
        QSignalSpy completed(&model, &FirmwareMessageModel::sig_MissionCompleted);
        QSignalSpy failed(&model, &FirmwareMessageModel::sig_TransferFailed);
        QVERIFY(model.start());
        const QByteArray file = image(500);
        const int frames = queueTransfer(model, file).size();
        // Exactly one of the two outcomes is signalled.
        QTRY_COMPARE_WITH_TIMEOUT(completed.count() + failed.count(), 1, 20000);
        QCOMPARE(completed.count(), done ? 1 : 0);
        QCOMPARE(model.acknowledgedFrames() == frames, done);
        if (done)
            QCOMPARE(simhid::firmwareImage(simhid::Firmware::Dsp), file);
        QVERIFY(model.m_running == done);
    }

    void writesWhileClosedAreRefused()
    {
        FirmwareMessageModel model(20);
        // Writes are refused before start and after stop; only the one write made while running
        // reaches the device.
        QVERIFY(!model.WriteSystemBlock(CtrlUpgradeStart1, nullptr, 0));
        QVERIFY(model.start());
        QVERIFY(model.WriteSystemBlock(CtrlUpgradeStart1, nullptr, 0));
        QVERIFY(simhid::waitForFrames(1, 5000));
        model.stop();
        QVERIFY(!model.WriteSystemBlock(CtrlUpgradeStart2, nullptr, 0));
        QCOMPARE(simhid::frameLog().size(), 1);
    }

    // The device goes just as a chunk's write begins and does not come back:
    // the write fails, and the link ends as the failed writes run out, well
    // within its answer time-out, with nothing told done.
    void deviceGoneAtAWriteEndsTheLink()
    {
        simhid::Fault gone;
        gone.kind = simhid::FaultKind::UnplugAtWrite;
        gone.frame.channelId = DspUpgradeData;
        // Skipping 49 data writes unplugs the device at the 50th; image(3000) has 63 chunks, so
        // this happens mid-transfer and the device keeps 49 chunks.
        gone.skip = 49;
        simhid::addFault(gone);
        FirmwareMessageModel model(20);
        QSignalSpy timeout(&model, &FirmwareMessageModel::sig_SendTimeout);
        QSignalSpy failed(&model, &FirmwareMessageModel::sig_TransferFailed);
        QSignalSpy completed(&model, &FirmwareMessageModel::sig_MissionCompleted);
        QSignalSpy disconnected(&model, &FirmwareMessageModel::sig_UsbDisconnect);
        QVERIFY(model.start());
        queueTransfer(model, image(3000));
        QTRY_VERIFY_WITH_TIMEOUT(!simhid::isPlugged(), 20000);
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 15000);
        // Failure must come within 10 s of the unplug.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(timeout.count(), 1);
        QVERIFY(disconnected.count() >= 1); // the loss, then the stop
        QCOMPARE(completed.count(), 0);
        QVERIFY(!model.m_running);
        QCOMPARE(simhid::firmwareChunks(simhid::Firmware::Dsp), 49);
        // The model released every device handle when the link ended.
        QCOMPARE(simhid::openHandleCount(), 0);
    }

    // Gone before the last chunk and back 700 ms later: nothing of that
    // chunk went out, so it goes out once the device is back, and the
    // transfer the device then completes is done, each chunk taken once.
    void deviceBackBeforeTheLastChunk_data()
    {
        QTest::addColumn<bool>("atTheWrite");
        QTest::newRow("found by the write") << true;
        QTest::newRow("gone after the answer before it") << false;
    }

    void deviceBackBeforeTheLastChunk()
    {
        QFETCH(bool, atTheWrite);
        const QByteArray file = image(1000);
        // 1000 bytes give 21 chunks.
        const int chunks = (file.size() + ChunkSize - 1) / ChunkSize;
        simhid::Fault gone;
        gone.kind = atTheWrite ? simhid::FaultKind::UnplugAtWrite : simhid::FaultKind::UnplugAfterReport;
        gone.index = atTheWrite ? 0 : 99;
        gone.frame.channelId = DspUpgradeData;
        // At the write, skipping 20 hits the last chunk; after the answer, skipping 19 unplugs
        // once the 20th chunk is answered, so either way the last chunk has not gone out.
        gone.skip = atTheWrite ? chunks - 1 : chunks - 2;
        gone.replugMs = 700;
        simhid::addFault(gone);
        FirmwareMessageModel model(20);
        QSignalSpy completed(&model, &FirmwareMessageModel::sig_MissionCompleted);
        QSignalSpy failed(&model, &FirmwareMessageModel::sig_TransferFailed);
        QSignalSpy disconnected(&model, &FirmwareMessageModel::sig_UsbDisconnect);
        QVERIFY(model.start());
        const QVector<QByteArray> frames = queueTransfer(model, file);
        QTRY_VERIFY_WITH_TIMEOUT(completed.count() + failed.count() > 0, 20000);
        QCOMPARE(failed.count(), 0);
        // One loss is signalled, the transfer still completes, and the model is left running.
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(model.acknowledgedFrames(), frames.size());
        QVector<QByteArray> received;
        for (const simhid::LoggedFrame &logged : simhid::frameLog())
            received << logged.frame;
        QCOMPARE(received, frames);
        QCOMPARE(simhid::firmwareImage(simhid::Firmware::Dsp), file);
        QVERIFY(simhid::firmwareFinished(simhid::Firmware::Dsp));
        QVERIFY(model.m_running);
    }

    void silenceEndsTheTransfer()
    {
        FirmwareMessageModel model(20);
        QSignalSpy timeout(&model, &FirmwareMessageModel::sig_SendTimeout);
        QSignalSpy failed(&model, &FirmwareMessageModel::sig_TransferFailed);
        QVERIFY(model.start());
        // Drop the answer to the next write so CtrlUpgradeStart1 goes unanswered; the time-out
        // then fails the transfer, stops the model and closes its handles.
        simhid::dropNextAnswers(1);
        model.WriteSystemBlock(CtrlUpgradeStart1, nullptr, 0);
        QTRY_COMPARE_WITH_TIMEOUT(timeout.count(), 1, 20000);
        QCOMPARE(failed.count(), 1);
        QVERIFY(!model.m_running);
        QCOMPARE(simhid::openHandleCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFirmwareMessageModel)
#include "tst_firmwareMessageModel.moc"
