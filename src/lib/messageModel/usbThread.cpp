#include "usbThread.h"

#include "hidapiGlobal.h"
#include "linkLog.h"
#include "workerThread.h"

#include <hidapi/hidapi.h>

#include <cstring>

namespace {

// How often a closed device is reopened and an idle one checked for loss.
constexpr std::chrono::milliseconds CheckInterval(500);
// The reader's pace while an answer is on its way.
constexpr std::chrono::microseconds AnswerPoll(250);
// Reports waiting when a frame is about to go out; more than the kernel keeps.
constexpr int MaxStaleReports = 64;

constexpr int StringLength = 64;
constexpr int ProbeLength = 16;

QString readString(int (*get)(hid_device *, wchar_t *, size_t), hid_device *device, int length)
{
    wchar_t text[StringLength + 1] = {};
    if (get(device, text, size_t(length)) != 0)
        return QString();
    text[StringLength] = 0;
    return QString::fromWCharArray(text);
}

}

UsbThread::UsbThread(QObject *parent)
    : QThread(parent)
    , m_lastCheck(Clock::now())
{
    qRegisterMetaType<ReceivedReport>("ReceivedReport");
}

UsbThread::~UsbThread()
{
    stopWork();
    // A loop stopped from inside itself may still be on its way out.
    if (QThread::currentThread() != this)
        wait();
    closeDevice();
    qCDebug(lcLink) << "~UsbThread()";
}

bool UsbThread::OpenUsb()
{
    std::lock_guard<std::mutex> openLock(m_openMutex);
    setState(1);
    closeDevice();

    QString error;
    bool denied = false;
    hid_device *device = HidapiGlobal::open(m_vendorId, m_productId, &error, &denied);
    m_accessDenied = denied;
    if (!device) {
        qCDebug(lcLink) << "USB设备打开失败" << error;
        return false;
    }
    QString product;
    QString serial;
    {
        // hidapi calls on one handle race each other: everything done with
        // the new handle happens under the device lock before anyone may use it.
        std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
        hid_set_nonblocking(device, 1);
        product = readString(hid_get_product_string, device, StringLength);
        serial = readString(hid_get_serial_number_string, device, StringLength);
        if (m_device)
            hid_close(m_device);
        m_device = device;
        ++m_connection;
    }
    setState(0);
    qCDebug(lcLink) << "USB设备打开成功";
    qCDebug(lcLink) << product;
    qCDebug(lcLink) << serial;
    emit sig_UsbConnect(product);
    return true;
}

// Reports still waiting when a frame goes out were sent before it, so they
// are read (and handed on, marked as older than this write) first.
bool UsbThread::SendData(const uint8_t *data, int size)
{
    return write(data, size) == WriteResult::Written;
}

UsbThread::WriteResult UsbThread::write(const uint8_t *data, int size, quint64 *connection)
{
    qCDebug(lcLink) << "UsbThread::SendData in Thread:" << QThread::currentThreadId();
    if (!data || size <= 0 || size > Protocol::ReportSize)
        return WriteResult::Failed;
    if (state() != 0)
        return WriteResult::Closed;

    unsigned char report[Protocol::OutputReportSize] = {};
    std::memcpy(report + 1, data, size_t(size));
    std::vector<ReceivedReport> stale;
    ReadResult read = ReadResult::Empty;
    {
        std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
        if (!m_device)
            return WriteResult::Closed;
        ReceivedReport waiting;
        while (int(stale.size()) < MaxStaleReports && (read = readReport(&waiting, false)) == ReadResult::Report)
            stale.push_back(waiting);
    }
    for (const ReceivedReport &r : stale)
        handOn(r);
    // The reader rests once an answer is whole, so a device lost since then
    // may be found here first.
    if (read == ReadResult::Lost) {
        announceLoss();
        return WriteResult::Closed;
    }
    {
        std::lock_guard<std::mutex> stateLock(m_stateMutex);
        expectAnswer();
        m_lastWrite = Clock::now();
        ++m_writeStarts;
    }
    int written;
    {
        std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
        if (!m_device)
            return WriteResult::Closed;
        written = hid_write(m_device, report, sizeof report);
        if (written != -1)
            ++m_writes;
        if (connection)
            *connection = m_connection.load();
    }
    m_wakeCondition.notify_all();
    if (written != -1)
        return WriteResult::Written;
    // The device is closed from here on and reopened by the loop: told as
    // lost, so that a window stops showing it and a waiting sender knows.
    announceLoss();
    emit sig_UsbSendError();
    qCDebug(lcLink) << " emit sig_UsbSendError();";
    return WriteResult::Failed;
}

bool UsbThread::startWork()
{
    {
        // A loop that runs reopens a lost device itself.
        std::lock_guard<std::mutex> stateLock(m_stateMutex);
        if (m_running)
            return true;
    }
    if (state() == 1 && !OpenUsb())
        return false;
    std::unique_lock<std::mutex> stateLock(m_stateMutex);
    if (!mayStartWorker(this, stateLock, m_running))
        return true;
    m_running = true;
    start(QThread::InheritPriority);
    return true;
}

void UsbThread::stopWork()
{
    qCDebug(lcLink) << "UsbThread::stopWork()";
    {
        std::lock_guard<std::mutex> stateLock(m_stateMutex);
        if (!m_running)
            return;
        m_running = false;
        m_wakeCondition.notify_all();
    }
    quit();
    if (QThread::currentThread() != this) {
        wait();
        // QThread::wait synchronises inside QtCore, out of ThreadSanitizer's
        // sight; taking the lock the loop released last shows it the loop's end.
        std::lock_guard<std::mutex> stateLock(m_stateMutex);
    }
    emit sig_UsbDisconnect();
    setState(1);
    closeDevice();
    qCDebug(lcLink) << "UsbThread 线程停止2";
}

void UsbThread::setState(int state)
{
    m_state.store(state);
}

int UsbThread::state() const
{
    return m_state.load();
}

quint64 UsbThread::writeCount() const
{
    return m_writes.load();
}

bool UsbThread::answerReadSince(quint64 write) const
{
    std::lock_guard<std::mutex> stateLock(m_stateMutex);
    return write > 0 && m_answeredWrite >= write;
}

void UsbThread::run()
{
    qCDebug(lcLink) << "UsbWorkerThread started.";
    qCDebug(lcLink) << "UsbThread::run in Thread:" << QThread::currentThreadId();
    for (;;) {
        {
            std::lock_guard<std::mutex> stateLock(m_stateMutex);
            if (!m_running) {
                qCDebug(lcLink) << "UsbWorkerThread stopped.";
                return;
            }
        }

        if (state() != 0) {
            const auto due = m_lastCheck + CheckInterval;
            if (Clock::now() < due) {
                pause(due - Clock::now());
                continue;
            }
            m_lastCheck = Clock::now();
            OpenUsb();
            continue;
        }

        ReceivedReport report;
        ReadResult result;
        {
            std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
            result = readReport(&report, true);
        }
        switch (result) {
        case ReadResult::Report: {
            const bool answerRead = trackAnswer(report);
            handOn(report);
            // Nothing more is due until the next write: no read to find that out.
            if (answerRead)
                pauseUntilDue();
            break;
        }
        case ReadResult::Lost:
            announceLoss();
            break;
        case ReadResult::Empty:
            pauseUntilDue();
            break;
        }
    }
}

// A failing read means the device is gone (hidraw fails every read after an
// unplug). An empty one is followed, once per CheckInterval, by a probe;
// hidraw keeps the serial number cached, so the probe alone would not see
// an unplug.
UsbThread::ReadResult UsbThread::readReport(ReceivedReport *report, bool probe)
{
    if (!m_device)
        return ReadResult::Empty;
    const int read = hid_read(m_device, m_readBuffer, Protocol::ReportSize);
    if (read == Protocol::ReportSize) {
        *report = {QByteArray(reinterpret_cast<const char *>(m_readBuffer), Protocol::ReportSize), m_writes.load(),
                   Clock::now()};
        return ReadResult::Report;
    }
    if (read < 0)
        return ReadResult::Lost;
    const auto now = Clock::now();
    if (!probe || now - m_lastCheck < CheckInterval)
        return ReadResult::Empty;
    m_lastCheck = now;
    wchar_t serial[ProbeLength] = {};
    return hid_get_serial_number_string(m_device, serial, ProbeLength) != 0 ? ReadResult::Lost : ReadResult::Empty;
}

// Both threads may find the loss; it is announced once.
void UsbThread::announceLoss()
{
    int open = 0;
    if (m_state.compare_exchange_strong(open, 1))
        emit sig_UsbDisconnect();
}

void UsbThread::handOn(const ReceivedReport &report)
{
    emit sig_DataReceived(report.bytes);
    emit sig_ReportReceived(report);
}

// The first report of an answer says how many follow it. True when this
// report ended the answer.
bool UsbThread::trackAnswer(const ReceivedReport &report)
{
    const std::optional<Protocol::Header> header = Protocol::parseHeader(report.bytes);
    std::lock_guard<std::mutex> stateLock(m_stateMutex);
    if (header) {
        m_answerStarted = true;
        m_answerReportsLeft = Protocol::reportCount(header->length) - 1;
    } else if (m_answerReportsLeft > 0) {
        --m_answerReportsLeft;
    }
    if (!m_answerDue || !m_answerStarted || m_answerReportsLeft > 0)
        return false;
    m_answerDue = false;
    m_answeredWrite = report.writes;
    return true;
}

void UsbThread::pause(Clock::duration timeout)
{
    std::unique_lock<std::mutex> stateLock(m_stateMutex);
    m_wakeCondition.wait_for(stateLock, timeout, [this] { return !m_running; });
}

// A write, or an answer due again, ends the pause at once: it is what comes next.
void UsbThread::pauseUntilDue()
{
    std::unique_lock<std::mutex> stateLock(m_stateMutex);
    const bool answerDue = m_answerDue && Clock::now() - m_lastWrite < AnswerWindow;
    const bool awaited = m_answerDue;
    const quint64 writes = m_writeStarts;
    m_wakeCondition.wait_for(stateLock, answerDue ? Clock::duration(AnswerPoll) : Clock::duration(CheckInterval),
                             [&] { return !m_running || m_writeStarts != writes || (!awaited && m_answerDue); });
}

void UsbThread::awaitAnswer()
{
    {
        std::lock_guard<std::mutex> stateLock(m_stateMutex);
        m_answeredWrite = 0;
        if (m_answerDue)
            return;
        expectAnswer();
    }
    m_wakeCondition.notify_all();
}

void UsbThread::expectAnswer()
{
    m_answerDue = true;
    m_answerStarted = false;
    m_answerReportsLeft = 0;
}

void UsbThread::closeDevice()
{
    std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
    if (m_device)
        hid_close(m_device);
    m_device = nullptr;
}
