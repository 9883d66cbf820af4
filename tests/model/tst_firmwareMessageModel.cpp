#include "firmwareMessageModel.h"
#include "simhid.h"
#include "warningguard.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int ChunkSize = 48;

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
    auto write = [&](ChannelId id, const QByteArray &chunk) {
        const auto *data = chunk.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(chunk.constData());
        model.WriteSystemBlock(id, data, uint16_t(chunk.size()));
        frames << Protocol::buildFrame(WriteFrame, LiveUser, SystemData, id, WholeRecord, data,
                                       uint16_t(chunk.size()));
    };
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
    void cleanup() { QCOMPARE(simhid::misuses(), QStringList()); }

    void imageArrivesIntact_data()
    {
        QTest::addColumn<int>("failAfterChunks");
        QTest::addColumn<int>("failedWrites");
        QTest::addColumn<int>("busyMs");
        QTest::newRow("clean") << -1 << 0 << 0;
        QTest::newRow("failed writes in the middle") << 5 << 2 << 0;
        // The failure report then reaches this thread only after the sender
        // has retried on its own: it must not make it send the frame again.
        QTest::newRow("failed write seen late") << -1 << 1 << 1500;
    }

    void imageArrivesIntact()
    {
        QFETCH(int, failAfterChunks);
        QFETCH(int, failedWrites);
        QFETCH(int, busyMs);

        FirmwareMessageModel model(20);
        QSignalSpy completed(&model, &FirmwareMessageModel::sig_MissionCompleted);
        QSignalSpy timeout(&model, &FirmwareMessageModel::sig_SendTimeout);
        QVERIFY(model.start());
        if (failAfterChunks < 0)
            simhid::failNextWrites(failedWrites);
        const QByteArray file = image(1000);
        const QVector<QByteArray> frames = queueTransfer(model, file);
        QThread::msleep(busyMs);

        if (failAfterChunks >= 0) {
            QTRY_VERIFY_WITH_TIMEOUT(simhid::firmwareChunks(simhid::Firmware::Dsp) >= failAfterChunks, 10000);
            simhid::failNextWrites(failedWrites);
        }
        QTRY_VERIFY_WITH_TIMEOUT(completed.count() >= 1, 30000);
        QCOMPARE(simhid::firmwareImage(simhid::Firmware::Dsp), file);
        QVector<QByteArray> received;
        for (const simhid::LoggedFrame &logged : simhid::frameLog())
            received << logged.frame;
        QCOMPARE(received, frames);
        QVERIFY(simhid::firmwareFinished(simhid::Firmware::Dsp));
        QCOMPARE(timeout.count(), 0);
        model.stop();
        QVERIFY(!model.m_running);
    }

    void writesWhileClosedAreDropped()
    {
        FirmwareMessageModel model(20);
        model.WriteSystemBlock(CtrlUpgradeStart1, nullptr, 0);
        QVERIFY(model.start());
        QTest::qWait(200);
        QCOMPARE(simhid::frameLog().size(), 0);
    }

    void silenceEndsTheTransfer()
    {
        FirmwareMessageModel model(20);
        QSignalSpy timeout(&model, &FirmwareMessageModel::sig_SendTimeout);
        QVERIFY(model.start());
        simhid::dropNextAnswers(1);
        model.WriteSystemBlock(CtrlUpgradeStart1, nullptr, 0);
        QTRY_COMPARE_WITH_TIMEOUT(timeout.count(), 1, 20000);
        QVERIFY(!model.m_running);
        QCOMPARE(simhid::openHandleCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFirmwareMessageModel)
#include "tst_firmwareMessageModel.moc"
