#pragma once

#include "frameAssembler.h"
#include "messageQueue.h"
#include "protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class MessageSendingThread;
class UsbThread;
struct ReceivedReport;

// The plumbing both message models share: the transport and sending
// threads, the queue, the frame assembler, start and stop, and what an
// answer means for the frame in flight. The owner decodes; the link decides
// whether the frame in flight was answered.
//
// The receive path runs in the thread that owns the link: the transport's
// reports come over queued.
class DeviceLink : public QObject
{
    Q_OBJECT
public:
    struct Settings {
        int timeoutSec = 3;  // response time-out
        int intervalMs = 10; // sender's pause after each answer
        // A firmware link: only an error response (or a write of which
        // nothing went out) is tried again; a corrupt or unexpected answer
        // and a device lost with a frame on its way end it (a chunk written
        // twice would corrupt the image), a device lost between frames is
        // waited for within the failed-write bound, and frames are queued
        // only while the device is open.
        bool strict = false;
    };

    // What a correct or data answer means for the frame that was asked.
    enum class Verdict {
        Accepted, // the frame was answered
        Resend,   // answered, but not usefully: send it again
        Ignored,  // not an answer to it
        Failed,   // the link cannot go on
    };
    // `asked` is the frame in flight, or empty when the answer cannot be one
    // to it (nothing in flight, or read before that frame went out).
    using Judge = std::function<Verdict(const FrameAssembler::Frame &answer, const QByteArray &asked)>;

    DeviceLink(const Settings &settings, Judge judge, QObject *parent = nullptr);
    ~DeviceLink() override;

    // Opens the device through the transport, then starts the sender. False
    // when running already or when the device could not be opened; a failed
    // start leaves nothing running.
    bool start();
    // The sender goes first, since it writes through the transport's handle.
    // True when the device is closed afterwards.
    bool stop();
    bool isRunning() const { return m_running; }
    // Whether the last open failed because this user may not open the device.
    bool accessDenied() const;
    // Queues a built frame: while the link runs (the firmware link: while
    // the device is open). False when nothing was queued.
    bool enqueue(const QByteArray &frame);

    // One report, as read at `at` after `writes` output reports.
    void receive(const QByteArray &report, quint64 writes, FrameAssembler::Clock::time_point at);
    void resetAssembly();
    // A connection the transport announced. False when it is stale: announced
    // from the transport's thread, it can arrive after a stop and must not
    // mark a stopped link as running. A taken one starts with no partial
    // frame, since reports of an earlier connection may still have been
    // queued after its reset.
    bool takeConnection();

    MessageQueue &queue() { return m_queue; }
    UsbThread *transport() const { return m_usb; }
    MessageSendingThread *sender() const { return m_sender; }

signals:
    void connected(QString product);
    void disconnected();
    void sendFailed();
    void correctResponse();
    void errorResponse(FrameType frameType);
    void taskProgress(int remaining);
    void missionCompleted();
    // Emitted in the sender's thread.
    void idlePass();
    // No answer in time, a frame refused too often or writes failing.
    void timedOut();
    // A strict link met what it cannot recover from.
    void failed();

private:
    void receiveReport(const ReceivedReport &report);
    // Correct or error: an answer of the frame in flight goes to the sender, once.
    void answerInFlight(quint64 number, bool correct);
    void fail(const char *why);
    // The in-flight frame's answer came broken: a strict link fails, the
    // other asks again.
    void answerBroken(quint64 number, const char *why);

    const Settings m_settings;
    const Judge m_judge;
    std::atomic<bool> m_running {false}; // read by enqueue, which the idle pass calls from the sender
    MessageQueue m_queue;
    FrameAssembler m_assembler;
    UsbThread *m_usb;
    MessageSendingThread *m_sender;
    quint64 m_answered = 0; // the last frame in flight given its answer (receive path only)
};
