#include "deviceLink.h"
#include "eventLog.h"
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

QByteArray outputRecordWrite(uint8_t channel, const output &record)
{
    return Protocol::buildFrame(WriteFrame, LiveUser, OutputData, ChannelId(channel), WholeRecord,
                                reinterpret_cast<const uint8_t *>(&record), sizeof record);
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

simhid::FrameMatch outputChannel(uint8_t channel)
{
    simhid::FrameMatch match;
    match.dataType = OutputData;
    match.channelId = channel;
    return match;
}

// The link as the models build it, taking every acknowledgement and data
// answer as the answer: what the models make of answers is theirs to test.
std::unique_ptr<DeviceLink> makeLink(bool strict = false)
{
    return std::make_unique<DeviceLink>(DeviceLink::Settings {3, 10, strict},
                                        [](const FrameAssembler::Frame &, const QByteArray &) {
                                            return DeviceLink::Verdict::Accepted;
                                        });
}

}

class TestMessageSendingThread : public QObject
{
    Q_OBJECT

private:
    // Progress values as they reach this thread.
    QVector<int> m_progress;

    void watch(DeviceLink &link, EventLog &log)
    {
        log.watch(&link, &DeviceLink::timedOut, "timeout");
        log.watch(&link, &DeviceLink::missionCompleted, "completed");
        log.watch(&link, &DeviceLink::sendFailed, "sendError");
        log.watch(&link, &DeviceLink::connected, "connect");
        log.watch(&link, &DeviceLink::correctResponse, "correct");
        connect(&link, &DeviceLink::taskProgress, this, [this](int left) { m_progress << left; });
    }

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void init()
    {
        simhid::reset();
        m_progress.clear();
    }

    void cleanup() { QVERIFY2(simhid::misuseCount() == 0, qPrintable(simhid::misuses().join('\n'))); }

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
        auto link = makeLink();
        QVERIFY(link->start());
        const QByteArray frame = frameWithPayload(payload);
        QVERIFY(link->enqueue(frame));
        QVERIFY(simhid::waitForFrames(1, 5000));
        link->stop();
        QCOMPARE(loggedFrames().first(), frame);
    }

    // Each answer is held back, so a second frame written before the first
    // was answered would show up early in the device's log.
    void oneFrameInFlight()
    {
        constexpr int delayMs = 150;
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        simhid::delayNextAnswers(delayMs, 4);
        QVector<QByteArray> frames;
        for (uint8_t channel = 0; channel < 4; ++channel) {
            frames << outputBlockWrite(channel, 0x58);
            link->enqueue(frames.last());
        }

        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 10000);
        const QVector<simhid::LoggedFrame> received = simhid::frameLog();
        QCOMPARE(loggedFrames(), frames);
        for (int i = 1; i < received.size(); ++i)
            QVERIFY2(received[i].receivedNs - received[i - 1].receivedNs >= delayMs * 1000000LL,
                     "a frame was written before the previous one was answered");
        QCOMPARE(m_progress, (QVector<int> {3, 2, 1, 0}));
        QCOMPARE(link->queue().size(), 0);
        QCOMPARE(link->sender()->acknowledged(), 4);
    }

    // Progress is reported in the thread that took the answer, after the
    // sender was released: a receiver that opens a modal dialog there (a
    // nested event loop) holds up neither the next frame nor its answer.
    void progressReceiverMayRunANestedLoop()
    {
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        bool nested = false;
        connect(link.get(), &DeviceLink::taskProgress, this, [&nested](int left) {
            if (left == 1 && !nested) {
                nested = true;
                QTest::qWait(1500);
            }
        });
        QVERIFY(link->start());
        link->enqueue(outputBlockWrite(1, 0x10));
        link->enqueue(outputBlockWrite(2, 0x20));
        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 10000);
        QVERIFY(nested);
        const QVector<simhid::LoggedFrame> received = simhid::frameLog();
        QCOMPARE(received.size(), 2);
        QVERIFY2(received[1].receivedNs - received[0].receivedNs < 1000000000LL,
                 "the second frame waited for the receiver of the first one's progress");
        QCOMPARE(log.count("timeout"), 0);
        QCOMPARE(m_progress, (QVector<int> {1, 0}));
        QCOMPARE(link->sender()->acknowledged(), 2);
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
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        const QByteArray frame = outputBlockWrite(2, 0x60);
        link->enqueue(frame);

        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 10000);
        QCOMPARE(loggedFrames(), (QVector<QByteArray> {frame, frame}));
        QCOMPARE(m_progress, (QVector<int> {1, 0}));
        const uint16_t gain = simhid::outputRecord(2).gain;
        QCOMPARE(gain, uint16_t(0x0260));
    }

    // A frame the device refuses every time is given up after ten refusals
    // and a second, whichever is later, as a time-out.
    void endlessRefusalsAreBounded()
    {
        simhid::rejectNextFrames(1000, outputChannel(4));
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        QElapsedTimer clock;
        clock.start();
        link->enqueue(outputBlockWrite(4, 0x10));
        link->enqueue(outputBlockWrite(5, 0x10));

        QTRY_COMPARE_WITH_TIMEOUT(log.count("timeout"), 1, 10000);
        QVERIFY(clock.elapsed() >= 990);
        QVERIFY(loggedFrames().size() >= MessageSendingThread::MaxRefusals);
        QTest::qWait(100);
        QCOMPARE(loggedFrames().count(outputBlockWrite(5, 0x10)), 0); // nothing is sent after giving up
        QCOMPARE(log.count("completed"), 0);
    }

    // The response time-out is timed on the monotonic clock to the
    // millisecond: an answer a little before it is an answer. "A little"
    // leaves a loaded machine time to hand the answer to the GUI thread.
    void timeOutIsPrecise_data()
    {
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<bool>("timedOut");
        QTest::newRow("at 2.7 s") << 2700 << false;
        QTest::newRow("never") << -1 << true;
    }

    void timeOutIsPrecise()
    {
        QFETCH(int, answerAfterMs);
        QFETCH(bool, timedOut);
        if (answerAfterMs < 0)
            simhid::dropNextAnswers(1, outputChannel(1));
        else
            simhid::delayNextAnswers(answerAfterMs, 1, outputChannel(1));
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        QCOMPARE(link->sender()->responseTimeout(), std::chrono::milliseconds(3000));
        QElapsedTimer clock;
        clock.start();
        link->enqueue(outputBlockWrite(1, 0x20));

        QTRY_COMPARE_WITH_TIMEOUT(log.count("timeout") + log.count("completed"), 1, 10000);
        QCOMPARE(log.count("timeout"), timedOut ? 1 : 0);
        if (timedOut) {
            QVERIFY2(clock.elapsed() >= 2990, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(link->queue().size(), 1);
        }
    }

    void repeatedWriteFailuresTimeOut()
    {
        simhid::failNextWrites(100);
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        link->enqueue(statusRead());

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
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        if (phase == "answer") {
            simhid::dropNextAnswers(1);
            for (int i = 0; i < 3; ++i)
                link->enqueue(statusRead());
            QVERIFY(simhid::waitForFrames(1, 5000));
        } else if (phase == "failure") {
            simhid::failNextWrites(1);
            link->enqueue(statusRead());
            QTRY_COMPARE_WITH_TIMEOUT(log.count("sendError"), 1, 5000);
        }

        QElapsedTimer clock;
        clock.start();
        link->sender()->stopWork();
        QVERIFY2(clock.elapsed() < 500, qPrintable(QString("stop took %1 ms").arg(clock.elapsed())));
        QVERIFY(link->sender()->isFinished());
        QCOMPARE(link->queue().size(), 0);

        QTest::qWait(50);
        if (phase == "answer")
            QCOMPARE(m_progress, QVector<int> {3});
        QCOMPARE(log.count("timeout"), 0);
    }

    // An answer with nothing in flight acknowledges nothing, least of all a
    // frame that is queued but not yet written: here the frame waits out a
    // failed write.
    void unaskedAnswerRemovesNothing()
    {
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        simhid::failNextWrites(1);
        const QByteArray frame = outputBlockWrite(5, 0x61);
        link->enqueue(frame);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("connect"), 2, 5000); // reopened after the failed write

        // The error response behind it tells at once when the acknowledgement has been taken in.
        QSignalSpy error(link.get(), &DeviceLink::errorResponse);
        simhid::injectFrame(Protocol::buildFrame(CorrectResponse, LiveUser, OutputData, ChannelId(5),
                                                 OutputLevelBlock, nullptr, 0));
        simhid::injectFrame(Protocol::buildFrame(ErrorResponse, LiveUser, OutputData, ChannelId(5),
                                                 OutputLevelBlock, nullptr, 0));
        QVERIFY(error.wait(5000));
        // Unless the retry went out meanwhile, the frame still waits; its
        // answer is taken in this thread only.
        if (simhid::frameLog().isEmpty())
            QCOMPARE(link->queue().size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 10000);
        QCOMPARE(loggedFrames(), QVector<QByteArray> {frame});
        QCOMPARE(log.count("correct"), 1); // its own answer only
    }

    // A write that fails in the middle of a long frame leaves the device
    // holding its first slices, which it would complete with the retry's.
    // Here it even acknowledges whatever completes them, and late: that
    // answer must not be taken for the retry's, nor for any later frame's.
    void retryAfterAPartialFrame()
    {
        output record = Records::factoryOutput(1);
        record.gain = 321;
        const QByteArray whole = outputRecordWrite(1, record);
        simhid::Fault lost;
        lost.kind = simhid::FaultKind::FailWrite;
        lost.frame = outputChannel(1);
        lost.index = 2;
        simhid::addFault(lost);
        simhid::Fault lenient;
        lenient.kind = simhid::FaultKind::Replace;
        lenient.frame = outputChannel(1);
        lenient.bytes = Protocol::buildFrame(CorrectResponse, LiveUser, OutputData, ChannelId(1), WholeRecord,
                                             nullptr, 0);
        simhid::addFault(lenient);
        simhid::delayNextAnswers(300, 1, outputChannel(1));

        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        QVector<QByteArray> later;
        for (uint8_t channel = 2; channel < 6; ++channel)
            later << outputBlockWrite(channel, uint8_t(0x30 + channel));
        link->enqueue(whole);
        for (const QByteArray &frame : later)
            link->enqueue(frame);

        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 15000);
        // When the link says done, the device has taken every frame, each
        // acknowledged after it arrived whole.
        const QVector<simhid::LoggedFrame> received = simhid::frameLog();
        QCOMPARE(loggedFrames().mid(loggedFrames().size() - 5), QVector<QByteArray>() << whole << later);
        for (int i = received.size() - 5; i < received.size(); ++i)
            QCOMPARE(uint8_t(received[i].answer.at(Protocol::FrameTypeOffset)), uint8_t(CorrectResponse));
        QCOMPARE(simhid::outputRecord(1).gain, uint16_t(321));
        for (uint8_t channel = 2; channel < 6; ++channel)
            QCOMPARE(simhid::outputRecord(channel).gain, uint16_t(0x0200 | (0x30 + channel)));
        QCOMPARE(link->sender()->acknowledged(), 5);
    }

    // The GUI thread never waits for a device call: while a write stalls in
    // the transport (an OUT endpoint that does not take the report), answers
    // arriving meanwhile are handled and the event loop keeps turning.
    void stalledWriteKeepsTheEventLoopTurning()
    {
        simhid::Fault stall;
        stall.kind = simhid::FaultKind::StallWrite;
        stall.frame = outputChannel(7);
        stall.index = 1;
        stall.ms = 1200;
        simhid::addFault(stall);
        auto link = makeLink();
        EventLog log;
        watch(*link, log);
        QVERIFY(link->start());
        link->enqueue(outputRecordWrite(7, Records::factoryOutput(7)));
        QTRY_VERIFY_WITH_TIMEOUT(simhid::faultsLeft() == 0, 5000); // the second slice is stalling now

        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            longestGap = qMax(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticker.start(10);
        // An answer nobody asked for comes in during the stall.
        simhid::injectFrame(Protocol::buildFrame(CorrectResponse, LiveUser, OutputData, ChannelId(7),
                                                 WholeRecord, nullptr, 0));
        QTRY_COMPARE_WITH_TIMEOUT(log.count("completed"), 1, 10000);
        QVERIFY(clock.elapsed() >= 800);
        QVERIFY2(longestGap < 300, qPrintable(QString("the event loop stood still for %1 ms").arg(longestGap)));
    }

    void answerWithoutFrameIsIgnored()
    {
        MessageQueue queue;
        UsbThread usb;
        MessageSendingThread sender(nullptr, &queue, &usb, 3);
        queue.enqueue(Message(statusRead()));
        sender.slot_CorrectResponse();
        sender.slot_ErrorResponse(ErrorResponse);
        sender.answer(1, MessageSendingThread::Answer::Correct);
        QCOMPARE(queue.size(), 1);
    }

    // Like the message model, the owner answers each idle pass with a
    // status read, queued from the sender's thread; the polls keep flowing
    // and are answered, the interval after each answer plus 50 ms and the
    // interval apart.
    void idlePassesPollStatus()
    {
        QCOMPARE(MessageSendingThread::IdlePause, std::chrono::milliseconds(50));
        auto link = makeLink();
        DeviceLink *raw = link.get();
        connect(raw, &DeviceLink::idlePass, raw, [raw] { raw->enqueue(statusRead()); }, Qt::DirectConnection);
        QVERIFY(link->start());
        QTRY_VERIFY_WITH_TIMEOUT(simhid::waitForFrames(5, 0), 10000);
        link->stop();
        const QVector<simhid::LoggedFrame> received = simhid::frameLog();
        for (int i = 0; i < received.size(); ++i) {
            QCOMPARE(received[i].frame, statusRead());
            if (i)
                QVERIFY(received[i].receivedNs - received[i - 1].receivedNs >= 69000000LL);
        }
    }

    // Against a device that takes its time to answer, the idle pause is
    // timed from the answer: each poll goes out the interval, 50 ms and the
    // interval after the answer to the one before.
    void idlePauseIsTimedFromTheAnswer_data()
    {
        QTest::addColumn<int>("answerMs");
        QTest::newRow("100 ms an answer") << 100;
        QTest::newRow("200 ms an answer") << 200;
    }

    void idlePauseIsTimedFromTheAnswer()
    {
        QFETCH(int, answerMs);
        simhid::delayNextAnswers(answerMs, 1000);
        auto link = makeLink();
        DeviceLink *raw = link.get();
        connect(raw, &DeviceLink::idlePass, raw, [raw] { raw->enqueue(statusRead()); }, Qt::DirectConnection);
        QVERIFY(link->start());
        QTRY_VERIFY_WITH_TIMEOUT(simhid::waitForFrames(5, 0), 10000);
        link->stop();
        const QVector<simhid::LoggedFrame> received = simhid::frameLog();
        for (int i = 1; i < received.size(); ++i) {
            const qint64 gapMs = (received[i].receivedNs - received[i - 1].receivedNs) / 1000000;
            QVERIFY2(gapMs >= answerMs + 69, qPrintable(QStringLiteral("poll %1: %2 ms after the one before").arg(i).arg(gapMs)));
        }
    }

    // Destruction waits for a loop that stopped itself and is still on its way out.
    void destroyedRightAfterStoppingItself()
    {
        MessageQueue queue;
        UsbThread usb;
        usb.m_vendorId = Protocol::VendorId;
        usb.m_productId = Protocol::ProductId;
        QVERIFY(usb.startWork()); // the loop is idle only with the device open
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
            auto link = makeLink();
            QVERIFY(link->start());
            for (uint8_t channel = 0; channel < 10; ++channel)
                link->enqueue(outputBlockWrite(channel, uint8_t(cycle)));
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
