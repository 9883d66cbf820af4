#include "usbThread.h"

#include "hidapiGlobal.h"
#include "linkLog.h"

#include <hidapi/hidapi.h>

#include <cstring>

namespace {

// How often a closed device is reopened and an idle one checked for loss.
constexpr std::chrono::milliseconds CheckInterval(500);
// Pauses after an empty read. The device only speaks to answer a frame, so
// the reader polls every millisecond while an answer is on its way (from a
// write until a report came, or the device is given up on) and while the
// reports of a longer answer follow each other, and slowly otherwise: on a
// virtual machine each wake-up costs enough that a steady 1 ms poll alone
// keeps several percent of a core busy.
constexpr std::chrono::milliseconds AnswerPoll(1);
constexpr std::chrono::milliseconds QuietPoll(50);
constexpr std::chrono::milliseconds AnswerWindow(1000);
constexpr std::chrono::milliseconds ReportGap(4);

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
    setState(1);
    closeDevice();

    QString product;
    QString serial;
    {
        std::lock_guard<std::mutex> stateLock(m_stateMutex);
        QString error;
        hid_device *device = HidapiGlobal::open(m_vendorId, m_productId, &error);
        if (!device) {
            qCDebug(lcLink) << "USB设备打开失败" << error;
            return false;
        }
        // hidapi calls on one handle race each other: everything done with
        // the new handle happens under the device lock before anyone may use it.
        std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
        hid_set_nonblocking(device, 1);
        product = readString(hid_get_product_string, device, StringLength);
        serial = readString(hid_get_serial_number_string, device, StringLength);
        // An open from the caller's thread may have raced the loop's reopen.
        if (m_device)
            hid_close(m_device);
        m_device = device;
        m_state = 0;
    }
    qCDebug(lcLink) << "USB设备打开成功";
    qCDebug(lcLink) << product;
    qCDebug(lcLink) << serial;
    emit sig_UsbConnect(product);
    return true;
}

bool UsbThread::SendData(const uint8_t *data, int size)
{
    qCDebug(lcLink) << "UsbThread::SendData in Thread:" << QThread::currentThreadId();
    if (state() != 0 || !data || size <= 0 || size > Protocol::ReportSize)
        return false;

    unsigned char report[Protocol::OutputReportSize] = {};
    std::memcpy(report + 1, data, size_t(size));
    int written;
    {
        std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
        if (!m_device)
            return false;
        written = hid_write(m_device, report, sizeof report);
    }
    if (written != -1) {
        {
            std::lock_guard<std::mutex> stateLock(m_stateMutex);
            m_lastWrite = Clock::now();
            ++m_writeCount;
        }
        m_wakeCondition.notify_all();
        return true;
    }
    setState(1);
    emit sig_UsbSendError();
    qCDebug(lcLink) << " emit sig_UsbSendError();";
    return false;
}

void UsbThread::startWork()
{
    if (state() == 1 && !OpenUsb())
        return;
    std::unique_lock<std::mutex> stateLock(m_stateMutex);
    if (m_running)
        return;
    // A loop told to stop from inside itself may still be on its way out.
    if (QThread::currentThread() != this) {
        stateLock.unlock();
        wait();
        stateLock.lock();
        if (m_running)
            return;
    }
    m_running = true;
    start(QThread::InheritPriority);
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
    if (QThread::currentThread() != this)
        wait();
    emit sig_UsbDisconnect();
    setState(1);
    closeDevice();
    qCDebug(lcLink) << "UsbThread 线程停止2";
}

void UsbThread::setState(int state)
{
    std::lock_guard<std::mutex> stateLock(m_stateMutex);
    m_state = state;
}

int UsbThread::state() const
{
    std::lock_guard<std::mutex> stateLock(m_stateMutex);
    return m_state;
}

void UsbThread::run()
{
    qCDebug(lcLink) << "UsbWorkerThread started.";
    qCDebug(lcLink) << "UsbThread::run in Thread:" << QThread::currentThreadId();
    for (;;) {
        int current;
        {
            std::unique_lock<std::mutex> stateLock(m_stateMutex);
            if (!m_running) {
                qCDebug(lcLink) << "UsbWorkerThread stopped.";
                return;
            }
            current = m_state;
        }

        if (current == 1) {
            const auto due = m_lastCheck + CheckInterval;
            if (Clock::now() < due) {
                pause(due - Clock::now());
                continue;
            }
            m_lastCheck = Clock::now();
            OpenUsb();
            continue;
        }
        if (current != 0) {
            pause(QuietPoll);
            continue;
        }

        QByteArray report;
        switch (readReport(&report)) {
        case ReadResult::Report:
            m_lastReport = Clock::now();
            emit sig_DataReceived(report);
            break;
        case ReadResult::Lost:
            setState(1);
            emit sig_UsbDisconnect();
            break;
        case ReadResult::Empty:
            pauseAfterEmptyRead();
            break;
        }
    }
}

// hidraw keeps the serial number cached, so after an unplug the probe still
// succeeds while every read returns -1: either counts as the loss. Both are
// looked at only once per CheckInterval of empty reads.
UsbThread::ReadResult UsbThread::readReport(QByteArray *report)
{
    std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
    if (!m_device)
        return ReadResult::Empty;
    const int read = hid_read(m_device, m_readBuffer, Protocol::ReportSize);
    if (read == Protocol::ReportSize) {
        *report = QByteArray(reinterpret_cast<const char *>(m_readBuffer), Protocol::ReportSize);
        return ReadResult::Report;
    }
    const auto now = Clock::now();
    if (now - m_lastCheck < CheckInterval)
        return ReadResult::Empty;
    m_lastCheck = now;
    wchar_t serial[ProbeLength] = {};
    const bool lost = read < 0 || hid_get_serial_number_string(m_device, serial, ProbeLength) != 0;
    return lost ? ReadResult::Lost : ReadResult::Empty;
}

void UsbThread::pause(Clock::duration timeout)
{
    std::unique_lock<std::mutex> stateLock(m_stateMutex);
    m_wakeCondition.wait_for(stateLock, timeout, [this] { return !m_running; });
}

// A write ends the pause at once: its answer is what comes next.
void UsbThread::pauseAfterEmptyRead()
{
    std::unique_lock<std::mutex> stateLock(m_stateMutex);
    const auto now = Clock::now();
    const bool answerDue = (m_lastWrite > m_lastReport && now - m_lastWrite < AnswerWindow)
        || now - m_lastReport < ReportGap;
    const quint64 writes = m_writeCount;
    m_wakeCondition.wait_for(stateLock, answerDue ? AnswerPoll : QuietPoll,
                             [&] { return !m_running || m_writeCount != writes; });
}

void UsbThread::closeDevice()
{
    std::lock_guard<std::mutex> deviceLock(m_deviceMutex);
    if (m_device)
        hid_close(m_device);
    m_device = nullptr;
}
