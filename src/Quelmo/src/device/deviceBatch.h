#pragma once

#include "messageQueue.h"
#include "protocol.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QVector>

#include <cstdint>

class MessageModel;

// One operation of many frames. The frames the model queues between
// construction and close() are the batch's; it ends exactly once, when the
// device has answered all of them (done) or when the link can no longer
// carry them (failed), and reports how far it got. Queued writes of a block
// that a later write of it replaced leave the count: they will not be answered.
//
// With Mute::WhileSending the main output is muted by the batch's first frame
// and restored by its last; a batch that fails before its last frame leaves
// the output muted, and savedMute() tells what to restore. The two mute
// frames are waited for but left out of total() and answered(): they are not
// what the user asked for. While block 144 is unknown nothing is muted, and
// mutes() is false.
class DeviceBatch : public QObject
{
    Q_OBJECT

public:
    enum class Mute { No, WhileSending };
    // Interrupted: ended by the tool (the window that ran it goes), not by the device.
    enum class Failure { None, DeviceLost, NoAnswer, Unreadable, Interrupted };
    Q_ENUM(Failure)
    using Record = QPair<DataType, uint8_t>;

    DeviceBatch(MessageModel *model, Mute mute, QObject *parent = nullptr);

    // No more frames: restores the mute and starts following the answers.
    // A batch of no frames (the link is down) ends done at once.
    void close();

    // Ends a running batch as Interrupted: what it has not sent stays out.
    void interrupt();
    // Whether the frame (as queued) is one of the batch's own, its mute frames included.
    bool owns(const uint8_t *frame) const;

    int total() const { return m_total; }
    int answered() const { return m_answered; }
    bool hasEnded() const { return m_ended; }
    Failure failure() const { return m_failure; }
    bool mutes() const { return m_mute == Mute::WhileSending; }
    uint8_t savedMute() const { return m_savedMute; }
    // Records the device could not be read for while the batch ran.
    const QList<Record> &unreadable() const { return m_unreadable; }
    // Every frame queued from the batch's start to its end, its own and
    // those the window queued meanwhile: a failed batch's message covers them.
    const QVector<Message> &queuedWhileRunning() const { return m_queuedWhileRunning; }

signals:
    void sig_started(int total);
    void sig_progress(int answered, int total);
    // Exactly one of the two, once.
    void sig_done();
    void sig_failed(DeviceBatch::Failure reason);

private:
    void collect(const Message &frame);
    void countAnswer();
    void follow();
    void fail(Failure reason);
    void end(Failure reason);
    int waiting(const QVector<Message> &frames) const;

    MessageModel *m_model;
    const Mute m_mute;
    uint8_t m_savedMute = 1;
    bool m_closed = false;
    bool m_ended = false;
    Failure m_failure = Failure::None;
    QVector<Message> m_frames;
    QVector<Message> m_queuedWhileRunning;
    // The mute and its restoring write: waited for, but not counted.
    QVector<Message> m_muteFrames;
    int m_total = 0;
    int m_answered = 0;
    int m_acknowledged = 0;
    int m_acknowledgedAtClose = 0;
    QList<Record> m_unreadable;
};
