#include "eventLog.h"
#include "linkDriver.h"
#include "messageSendingThread.h"
#include "protocol.h"
#include "simhid.h"
#include "usbThread.h"
#include "warningguard.h"

#include <QtTest>

#include <memory>

namespace {

QByteArray statusRead()
{
    return Protocol::buildFrame(ReadFrame, LiveUser, SystemData, SysLightData, WholeRecord, nullptr, 0);
}

QByteArray outputBlockWrite(uint8_t channel, uint8_t gainLow)
{
    const uint8_t block[8] = {0, 0, gainLow, 2, 0, 0, 0, 0};
    return Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(channel), OutputLevelBlock,
                                block, sizeof block);
}

QByteArray frameWithPayload(int size)
{
    const QByteArray payload(size, '\x11');
    const auto *bytes = size ? reinterpret_cast<const uint8_t *>(payload.constData()) : nullptr;
    return Protocol::buildFrame(WriteFrame, LiveUser, SystemData, SysMusicControl, WholeRecord, bytes,
                                uint16_t(size));
}

QVector<QByteArray> loggedFrames()
{
    QVector<QByteArray> frames;
    for (const simhid::LoggedFrame &entry : simhid::frameLog())
        frames << entry.frame;
    return frames;
}

QTimer *responseTimer(MessageSendingThread *sender)
{
    return sender->findChild<QTimer *>();
}

}

class TestMessageSendingThread : public QObject
{
    Q_OBJECT

private:
    // Progress values as they reach the GUI thread.
    QVector<int> m_progress;

    void watch(LinkDriver &link, EventLog &log)
    {
        log.watch(link.sender, &MessageSendingThread::sig_SendTimeout, "timeout");
        log.watch(link.sender, &MessageSendingThread::sig_MissionCompleted, "completed");
        log.watch(link.usb, &UsbThread::sig_UsbSendError, "sendError");
        connect(link.sender, &MessageSendingThread::sig_TaskProgress, this, [this](int left) { m_progress << left; });
    }

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
    }

    void init()
    {
        simhid::reset();
        m_progress.clear();
    }

    void cleanup()
    {
        QVERIFY2(simhid::misuseCount() == 0, qPrintable(simhid::misuses().join('\n')));
    }

    // Slices go out as 65-byte reports; the simulator only accepts those and
    // rebuilds the frame from them.
    void framesGoOutWhole_data()
    {
        QTest::addColumn<int>("payload");
        QTest::newRow("no payload, 16 bytes") << 0;
        QTest::newRow("exactly one report") << 48;
        QTest::newRow("one byte into a second report") << 49;
        QTest::newRow("whole output record, 312 bytes") << 296;
    }

    void framesGoOutWhole()
    {
        QFETCH(int, payload);
        LinkDriver link;
        QVERIFY(link.start());
        const QByteArray frame = frameWithPayload(payload);
        link.send(frame);
        QVERIFY(simhid::waitForFrames(1, 5000));
        link.stop();
        QCOMPARE(loggedFrames().first(), frame);
    }

    // Each answer is held back, so a second frame written before the first
    // was answered would show up early in the device's log.
    void oneFrameInFlight()
    {
        constexpr int delayMs = 150;
        LinkDriver link;
        EventLog log;
        watch(link, log);
        QVERIFY(link.start());
        simhid::delayNextAnswers(delayMs, 4);
        QVector<QByteArray> frames;
        for (uint8_t channel = 0; channel < 4; ++channel) {
            frames << outputBlockWrite(channel, 0x58);
            link.send(frames.last());
        }

        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 10000);
        const QVector<simhid::LoggedFrame> received = simhid::frameLog();
        QCOMPARE(loggedFrames(), frames);
        for (int i = 1; i < received.size(); ++i)
            QVERIFY2(received[i].receivedNs - received[i - 1].receivedNs >= delayMs * 1000000LL,
                     "a frame was written before the previous one was answered");
        QCOMPARE(m_progress, (QVector<int>{3, 2, 1, 0}));
        QCOMPARE(link.queue.size(), 0);
    }

    void rejectedFrameIsSentAgain_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("error response") << 0;
        QTest::newRow("answer fails the checksum") << 1;
    }

    void rejectedFrameIsSentAgain()
    {
        QFETCH(int, fault);
        if (fault == 0)
            simhid::rejectNextFrames(1);
        else
            simhid::corruptNextChecksum(1);
        LinkDriver link;
        EventLog log;
        watch(link, log);
        QVERIFY(link.start());
        const QByteArray frame = outputBlockWrite(2, 0x60);
        link.send(frame);

        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 10000);
        QCOMPARE(loggedFrames(), (QVector<QByteArray>{frame, frame}));
        QCOMPARE(m_progress, (QVector<int>{1, 0}));
        const uint16_t gain = simhid::outputRecord(2).gain;
        QCOMPARE(gain, uint16_t(0x0260));
    }

    void unansweredFrameTimesOut()
    {
        simhid::dropNextAnswers(1);
        LinkDriver link;
        EventLog log;
        watch(link, log);
        QVERIFY(link.start());
        QElapsedTimer clock;
        clock.start();
        link.send(statusRead());

        QTRY_COMPARE_WITH_TIMEOUT(log.count("timeout"), 1, 15000);
        QVERIFY2(clock.elapsed() >= 2500, "timed out before three seconds");
        QCOMPARE(link.queue.size(), 1);
    }

    void repeatedWriteFailuresTimeOut()
    {
        simhid::failNextWrites(100);
        LinkDriver link;
        EventLog log;
        watch(link, log);
        QVERIFY(link.start());
        link.send(statusRead());

        QTRY_COMPARE_WITH_TIMEOUT(log.count("timeout"), 1, 20000);
        QVERIFY(log.count("sendError") >= 4);
        QVERIFY(simhid::frameLog().isEmpty());
    }

    // However the loop is occupied, a stop ends it at once and drops the queue;
    // no time-out follows.
    void stopIsPrompt_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("waiting for an answer") << "answer";
        QTest::newRow("pausing after a failed write") << "failure";
        QTest::newRow("idle") << "idle";
    }

    void stopIsPrompt()
    {
        QFETCH(QString, phase);
        LinkDriver link;
        EventLog log;
        watch(link, log);
        QVERIFY(link.start());
        if (phase == "answer") {
            simhid::dropNextAnswers(1);
            for (int i = 0; i < 3; ++i)
                link.send(statusRead());
            QVERIFY(simhid::waitForFrames(1, 5000));
        } else if (phase == "failure") {
            simhid::failNextWrites(1);
            link.send(statusRead());
            QTRY_COMPARE_WITH_TIMEOUT(log.count("sendError"), 1, 5000);
        }

        QElapsedTimer clock;
        clock.start();
        link.sender->stopWork();
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString("stop took %1 ms").arg(clock.elapsed())));
        QVERIFY(link.sender->isFinished());
        QCOMPARE(link.queue.size(), 0);

        QCoreApplication::processEvents();
        QVERIFY(!responseTimer(link.sender)->isActive());
        if (phase == "answer")
            QCOMPARE(m_progress, QVector<int>{3});
        QCOMPARE(log.count("timeout"), 0);
    }

    // An answer with nothing in flight must not take a frame that is queued
    // but not yet written: here the frame waits out a failed write.
    void unaskedAnswerRemovesNothing()
    {
        LinkDriver link;
        EventLog log;
        watch(link, log);
        log.watch(link.usb, &UsbThread::sig_UsbConnect, "connect");
        QVERIFY(link.start());
        simhid::failNextWrites(1);
        const QByteArray frame = outputBlockWrite(5, 0x61);
        link.send(frame);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("connect"), 2, 5000); // reopened after the failed write

        simhid::injectFrame(Protocol::buildFrame(CorrectResponse, LiveUser, OutputData, ChannelId(5),
                                                 OutputLevelBlock, nullptr, 0));
        QTRY_COMPARE_WITH_TIMEOUT(link.answers.size(), 1, 5000);
        QCOMPARE(link.queue.size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 10000);
        QCOMPARE(loggedFrames(), QVector<QByteArray>{frame});
    }

    void answerWithoutFrameIsIgnored()
    {
        MessageQueue queue;
        UsbThread usb;
        MessageSendingThread sender(nullptr, &queue, &usb, 3);
        queue.enqueue(Message(statusRead()));
        sender.slot_CorrectResponse();
        sender.slot_ErrorResponse(ErrorResponse);
        QCOMPARE(queue.size(), 1);
    }

    // Like the message model, the driver answers each idle pass with a
    // status read; the polls keep flowing and are answered.
    void idlePassesPollStatus()
    {
        LinkDriver link;
        connect(link.sender, &MessageSendingThread::Sig_SendLightData, &link, [&link] { link.send(statusRead()); });
        QVERIFY(link.start());
        QTRY_VERIFY_WITH_TIMEOUT(simhid::waitForFrames(5, 0), 10000);
        link.stop();
        for (const QByteArray &frame : loggedFrames())
            QCOMPARE(frame, statusRead());
    }

    // Destruction waits for a loop that stopped itself and is still on its way out.
    void destroyedRightAfterStoppingItself()
    {
        MessageQueue queue;
        UsbThread usb;
        auto sender = std::make_unique<MessageSendingThread>(nullptr, &queue, &usb, 3);
        QSemaphore stopped;
        MessageSendingThread *raw = sender.get();
        connect(raw, &MessageSendingThread::Sig_SendLightData, raw, [raw, &stopped] {
            raw->stopWork();
            stopped.release();
            QThread::msleep(200); // widens the window in which the loop has not ended yet
        }, Qt::DirectConnection);
        sender->startWork();
        QVERIFY(stopped.tryAcquire(1, 5000));
        sender.reset();
    }

    void cyclesKeepHidapiUseClean()
    {
        for (int cycle = 0; cycle < 10; ++cycle) {
            simhid::clearFrameLog();
            auto link = std::make_unique<LinkDriver>();
            QVERIFY(link->start());
            for (uint8_t channel = 0; channel < 10; ++channel)
                link->send(outputBlockWrite(channel, uint8_t(cycle)));
            QTRY_VERIFY_WITH_TIMEOUT(simhid::waitForFrames(1 + cycle % 5, 0), 5000);
            if (cycle % 2)
                link->stop();
            link.reset();
        }
        QCOMPARE(simhid::initCount(), 1);
        QCOMPARE(simhid::exitCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestMessageSendingThread)
#include "test_messageSendingThread.moc"
