#include "messageSendingThread.h"

#include "linkLog.h"
#include "usbThread.h"
#include "workerThread.h"

#include <algorithm>

MessageSendingThread::MessageSendingThread(QObject *parent, MessageQueue *queue, UsbThread *usb,
                                           int timeoutSec)
    : QThread(parent)
    , m_timeout(std::chrono::seconds(timeoutSec))
    , m_queue(queue)
    , m_usbThread(usb)
{
    // In the transport's thread: a lost or reopened device wakes the loop at once.
    connect(usb, &UsbThread::sig_UsbConnect, this, &MessageSendingThread::transportChanged, Qt::DirectConnection);
    connect(usb, &UsbThread::sig_UsbDisconnect, this, &MessageSendingThread::transportChanged,
            Qt::DirectConnection);
}

MessageSendingThread::~MessageSendingThread()
{
    stopWork();
    // A loop stopped from inside itself may still be on its way out.
    if (QThread::currentThread() != this)
        wait();
    qCDebug(lcLink) << "~MessageSendingThread()";
}

void MessageSendingThread::startWork()
{
    std::unique_lock<std::mutex> runLock(m_runMutex);
    if (!mayStartWorker(this, runLock, m_running))
        return;
    {
        std::lock_guard<std::mutex> answerLock(m_answerMutex);
        m_stopRequested = false;
        m_inFlight = InFlight();
        m_answer = Answer::None;
        m_idleAfterAnswer = false;
    }
    m_acknowledged = 0;
    m_failCount = 0;
    m_refused = Message();
    m_partialFrame = Message();
    m_partialSlices = 0;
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
        std::lock_guard<std::mutex> answerLock(m_answerMutex);
        m_stopRequested = true;
    }
    m_waitCondition.notify_all();
    quit();
    if (QThread::currentThread() != this) {
        wait();
        // QThread::wait synchronises inside QtCore, out of ThreadSanitizer's
        // sight; taking the lock the loop released last shows it the loop's end.
        std::lock_guard<std::mutex> runLock(m_runMutex);
    }
    {
        std::lock_guard<std::mutex> answerLock(m_answerMutex);
        m_inFlight = InFlight();
    }
    m_queue->clear();
    qCDebug(lcLink) << "MessageSendingThread 线程停止";
}

std::chrono::milliseconds MessageSendingThread::responseTimeout() const
{
    std::lock_guard<std::mutex> answerLock(m_answerMutex);
    return m_timeout;
}

void MessageSendingThread::setResponseTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard<std::mutex> answerLock(m_answerMutex);
    m_timeout = timeout;
}

void MessageSendingThread::setResendAfterLoss(bool resend)
{
    std::lock_guard<std::mutex> answerLock(m_answerMutex);
    m_resendAfterLoss = resend;
}

MessageSendingThread::InFlight MessageSendingThread::inFlight() const
{
    std::lock_guard<std::mutex> answerLock(m_answerMutex);
    return m_inFlight;
}

// The answering thread takes the answered frame off the queue and tells the
// owner, so that an answer costs the owner's thread no second wake-up.
void MessageSendingThread::answer(quint64 number, Answer answer)
{
    int remaining = -1;
    bool wake;
    {
        std::lock_guard<std::mutex> answerLock(m_answerMutex);
        // Only the frame in flight can be answered, and only once: anything
        // else could remove a frame the device has not answered.
        if (m_inFlight.number == 0 || number != m_inFlight.number || m_answer != Answer::None) {
            qCDebug(lcLink) << "无发送中的帧, 回应已忽略";
            return;
        }
        m_answer = answer;
        m_answeredAt = Clock::now();
        if (answer != Answer::Resend && !m_inFlight.rest) {
            if (answer == Answer::Correct && m_queue->removeHeadIf(m_inFlight.message))
                ++m_acknowledged;
            remaining = m_queue->size();
            m_idleAfterAnswer = remaining == 0;
        }
        wake = !(m_restingUntilIdle && m_idleAfterAnswer);
    }
    // Woken first: a receiver may run a nested event loop.
    if (wake)
        m_waitCondition.notify_all();
    if (remaining < 0)
        return;
    reportProgress(remaining);
}

int MessageSendingThread::acknowledged() const
{
    return m_acknowledged.load();
}

void MessageSendingThread::slot_CorrectResponse()
{
    qCDebug(lcLink) << "MessageSendingThread::slot_CorrectResponse in Thread:" << QThread::currentThreadId();
    answer(inFlight().number, Answer::Correct);
}

void MessageSendingThread::slot_ErrorResponse(FrameType frameType)
{
    Q_UNUSED(frameType)
    qCDebug(lcLink) << "MessageSendingThread::slot_ErrorResponse in Thread:" << QThread::currentThreadId();
    answer(inFlight().number, Answer::Error);
}

void MessageSendingThread::slot_ReadTimeout()
{
    qCDebug(lcLink) << "MessageSendingThread 发送超时";
    emit sig_SendTimeout();
}

void MessageSendingThread::transportChanged()
{
    {
        std::lock_guard<std::mutex> answerLock(m_answerMutex);
    }
    m_waitCondition.notify_all();
}

void MessageSendingThread::run()
{
    qCDebug(lcLink) << "MessageSendingThread::run in Thread:" << QThread::currentThreadId();
    for (;;) {
        if (!keepRunning()) {
            qCDebug(lcLink) << "SendingWorkerThread stopped.";
            return;
        }
        if (m_failCount > MaxFailedWrites) {
            m_failCount = 0;
            emit sig_SendTimeout();
            haltUntilStopped();
            continue;
        }
        const Transport transport = waitForTransport();
        if (transport == Transport::StillClosed) {
            ++m_failCount;
            qCDebug(lcLink) << "发送失败";
            continue;
        }
        if (transport == Transport::Stopped)
            continue;

        const Message message = m_queue->head();
        if (message.isNull()) {
            idlePass(std::chrono::milliseconds(0));
            continue;
        }
        if (m_partialSlices > 0) {
            completePartialFrame();
            continue;
        }
        qCDebug(lcLink) << "开始发送";
        const int slices = int(Protocol::frameSlices(message.bytes()).size());
        bool lost = false;
        const int written = writeSlices(message, 0, &lost);
        if (written < slices) {
            // The device may hold the slices that went out, and would take
            // the retry's first slices as their continuation.
            m_partialFrame = message;
            m_partialSlices = written;
            if (lost)
                lostWhileWriting();
            else
                writeFailed();
            continue;
        }
        qCDebug(lcLink) << "发送成功";
        m_failCount = 0;

        Answer answer;
        Wait waited;
        bool idleAfterAnswer;
        Clock::time_point answeredAt;
        // A fast answer's poll is due by then: the loop wakes once for both.
        const Clock::time_point idleAt = Clock::now() + idlePassAfterAnswer() + FastAnswer;
        {
            std::unique_lock<std::mutex> answerLock(m_answerMutex);
            waited = waitForAnswer(answerLock, idleAt);
            answer = m_answer;
            answeredAt = m_answeredAt;
            idleAfterAnswer = m_idleAfterAnswer;
            m_answer = Answer::None;
            m_idleAfterAnswer = false;
            m_inFlight = InFlight();
        }
        if (waited == Wait::TimedOut) {
            slot_ReadTimeout();
            haltUntilStopped();
            continue;
        }
        if (waited == Wait::Lost) {
            qCDebug(lcLink) << "设备丢失, 回应已不会到来";
            // Sent again once the transport has the device back, where a
            // second copy does no harm.
            if (!resendsAfterLoss()) {
                emit sig_AnswerLost();
                haltUntilStopped();
            }
            continue;
        }
        if (answer == Answer::Resend)
            continue;
        if (answer == Answer::None) {
            // Stopped while waiting.
            reportProgress(m_queue->size());
            continue;
        }
        if (answer == Answer::Correct) {
            m_refused = Message();
        } else if (refusedTooOften(message)) {
            qCWarning(lcLink) << "设备多次拒绝同一帧, 链路停止";
            emit sig_SendTimeout();
            haltUntilStopped();
            continue;
        }
        if (!idleAfterAnswer) {
            pause(std::chrono::milliseconds(m_intervalMs));
            continue;
        }
        // Timed from the answer, however long the device took to give it.
        const Clock::time_point pollAt = answeredAt + idlePassAfterAnswer();
        const Clock::time_point now = Clock::now();
        if (now < pollAt)
            pause(std::chrono::ceil<std::chrono::milliseconds>(pollAt - now));
        askForStatusPoll();
    }
}

// The device is silent when no whole frame came within the time-out of the
// frame going out, timed on the monotonic clock to the millisecond. One the
// transport read but the owner's thread has not yet classified (it may be
// busy for longer than the time-out) keeps the frame waiting.
// A device lost meanwhile will not answer, unless the transport read the
// answer before the loss; the main link then sends the frame again.
//
// Until `idleAt` an answer that empties the queue wakes nobody: the loop
// wakes once then and asks for the status poll in the same pass, so an idle
// link with a fast device costs this thread one wake-up a poll.
MessageSendingThread::Wait MessageSendingThread::waitForAnswer(std::unique_lock<std::mutex> &answerLock,
                                                               Clock::time_point idleAt)
{
    const quint64 sentAfter = m_inFlight.sentAfter;
    const quint64 connection = m_inFlight.connection;
    // Lost also when the device is already back: the answer went with the old connection.
    const auto lost = [this, sentAfter, connection] {
        return (m_usbThread->state() != 0 || m_usbThread->connection() != connection)
            && !m_usbThread->answerReadSince(sentAfter);
    };
    const auto ended = [&] { return m_answer != Answer::None || m_stopRequested || lost(); };
    Clock::time_point deadline = Clock::now() + m_timeout;
    m_restingUntilIdle = true;
    m_waitCondition.wait_until(answerLock, std::min(idleAt, deadline), [&] {
        return (m_answer != Answer::None && !m_idleAfterAnswer) || m_stopRequested || lost();
    });
    m_restingUntilIdle = false;
    for (;;) {
        if (ended())
            return m_answer == Answer::None && !m_stopRequested ? Wait::Lost : Wait::Answered;
        if (Clock::now() >= deadline) {
            if (!m_usbThread->answerReadSince(sentAfter))
                return Wait::TimedOut;
            deadline = Clock::now() + m_timeout;
        }
        m_waitCondition.wait_until(answerLock, deadline, ended);
    }
}

MessageSendingThread::Transport MessageSendingThread::waitForTransport()
{
    std::unique_lock<std::mutex> answerLock(m_answerMutex);
    if (m_usbThread->state() == 0)
        return m_stopRequested ? Transport::Stopped : Transport::Open;
    qCDebug(lcLink) << "设备未打开, 等待重新打开";
    const auto ended = [this] { return m_stopRequested || m_usbThread->state() == 0; };
    if (m_resendAfterLoss || m_queue->size() == 0) {
        m_waitCondition.wait(answerLock, ended);
    } else if (!m_waitCondition.wait_for(answerLock, FailurePause, ended)) {
        return Transport::StillClosed;
    }
    return m_stopRequested ? Transport::Stopped : Transport::Open;
}

bool MessageSendingThread::resendsAfterLoss() const
{
    std::lock_guard<std::mutex> answerLock(m_answerMutex);
    return m_resendAfterLoss;
}

// The owner is asked at the end of the pause: a poll it queues at once is
// sent without another wake-up, and the queue stays empty while the link rests.
void MessageSendingThread::idlePass(std::chrono::milliseconds pauseBefore)
{
    pause(pauseBefore + IdlePause + std::chrono::milliseconds(m_intervalMs));
    askForStatusPoll();
}

void MessageSendingThread::askForStatusPoll()
{
    if (keepRunning())
        emit Sig_SendLightData();
}

std::chrono::milliseconds MessageSendingThread::idlePassAfterAnswer() const
{
    return std::chrono::milliseconds(m_intervalMs) + IdlePause + std::chrono::milliseconds(m_intervalMs);
}

void MessageSendingThread::reportProgress(int remaining)
{
    emit sig_TaskProgress(remaining);
    qCDebug(lcLink) << "m_queue.size=" << remaining;
    if (remaining == 0)
        emit sig_MissionCompleted();
}

bool MessageSendingThread::keepRunning()
{
    std::lock_guard<std::mutex> runLock(m_runMutex);
    return m_running;
}

int MessageSendingThread::writeSlices(const Message &message, int first, bool *lost)
{
    const QVector<QByteArray> slices = Protocol::frameSlices(message.bytes());
    for (int i = first; i < slices.size(); ++i) {
        if (i == slices.size() - 1) {
            // Only this thread writes, so the last slice makes the count one more.
            std::lock_guard<std::mutex> answerLock(m_answerMutex);
            if (m_stopRequested)
                return i - first;
            m_answer = Answer::None;
            // Slices from the middle on finish a broken-off frame.
            m_inFlight = {message, ++m_lastNumber, m_usbThread->writeCount() + 1, first > 0};
        }
        const QByteArray &slice = slices[i];
        quint64 connection = 0;
        const UsbThread::WriteResult result =
            m_usbThread->write(reinterpret_cast<const uint8_t *>(slice.constData()), slice.size(), &connection);
        if (result != UsbThread::WriteResult::Written) {
            *lost = result == UsbThread::WriteResult::Closed;
            std::lock_guard<std::mutex> answerLock(m_answerMutex);
            m_inFlight = InFlight();
            return i - first;
        }
        if (i == slices.size() - 1) {
            std::lock_guard<std::mutex> answerLock(m_answerMutex);
            m_inFlight.connection = connection;
        }
    }
    return slices.size() - first;
}

void MessageSendingThread::writeFailed()
{
    const bool resend = resendsAfterLoss();
    ++m_failCount;
    qCDebug(lcLink) << "发送失败";
    // A frame none of whose slices went out may always be tried again.
    if (resend || m_partialSlices == 0) {
        pause(FailurePause);
        return;
    }
    m_partialSlices = 0;
    emit sig_SendTimeout();
    haltUntilStopped();
}

// The device was found lost before a write: nothing was tried, so nothing
// counts as a failed write. A strict link cannot finish a frame of which
// some slices went out.
void MessageSendingThread::lostWhileWriting()
{
    const bool resend = resendsAfterLoss();
    qCDebug(lcLink) << "设备丢失, 帧待重新打开后发送";
    if (resend || m_partialSlices == 0)
        return;
    m_partialSlices = 0;
    emit sig_SendTimeout();
    haltUntilStopped();
}

// The rest of a frame whose write failed part-way, with its checksum
// spoiled: the device ends the partial frame and refuses it, and whatever it
// answers is waited out before the frame is sent again.
void MessageSendingThread::completePartialFrame()
{
    QByteArray spoiled(m_partialFrame.bytes().constData(), m_partialFrame.size());
    const int checksumAt = spoiled.size() - 2;
    spoiled[checksumAt] = char(spoiled.at(checksumAt) ^ 0xFF);
    const Message rest(spoiled);
    const int slices = int(Protocol::frameSlices(spoiled).size());
    bool lost = false;
    const int written = writeSlices(rest, m_partialSlices, &lost);
    m_partialSlices += written;
    if (m_partialSlices < slices) {
        if (lost)
            lostWhileWriting();
        else
            writeFailed();
        return;
    }
    m_partialSlices = 0;
    m_partialFrame = Message();
    qCDebug(lcLink) << "残帧已结束";
    std::unique_lock<std::mutex> answerLock(m_answerMutex);
    m_waitCondition.wait_for(answerLock, m_timeout, [this] {
        return m_answer != Answer::None || m_stopRequested;
    });
    m_answer = Answer::None;
    m_inFlight = InFlight();
}

bool MessageSendingThread::refusedTooOften(const Message &message)
{
    const Clock::time_point now = Clock::now();
    if (!m_refused.isSameFrame(message)) {
        m_refused = message;
        m_refusals = 0;
        m_firstRefusal = now;
    }
    ++m_refusals;
    return m_refusals >= MaxRefusals && now - m_firstRefusal >= RefusalTime;
}

void MessageSendingThread::pause(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> answerLock(m_answerMutex);
    m_waitCondition.wait_for(answerLock, timeout, [this] { return m_stopRequested; });
}

void MessageSendingThread::haltUntilStopped()
{
    std::unique_lock<std::mutex> answerLock(m_answerMutex);
    m_waitCondition.wait(answerLock, [this] { return m_stopRequested; });
}
