#include "messageSendingThread.h"

#include "linkLog.h"
#include "usbThread.h"

#include <QTimer>

namespace {

constexpr std::chrono::milliseconds IdlePause(50);
constexpr std::chrono::milliseconds FailurePause(1000);
constexpr int MaxFailedWrites = 3;

}

MessageSendingThread::MessageSendingThread(QObject *parent, MessageQueue *queue, UsbThread *usb,
                                           int timeoutSec)
    : QThread(parent)
    , m_queue(queue)
    , m_usbThread(usb)
    , m_responseTimer(new QTimer(this))
    , m_timeoutSec(timeoutSec)
{
    m_responseTimer->setSingleShot(true);
    connect(m_responseTimer, &QTimer::timeout, this, &MessageSendingThread::slot_ReadTimeout);
    // The timer lives in this object's thread; the loop reaches it through
    // queued signals. A start still queued when the link stops is dropped.
    connect(this, &MessageSendingThread::sig_TimerStart, this, [this] {
        if (keepRunning())
            m_responseTimer->start(m_timeoutSec * 1000);
    }, Qt::QueuedConnection);
    connect(this, &MessageSendingThread::sig_TimerStop, this, [this] {
        if (m_responseTimer && m_responseTimer->isActive()) {
            m_responseTimer->stop();
            qCDebug(lcLink) << "Timer stopped!";
        }
    }, Qt::QueuedConnection);
}

MessageSendingThread::~MessageSendingThread()
{
    stopWork();
    // A loop stopped from inside itself may still be on its way out.
    if (QThread::currentThread() != this)
        wait();
    delete m_responseTimer;
    m_responseTimer = nullptr;
    qCDebug(lcLink) << "~MessageSendingThread()";
}

void MessageSendingThread::startWork()
{
    std::unique_lock<std::mutex> runLock(m_runMutex);
    if (m_running)
        return;
    // A loop told to stop from inside itself may still be on its way out.
    if (QThread::currentThread() != this) {
        runLock.unlock();
        wait();
        runLock.lock();
        if (m_running)
            return;
    }
    {
        std::lock_guard<std::mutex> waitLock(m_waitMutex);
        m_stopRequested = false;
        m_inFlight = false;
        m_answer = Answer::None;
    }
    m_running = true;
    start(QThread::InheritPriority);
}

void MessageSendingThread::stopWork()
{
    {
        std::lock_guard<std::mutex> runLock(m_runMutex);
        if (!m_running)
            return;
        m_running = false;
    }
    {
        std::lock_guard<std::mutex> waitLock(m_waitMutex);
        m_stopRequested = true;
        m_waitCondition.notify_all();
    }
    quit();
    if (QThread::currentThread() != this)
        wait();
    m_queue->clear();
    if (m_responseTimer) {
        if (m_responseTimer->thread() == QThread::currentThread())
            m_responseTimer->stop();
        else
            QMetaObject::invokeMethod(m_responseTimer, "stop", Qt::QueuedConnection);
    }
    qCDebug(lcLink) << "MessageSendingThread 线程停止";
}

void MessageSendingThread::slot_CorrectResponse()
{
    answer(Answer::Correct, "MessageSendingThread::slot_CorrectResponse in Thread:");
}

void MessageSendingThread::slot_ErrorResponse(FrameType frameType)
{
    Q_UNUSED(frameType)
    answer(Answer::Error, "MessageSendingThread::slot_ErrorResponse in Thread:");
}

void MessageSendingThread::slot_ReadTimeout()
{
    qCDebug(lcLink) << "MessageSendingThread 发送超时";
    {
        std::lock_guard<std::mutex> waitLock(m_waitMutex);
        // A timer started for a frame that has been answered meanwhile.
        if (!m_inFlight)
            return;
    }
    emit sig_SendTimeout();
}

void MessageSendingThread::run()
{
    qCDebug(lcLink) << "MessageSendingThread::run in Thread:" << QThread::currentThreadId();
    for (;;) {
        if (!keepRunning()) {
            qCDebug(lcLink) << "SendingWorkerThread stopped.";
            return;
        }

        const Message message = m_queue->head();
        if (message.isNull()) {
            emit Sig_SendLightData();
            pause(IdlePause + std::chrono::milliseconds(m_intervalMs));
            continue;
        }

        if (m_failCount > MaxFailedWrites) {
            m_failCount = 0;
            emit sig_SendTimeout();
        }
        qCDebug(lcLink) << "开始发送";
        emit sig_TimerStart();

        // Held from the first slice until the wait, so that an answer cannot
        // be taken before the frame is out; answer() blocks until then.
        std::unique_lock<std::mutex> waitLock(m_waitMutex);
        if (m_stopRequested)
            continue;
        m_inFlight = true;
        m_answer = Answer::None;
        if (!writeFrame(message)) {
            m_inFlight = false;
            waitLock.unlock();
            ++m_failCount;
            qCDebug(lcLink) << "发送失败";
            pause(FailurePause);
            continue;
        }
        qCDebug(lcLink) << "发送成功";
        m_failCount = 0;
        m_waitCondition.wait(waitLock, [this] { return m_answer != Answer::None || m_stopRequested; });
        const Answer answer = m_answer;
        m_inFlight = false;
        m_answer = Answer::None;
        waitLock.unlock();

        if (answer == Answer::Correct)
            m_queue->removeHeadIf(message);
        emit sig_TimerStop();
        const int size = m_queue->size();
        emit sig_TaskProgress(size);
        qCDebug(lcLink) << "m_queue.size=" << size;
        if (size == 0)
            emit sig_MissionCompleted();
        pause(std::chrono::milliseconds(m_intervalMs));
    }
}

bool MessageSendingThread::keepRunning()
{
    std::lock_guard<std::mutex> runLock(m_runMutex);
    return m_running;
}

bool MessageSendingThread::writeFrame(const Message &message)
{
    const uint8_t *data = message.data();
    int remaining = message.size();
    while (remaining > Protocol::ReportSize) {
        if (!m_usbThread->SendData(data, Protocol::ReportSize))
            return false;
        data += Protocol::ReportSize;
        remaining -= Protocol::ReportSize;
    }
    return m_usbThread->SendData(data, remaining);
}

// Only the frame in flight can be answered: an answer that comes while
// nothing is in flight, or a second one for the same frame, is dropped so
// that it can never remove a frame that was not sent.
void MessageSendingThread::answer(Answer answer, const char *slotName)
{
    qCDebug(lcLink) << slotName << QThread::currentThreadId();
    std::lock_guard<std::mutex> waitLock(m_waitMutex);
    if (!m_inFlight || m_answer != Answer::None) {
        qCDebug(lcLink) << "无发送中的帧, 回应已忽略";
        return;
    }
    m_answer = answer;
    m_waitCondition.notify_all();
}

void MessageSendingThread::pause(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> waitLock(m_waitMutex);
    m_waitCondition.wait_for(waitLock, timeout, [this] { return m_stopRequested; });
}
