#pragma once

#include "protocol.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct hid_device_;
typedef struct hid_device_ hid_device;

// Keeps the HID device open: polls it for 64-byte input reports, writes
// 65-byte output reports for the sender, notices a lost device and reopens
// it every 500 ms.
//
// Lock order: m_stateMutex before m_deviceMutex; nothing is emitted while
// m_deviceMutex is held. The locks are standard mutexes so that
// ThreadSanitizer sees every acquire and release (QMutex's contended path
// lives in the uninstrumented QtCore).
class UsbThread : public QThread
{
    Q_OBJECT

public:
    explicit UsbThread(QObject *parent = nullptr);
    ~UsbThread() override;

    bool OpenUsb();
    bool SendData(const uint8_t *data, int size);
    void startWork();
    void stopWork();
    void setState(int state);
    int state() const;

    uint16_t m_vendorId = 0;
    uint16_t m_productId = 0;

signals:
    void sig_DataReceived(QByteArray data);
    void sig_UsbConnect(QString dev_str);
    void sig_UsbDisconnect();
    void sig_UsbSendError();

protected:
    void run() override;

private:
    using Clock = std::chrono::steady_clock;

    enum class ReadResult { Report, Empty, Lost };
    ReadResult readReport(QByteArray *report);
    // Sleep up to `timeout`; stopWork ends them at once.
    void pause(Clock::duration timeout);
    void pauseAfterEmptyRead();
    void closeDevice();

    bool m_running = false;
    mutable std::mutex m_stateMutex;
    std::condition_variable m_wakeCondition; // stop, or a write whose answer is due
    Clock::time_point m_lastWrite;            // guarded by m_stateMutex, as is m_writeCount
    quint64 m_writeCount = 0;
    Clock::time_point m_lastReport;           // reader thread only
    std::mutex m_deviceMutex;
    unsigned char m_readBuffer[Protocol::ReportSize] = {};
    Clock::time_point m_lastCheck;
    hid_device *m_device = nullptr;
    int m_state = 1;
};
