#pragma once

#include "messageQueue.h"
#include "protocol.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

class QTimer;
class UsbThread;

// Sends the head of the queue in 64-byte slices and waits until the device
// has answered it: a correct answer removes it, an error answer sends it
// again. Exactly one frame is in flight. While the queue is empty it asks
// its owner, on every idle pass, to poll the device status.
//
// Lock order: m_waitMutex, then the transport's device lock (in SendData),
// then the queue's lock. Standard mutexes, so that ThreadSanitizer sees them.
class MessageSendingThread : public QThread
{
    Q_OBJECT

public:
    MessageSendingThread(QObject *parent, MessageQueue *queue, UsbThread *usb, int timeoutSec);
    ~MessageSendingThread() override;

    void startWork();
    void stopWork();

    int m_intervalMs = 10;

signals:
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void Sig_SendLightData();
    void sig_SendTimeout();
    void sig_TimerStart();
    void sig_TimerStop();

public slots:
    void slot_CorrectResponse();
    void slot_ErrorResponse(FrameType frameType);
    void slot_ReadTimeout();

protected:
    void run() override;

private:
    enum class Answer { None, Correct, Error };

    bool keepRunning();
    bool writeFrame(const Message &message);
    void answer(Answer answer, const char *slotName);
    // Sleeps up to `timeout`; stopWork ends it at once.
    void pause(std::chrono::milliseconds timeout);

    bool m_running = false;
    std::mutex m_runMutex;

    // Guarded by m_waitMutex.
    bool m_stopRequested = false;
    bool m_inFlight = false;
    Answer m_answer = Answer::None;
    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;

    MessageQueue *m_queue;
    UsbThread *m_usbThread;
    QTimer *m_responseTimer;
    int m_timeoutSec;
    int m_failCount = 0;
};
