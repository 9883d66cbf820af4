#pragma once

#include "messageQueue.h"
#include "protocol.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class UsbThread;

// Sends the head of the queue in 64-byte slices and waits until the device
// has answered it: a correct answer removes it, an error answer sends it
// again. Exactly one frame is in flight. While the queue is empty it asks
// its owner, on every idle pass, to poll the device status; Sig_SendLightData
// is emitted in this thread, so an owner that queues the poll through a
// direct connection costs no thread a wake-up.
//
// What follows an answer (removal, sig_TaskProgress, sig_MissionCompleted)
// happens in the thread that answers; this loop only paces and sends.
//
// Answers are handed over without blocking: m_answerMutex is never held
// across a device call, so the thread that classifies answers (the GUI
// thread) never waits for a write. A frame counts as in flight from the
// moment its last slice goes out; an answer must carry a number handed out
// then, so that nothing read before that write can be taken for its answer.
//
// While the transport has lost the device nothing is written or polled. The
// main link waits for the reopen, however long; a link that may not send a
// frame twice (setResendAfterLoss(false)) counts each second of it as a
// failed write, so that it ends within its bounds, and gives up a frame whose
// answer the loss took (sig_AnswerLost).
class MessageSendingThread : public QThread
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds IdlePause {50};
    // An answer this soon after its frame went out costs the idle link no
    // second wake-up: the pause after it runs this much longer instead.
    static constexpr std::chrono::milliseconds FastAnswer {4};
    static constexpr std::chrono::milliseconds FailurePause {1000};
    static constexpr int MaxFailedWrites = 3;
    // A frame the device keeps refusing is given up once both are reached.
    static constexpr int MaxRefusals = 10;
    static constexpr std::chrono::milliseconds RefusalTime {1000};

    enum class Answer { None, Correct, Error, Resend };

    struct InFlight {
        Message message;
        quint64 number = 0;     // 0: nothing in flight
        quint64 sentAfter = 0;  // the transport's write count once the last slice is out
        quint64 connection = 0; // the transport's connection the last slice went out on
        bool rest = false;      // the rest of a broken-off frame: its answer is waited out, not reported
    };

    MessageSendingThread(QObject *parent, MessageQueue *queue, UsbThread *usb, int timeoutSec);
    ~MessageSendingThread() override;

    void startWork();
    void stopWork();

    std::chrono::milliseconds responseTimeout() const;
    // Test seam: fault tests shorten the wait; what the owners set is asserted on its own.
    void setResponseTimeout(std::chrono::milliseconds timeout);
    // Whether a frame is sent again when the device was lost while it was in
    // flight, or after a write that failed part-way. A frame of which nothing
    // went out is always tried again.
    void setResendAfterLoss(bool resend);

    InFlight inFlight() const;
    // The answer to frame `number`; dropped when that frame is not the one in
    // flight. Emits the signals that follow an answer in the calling thread.
    void answer(quint64 number, Answer answer);
    // Frames removed as answered since the last start.
    int acknowledged() const;

    int m_intervalMs = 10;

signals:
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void Sig_SendLightData();
    void sig_SendTimeout();
    // A frame that may not be sent twice was in flight when the device went:
    // whether the device took it is unknown. Nothing more is sent.
    void sig_AnswerLost();

public slots:
    // For whichever frame is in flight.
    void slot_CorrectResponse();
    void slot_ErrorResponse(FrameType frameType);
    void slot_ReadTimeout();
    // The transport lost or opened the device (its own thread).
    void transportChanged();

protected:
    void run() override;

private:
    enum class Wait { Answered, TimedOut, Lost };

    bool keepRunning();
    enum class Transport { Open, Stopped, StillClosed };
    // While the device is lost. StillClosed only for a link that may not
    // resend, after a failure pause with a frame waiting.
    Transport waitForTransport();
    bool resendsAfterLoss() const;
    // Writes the slices from `first` on; the frame is in flight from its
    // last slice. Returns how many went out; `lost` tells a device found
    // closed from a failed write.
    int writeSlices(const Message &message, int first, bool *lost);
    void writeFailed();
    void lostWhileWriting();
    // Waits for the frame in flight's answer, m_answerMutex held. Answered
    // also when stopped meanwhile.
    Wait waitForAnswer(std::unique_lock<std::mutex> &answerLock, Clock::time_point idleAt);
    void completePartialFrame();
    // Sleeps `pauseBefore` (the interval owed after an answer), 50 ms and
    // the interval, then asks the owner for a status poll.
    void idlePass(std::chrono::milliseconds pauseBefore);
    void askForStatusPoll();
    // From an answer that empties the queue to the status poll that
    // follows: the interval, the idle pause, the interval.
    std::chrono::milliseconds idlePassAfterAnswer() const;
    void reportProgress(int remaining);
    // Sleeps up to `timeout`; stopWork ends it at once.
    void pause(std::chrono::milliseconds timeout);
    // After giving up: nothing more is sent until the owner stops the link.
    void haltUntilStopped();
    bool refusedTooOften(const Message &message);

    bool m_running = false;
    std::mutex m_runMutex;

    mutable std::mutex m_answerMutex; // guards what follows, up to m_waitCondition
    bool m_stopRequested = false;
    InFlight m_inFlight;
    quint64 m_lastNumber = 0;
    Answer m_answer = Answer::None;
    bool m_idleAfterAnswer = false; // the answer emptied the queue
    Clock::time_point m_answeredAt;
    bool m_restingUntilIdle = false; // such an answer need not wake the loop
    std::chrono::milliseconds m_timeout;
    bool m_resendAfterLoss = true;
    std::condition_variable m_waitCondition;

    MessageQueue *m_queue;
    UsbThread *m_usbThread;
    std::atomic<int> m_acknowledged {0};
    int m_failCount = 0;
    // Sending thread only: a frame whose write failed after some slices
    // went out, and how many did.
    Message m_partialFrame;
    int m_partialSlices = 0;
    // Sending thread only: refusals of the head frame.
    Message m_refused;
    int m_refusals = 0;
    Clock::time_point m_firstRefusal;
};
