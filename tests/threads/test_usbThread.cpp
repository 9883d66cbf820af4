/*
 * Tests UsbThread against the simulated hidapi device. The tests cover starting and stopping,
 * refused sends, report order, how often the reader polls, unplug and replug, recovery from a
 * failed write, stopping from the loop's own thread, destruction and concurrent use. hid_open and
 * hid_read are wrapped so that every call is timestamped, which lets the tests measure reopen
 * spacing and polling rate. init resets the simulator before each test, and cleanup requires that
 * no hidapi misuse was recorded and that no handle is left open.
 */
#include "eventLog.h"
#include "protocol.h"
#include "simhid.h"
#include "usbThread.h"
#include "warningguard.h"

#include <hidapi/hidapi.h>

#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// One mutex guards both timestamp lists, because the wrappers append from the transport's thread
// while the test reads from its own.
std::mutex g_openMutex;
std::vector<Clock::time_point> g_openAttempts;
std::vector<Clock::time_point> g_reads;

// Returns a copy taken under the lock, so the caller can iterate while the reader goes on
// appending.
std::vector<Clock::time_point> openAttempts()
{
    std::lock_guard<std::mutex> lock(g_openMutex);
    return g_openAttempts;
}

void clearOpenAttempts()
{
    std::lock_guard<std::mutex> lock(g_openMutex);
    g_openAttempts.clear();
}

std::vector<Clock::time_point> reads()
{
    std::lock_guard<std::mutex> lock(g_openMutex);
    return g_reads;
}

void clearReads()
{
    std::lock_guard<std::mutex> lock(g_openMutex);
    g_reads.clear();
}

// A full-size report filled with one byte, so each fill value gives a distinct report that can be
// told apart on arrival.
QByteArray report(char fill)
{
    return QByteArray(Protocol::ReportSize, fill);
}

const QByteArray StatusRead = Protocol::buildFrame(ReadFrame, LiveUser, SystemData, SysLightData,
                                                   WholeRecord, nullptr, 0);

bool sendFrame(UsbThread &usb, const QByteArray &frame)
{
    return usb.SendData(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size());
}

}

extern "C" {
// With the linker's symbol wrapping, calls to hid_open land in __wrap_hid_open, which forwards to
// the real function through __real_hid_open.
hid_device *__real_hid_open(unsigned short vendorId, unsigned short productId, const wchar_t *serial);

hid_device *__wrap_hid_open(unsigned short vendorId, unsigned short productId, const wchar_t *serial)
{
    {
        std::lock_guard<std::mutex> lock(g_openMutex);
        // The time is stamped before the real call, so attempts that fail while the device is
        // unplugged are counted too.
        g_openAttempts.push_back(Clock::now());
    }
    return __real_hid_open(vendorId, productId, serial);
}

int __real_hid_read(hid_device *device, unsigned char *data, size_t length);

int __wrap_hid_read(hid_device *device, unsigned char *data, size_t length)
{
    {
        std::lock_guard<std::mutex> lock(g_openMutex);
        // Every read call is stamped, including those that return no data; that is what lets the
        // count measure polling rather than traffic.
        g_reads.push_back(Clock::now());
    }
    return __real_hid_read(device, data, length);
}
}

class TestUsbThread : public QObject
{
    Q_OBJECT

private:
    // Sets the simulator's ids so that opening finds the device, and logs connect, disconnect and
    // send-error signals under short names.
    void configure(UsbThread &usb, EventLog &log)
    {
        usb.m_vendorId = Protocol::VendorId;
        usb.m_productId = Protocol::ProductId;
        log.watch(&usb, &UsbThread::sig_UsbConnect, "connect");
        log.watch(&usb, &UsbThread::sig_UsbDisconnect, "disconnect");
        log.watch(&usb, &UsbThread::sig_UsbSendError, "sendError");
    }

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
    }

    void init()
    {
        simhid::reset();
        clearOpenAttempts();
    }

    void cleanup()
    {
        QVERIFY2(simhid::misuseCount() == 0, qPrintable(simhid::misuses().join('\n')));
        // Every test must leave the device closed, including tests that end with the transport
        // still running until its destructor.
        QCOMPARE(simhid::openHandleCount(), 0);
    }

    void absentDeviceStartsNothing()
    {
        simhid::unplug();
        UsbThread usb;
        EventLog log;
        configure(usb, log);

        // With no device present, the thread is not started, state stays 1 (closed), sending is
        // refused, and no signal is emitted.
        usb.startWork();
        QVERIFY(!usb.isRunning());
        QCOMPARE(usb.state(), 1);
        QVERIFY(!sendFrame(usb, StatusRead));
        usb.stopWork();
        // Delivers any queued signals before checking that the log is empty.
        QCoreApplication::processEvents();
        QCOMPARE(log.events, QStringList());
    }

    void startOpensOnceAndStopCloses()
    {
        simhid::setProductString("Simulated DSP");
        UsbThread usb;
        EventLog log;
        configure(usb, log);
        QStringList products;
        connect(&usb, &UsbThread::sig_UsbConnect, this, [&](const QString &name) { products << name; });

        usb.startWork();
        // A second start while running must not open a second handle or announce a second
        // connection.
        usb.startWork();
        QVERIFY(usb.isRunning());
        QCOMPARE(usb.state(), 0);
        QCOMPARE(products, QStringList{"Simulated DSP"});
        QCOMPARE(simhid::openHandleCount(), 1);

        usb.stopWork();
        QVERIFY(usb.isFinished());
        QCOMPARE(usb.state(), 1);
        QCOMPARE(log.events, (QStringList{"connect", "disconnect"}));
        // Stopping again after the loop has finished must not announce another disconnect.
        usb.stopWork();
        QCOMPARE(log.count("disconnect"), 1);
    }

    void sendDataRefusesBadArguments_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("size");
        // Each row is refused before anything reaches the device: a closed device, a null pointer,
        // a zero size and 65 bytes of data.
        QTest::newRow("device closed") << false << StatusRead << int(StatusRead.size());
        QTest::newRow("no data") << true << QByteArray() << 16;
        QTest::newRow("empty") << true << StatusRead << 0;
        QTest::newRow("more than a report") << true << QByteArray(65, 'x') << 65;
    }

    void sendDataRefusesBadArguments()
    {
        QFETCH(bool, open);
        QFETCH(QByteArray, data);
        QFETCH(int, size);
        UsbThread usb;
        EventLog log;
        configure(usb, log);
        if (open)
            QVERIFY(usb.OpenUsb());
        // A null QByteArray becomes a null pointer, so the "no data" row really passes nullptr.
        const auto *bytes = data.isNull() ? nullptr : reinterpret_cast<const uint8_t *>(data.constData());
        QVERIFY(!usb.SendData(bytes, size));
        QCoreApplication::processEvents();
        QCOMPARE(log.count("sendError"), 0);
        QVERIFY(simhid::frameLog().isEmpty());
    }

    void reportsArriveInOrder()
    {
        UsbThread usb;
        EventLog log;
        configure(usb, log);
        QVector<QByteArray> received;
        connect(&usb, &UsbThread::sig_DataReceived, this, [&](const QByteArray &data) { received << data; });
        usb.startWork();

        QVector<QByteArray> sent;
        // Twenty reports with fills 'a' to 't' must arrive in the order they were injected.
        for (char fill = 'a'; fill < 'a' + 20; ++fill) {
            sent << report(fill);
            simhid::injectReport(sent.last());
        }
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), sent.size(), 5000);
        QCOMPARE(received, sent);
    }

    // From a write until the whole answer (as its first report announces it)
    // has come the reader keeps polling; otherwise it wakes only for the
    // periodic check for a lost device. The answer is held back twice, before
    // its first report and after it: a resting reader reads a few times in
    // such a second, a polling one hundreds, so the counts tell the two apart
    // however loaded the machine is. How fast it polls is measured in
    // bench/link.
    void readerPollsOnlyWhileAnAnswerIsDue()
    {
        UsbThread usb;
        EventLog log;
        configure(usb, log);
        QVector<ReceivedReport> received;
        connect(&usb, &UsbThread::sig_ReportReceived, this, [&](const ReceivedReport &r) { received << r; });
        usb.startWork();
        QTest::qWait(100);

        // Counting starts after the 100 ms settle, so reads made while opening are left out; at
        // most six reads in 1.2 s means the reader is resting.
        clearReads();
        QTest::qWait(1200);
        QVERIFY2(reads().size() <= 6, qPrintable(QString("%1 reads while idle").arg(reads().size())));

        constexpr int HoldMs = 1000;
        // Delay holds the answer to OutputData frames back by HoldMs before its first report.
        // StallReport with index 1 holds the report after that by another HoldMs.
        simhid::Fault delayed;
        delayed.kind = simhid::FaultKind::Delay;
        delayed.frame.dataType = OutputData;
        delayed.ms = HoldMs;
        simhid::addFault(delayed);
        simhid::Fault stalled;
        stalled.kind = simhid::FaultKind::StallReport;
        stalled.frame.dataType = OutputData;
        stalled.index = 1;
        stalled.ms = HoldMs;
        simhid::addFault(stalled);
        const QByteArray read = Protocol::buildFrame(ReadFrame, LiveUser, OutputData, ChannelId(3), ReadMark,
                                                     nullptr, 0);
        clearReads();
        const Clock::time_point written = Clock::now();
        QVERIFY(sendFrame(usb, read));
        // The test waits for all five reports of the answer to the read.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 5, 10000);
        const std::vector<Clock::time_point> answerReads = reads();
        // Counts stamped reads strictly between two instants, using the copy taken after the
        // answer arrived.
        auto readsBetween = [&](Clock::time_point from, Clock::time_point to) {
            return std::count_if(answerReads.begin(), answerReads.end(),
                                 [&](const Clock::time_point &at) { return at > from && at < to; });
        };
        const Clock::time_point first = received.first().at;
        const Clock::time_point second = received.at(1).at;
        QVERIFY(first - written >= std::chrono::milliseconds(HoldMs));
        QVERIFY(second - written >= std::chrono::milliseconds(2 * HoldMs));
        const long beforeFirst = readsBetween(written, first);
        const long afterFirst = readsBetween(first, second);
        // At least 40 reads in each held second shows polling, where a resting reader manages
        // about five.
        QVERIFY2(beforeFirst >= 40, qPrintable(QString("%1 reads before the answer came").arg(beforeFirst)));
        QVERIFY2(afterFirst >= 40, qPrintable(QString("%1 reads between its reports").arg(afterFirst)));

        clearReads();
        QTest::qWait(1200);
        // Once the whole answer is in, the reader must fall back to its resting rate.
        QVERIFY2(reads().size() <= 6, qPrintable(QString("%1 reads after the answer").arg(reads().size())));
    }

    // hidraw keeps serving the cached serial number after an unplug, so the
    // loss must be seen through the failing reads.
    void unplugIsNoticedAndReplugReconnects()
    {
        UsbThread usb;
        EventLog log;
        configure(usb, log);
        usb.startWork();
        QCOMPARE(log.events, QStringList{"connect"});

        simhid::unplug();
        QTRY_COMPARE_WITH_TIMEOUT(log.count("disconnect"), 1, 5000);
        // After the loss, the device is closed but the loop keeps running, so it can try to
        // reopen.
        QCOMPARE(usb.state(), 1);
        QVERIFY(usb.isRunning());

        // Cleared after the disconnect, so only reopen attempts are measured.
        clearOpenAttempts();
        QTRY_VERIFY_WITH_TIMEOUT(openAttempts().size() >= 3, 10000);
        const auto attempts = openAttempts();
        for (size_t i = 1; i < attempts.size(); ++i)
            QVERIFY2(attempts[i] - attempts[i - 1] >= std::chrono::milliseconds(400), // 500, less scheduling delay
                     "reopen attempts closer than 500 ms");

        simhid::plug();
        QTRY_COMPARE_WITH_TIMEOUT(log.count("connect"), 2, 5000);
        QCOMPARE(usb.state(), 0);
        // After replug, sending works again and the frame reaches the device.
        QVERIFY(sendFrame(usb, StatusRead));
        QVERIFY(simhid::waitForFrames(1, 5000));
    }

    // A failed write closes the device like a failing read: the loss is
    // announced, whoever found it, and the loop reopens the device.
    void failedWriteAnnouncesTheLossAndReopens()
    {
        UsbThread usb;
        EventLog log;
        configure(usb, log);
        usb.startWork();
        // connection() is expected to grow by exactly one for each reopen.
        const quint64 first = usb.connection();

        simhid::failNextWrites(1);
        // The failing write returns false and closes the device before SendData returns, in the
        // calling thread.
        QVERIFY(!sendFrame(usb, StatusRead));
        QCOMPARE(usb.state(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("connect"), 2, 5000);
        // The loss is announced before the send error, and the loop then reopens once.
        QCOMPARE(log.events, (QStringList{"connect", "disconnect", "sendError", "connect"}));
        QCOMPARE(usb.connection(), first + 1);
        // The test retries until the reopen is complete, since sending may still be refused just
        // after the connect is logged.
        QTRY_VERIFY_WITH_TIMEOUT(sendFrame(usb, StatusRead), 5000);
        QVERIFY(simhid::waitForFrames(1, 5000));
        QCOMPARE(simhid::openHandleCount(), 1);
    }

    // The message model stops the link from a slot that may run in the
    // transport's own thread.
    void stopFromOwnThread()
    {
        UsbThread usb;
        EventLog log;
        configure(usb, log);
        // The direct connection makes stopWork run inside the transport's own thread, from its
        // report handler.
        connect(&usb, &UsbThread::sig_DataReceived, &usb, [&usb] { usb.stopWork(); }, Qt::DirectConnection);
        usb.startWork();

        simhid::injectReport(report('s'));
        QTRY_VERIFY_WITH_TIMEOUT(usb.isFinished(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(log.count("disconnect"), 1, 5000);
        QCOMPARE(usb.state(), 1);

        // A transport that stopped itself can be started again, and it announces a new connection.
        usb.startWork();
        QVERIFY(usb.isRunning());
        QCOMPARE(log.count("connect"), 2);
    }

    // The owner may let go of a transport that stopped itself while its loop
    // is still on the way out: destruction waits for the loop.
    void destroyedRightAfterStoppingItself()
    {
        auto usb = std::make_unique<UsbThread>();
        EventLog log;
        configure(*usb, log);
        QSemaphore stopped;
        UsbThread *raw = usb.get();
        connect(raw, &UsbThread::sig_DataReceived, raw, [raw, &stopped] {
            raw->stopWork();
            stopped.release();
            QThread::msleep(200); // widens the window in which the loop has not ended yet
        }, Qt::DirectConnection);
        usb->startWork();
        simhid::injectReport(report('s'));
        QVERIFY(stopped.tryAcquire(1, 5000));
        // The transport is destroyed while its loop may still be returning from the slot; the
        // destructor must wait for it and close the handle.
        usb.reset();
        QCOMPARE(simhid::openHandleCount(), 0);
    }

    // Writes from another thread, reports coming in and the loss check all
    // share the handle; the simulator records any call that overlaps another.
    void cyclesKeepHidapiUseClean()
    {
        for (int cycle = 0; cycle < 10; ++cycle) {
            simhid::clearFrameLog();
            auto usb = std::make_unique<UsbThread>();
            EventLog log;
            configure(*usb, log);
            usb->startWork();
            QVERIFY(usb->isRunning());
            std::atomic<bool> writing{true};
            // A second thread writes continuously while reports come in, so writes, reads and the
            // loss check all contend for the handle.
            std::thread writer([&] {
                while (writing)
                    sendFrame(*usb, StatusRead);
            });
            for (int i = 0; i < 5; ++i)
                simhid::injectReport(report(char('0' + i)));
            QVERIFY(simhid::waitForFrames(5, 5000));
            // Odd cycles stop explicitly, while even cycles leave stopping to the destructor with
            // the writer still running.
            if (cycle % 2)
                usb->stopWork();
            // The writer is joined before the transport is destroyed, because it refers to *usb.
            writing = false;
            writer.join();
            usb.reset();
        }
        // Across all ten transports, hidapi is initialised once and never shut down.
        QCOMPARE(simhid::initCount(), 1);
        QCOMPARE(simhid::exitCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUsbThread)
#include "test_usbThread.moc"
