#pragma once

#include "protocol.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct hid_device_;
typedef struct hid_device_ hid_device;

// One input report as the transport read it: `writes` is how many output
// reports had been written when it was read, so that a receiver can tell an
// answer to the frame just written from a report that was waiting before it.
struct ReceivedReport {
    QByteArray bytes;
    quint64 writes = 0;
    std::chrono::steady_clock::time_point at;
};

Q_DECLARE_METATYPE(ReceivedReport)

// Keeps the HID device open: polls it for 64-byte input reports, writes
// 65-byte output reports for the sender, notices a lost device and reopens
// it every 500 ms. From a write until the whole answer has been read the
// reader polls every quarter millisecond; otherwise it sleeps until the next
// write or the next check for a lost device.
//
// Lock order: m_openMutex, (the sender's m_answerMutex,) m_stateMutex,
// m_deviceMutex; nothing is emitted while m_stateMutex or m_deviceMutex is
// held, and no lock that another thread's device call holds is ever needed
// to read the state. Standard mutexes, so that ThreadSanitizer sees every
// acquire and release.
class UsbThread : public QThread
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    // Answers that have not come this long after a write are not polled for.
    static constexpr std::chrono::seconds AnswerWindow {11};

    explicit UsbThread(QObject *parent = nullptr);
    ~UsbThread() override;

    enum class WriteResult { Written, Closed, Failed };

    bool OpenUsb();
    bool SendData(const uint8_t *data, int size);
    // SendData, telling a device that is not open (nothing was tried) from
    // a write that failed. A write that went out gives the connection it
    // went out on. A failed write leaves the device closed and announces its
    // loss (sig_UsbDisconnect, then sig_UsbSendError), as a failing read does.
    WriteResult write(const uint8_t *data, int size, quint64 *connection = nullptr);
    // True when the loop runs, now or from before; false when the device
    // could not be opened, and then nothing runs.
    bool startWork();
    void stopWork();
    void setState(int state);
    int state() const;
    // Whether the last open failed because this user may not open the device.
    bool accessDenied() const { return m_accessDenied.load(); }
    quint64 writeCount() const;
    // Counts the opens: a report written on one connection is never answered on the next.
    quint64 connection() const { return m_connection.load(); }
    // Whether a whole frame was read after output report number `write`
    // went out (writeCount() once it had) and is still taken for its answer:
    // the owner's thread has yet to classify it.
    bool answerReadSince(quint64 write) const;
    // The whole frame read after the last write was not its answer: the
    // reader goes on at the answer's pace instead of resting.
    void awaitAnswer();

    uint16_t m_vendorId = 0;
    uint16_t m_productId = 0;

signals:
    void sig_DataReceived(QByteArray data);
    void sig_ReportReceived(ReceivedReport report); // the same report, with when it was read
    void sig_UsbConnect(QString dev_str);
    void sig_UsbDisconnect();
    void sig_UsbSendError();

protected:
    void run() override;

private:
    enum class ReadResult { Report, Empty, Lost };
    ReadResult readReport(ReceivedReport *report, bool probe); // m_deviceMutex held
    void handOn(const ReceivedReport &report);
    void announceLoss();
    bool trackAnswer(const ReceivedReport &report);
    // Sleep up to `timeout`; stopWork ends them at once.
    void pause(Clock::duration timeout);
    // After an empty read or a whole answer: short while an answer is due.
    void pauseUntilDue();
    void expectAnswer(); // m_stateMutex held
    void closeDevice();

    bool m_running = false;
    std::atomic<int> m_state {1};
    std::atomic<bool> m_accessDenied {false};
    std::mutex m_openMutex;
    mutable std::mutex m_stateMutex;
    std::condition_variable m_wakeCondition; // stop, or a write whose answer is due

    // The answer to the last write, guarded by m_stateMutex: due from the
    // write until its first report and the reports that report announces
    // have been read.
    bool m_answerDue = false;
    bool m_answerStarted = false;
    int m_answerReportsLeft = 0;
    quint64 m_answeredWrite = 0; // the write whose whole answer was read last; 0 once disowned
    Clock::time_point m_lastWrite;
    quint64 m_writeStarts = 0;

    std::mutex m_deviceMutex;
    std::atomic<quint64> m_writes {0}; // changed under m_deviceMutex
    std::atomic<quint64> m_connection {0}; // changed under m_deviceMutex
    unsigned char m_readBuffer[Protocol::ReportSize] = {};
    Clock::time_point m_lastCheck;     // reader thread only
    hid_device *m_device = nullptr;
};
