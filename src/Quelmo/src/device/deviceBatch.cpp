#include "deviceBatch.h"

#include "appLog.h"
#include "messageModel.h"

#include <algorithm>

DeviceBatch::DeviceBatch(MessageModel *model, Mute mute, QObject *parent)
    : QObject(parent)
    , m_model(model)
    // A block 144 the tool could not read cannot be written: the batch runs unmuted.
    , m_mute(model->isRecordUnknown(SystemData, SysData1) ? Mute::No : mute)
{
    connect(m_model, &MessageModel::sig_FrameQueued, this, &DeviceBatch::collect);
    // Progress of a stopped link is reported from the sender's thread: it
    // comes over queued, after the stop the batch has already failed on.
    connect(m_model, &MessageModel::sig_TaskProgress, this, &DeviceBatch::follow);
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, [this] { fail(Failure::DeviceLost); });
    connect(m_model, &MessageModel::sig_SendTimeout, this, [this] { fail(Failure::NoAnswer); });
    connect(m_model, &MessageModel::sig_CorrectResponse, this, &DeviceBatch::countAnswer);
    connect(m_model, &MessageModel::sig_RecordUnreadable, this,
            [this](DataType type, uint8_t id) { m_unreadable.append({type, id}); });

    if (mutes()) {
        m_savedMute = m_model->m_system->MainvolMuteFlg;
        m_model->m_system->MainvolMuteFlg = 0;
        m_model->WriteSystemBlock144();
        m_muteFrames = m_frames;
        m_frames.clear();
    }
}

void DeviceBatch::collect(const Message &frame)
{
    if (!m_closed)
        m_frames.append(frame);
    m_queuedWhileRunning.append(frame);
}

// Answers belong to the frame in flight, the head of the queue.
void DeviceBatch::countAnswer()
{
    const Message head = m_model->m_queue.head();
    for (const Message &frame : qAsConst(m_frames)) {
        if (frame.isSameFrame(head)) {
            ++m_acknowledged;
            return;
        }
    }
}

void DeviceBatch::close()
{
    if (m_closed)
        return;
    if (mutes()) {
        m_model->m_system->MainvolMuteFlg = m_savedMute;
        const int counted = m_frames.size();
        m_model->WriteSystemBlock144();
        m_muteFrames += m_frames.mid(counted);
        m_frames.resize(counted);
    }
    m_closed = true;
    // Frames that a later write of their block replaced are gone already.
    m_total = waiting(m_frames);
    m_acknowledgedAtClose = m_acknowledged;
    qCDebug(lcWindow) << "batch of" << m_total << "frames";
    if (m_total > 0)
        emit sig_started(m_total);
    follow();
}

int DeviceBatch::waiting(const QVector<Message> &frames) const
{
    int count = 0;
    for (const Message &frame : frames)
        count += m_model->m_queue.contains(frame) ? 1 : 0;
    return count;
}

void DeviceBatch::follow()
{
    if (!m_closed || m_ended)
        return;
    const int answered = m_total - waiting(m_frames);
    // The batch ends once its mute is restored too.
    const bool over = answered == m_total && waiting(m_muteFrames) == 0;
    if (answered != m_answered || over) {
        m_answered = answered;
        emit sig_progress(m_answered, m_total);
    }
    if (over)
        end(m_unreadable.isEmpty() ? Failure::None : Failure::Unreadable);
}

void DeviceBatch::interrupt()
{
    fail(Failure::Interrupted);
}

bool DeviceBatch::owns(const uint8_t *frame) const
{
    const auto same = [frame](const Message &own) { return own.data() == frame; };
    return std::any_of(m_frames.begin(), m_frames.end(), same)
        || std::any_of(m_muteFrames.begin(), m_muteFrames.end(), same);
}

void DeviceBatch::fail(Failure reason)
{
    if (m_ended)
        return;
    // Counted from the answers, not from what is left in the queue: a link
    // the window stopped has emptied the queue before the loss reaches here.
    if (!m_closed)
        m_total = m_frames.size();
    m_answered = qMin(m_total, m_acknowledged - m_acknowledgedAtClose);
    // What has not gone out stays out: after the device is back the tool
    // reads what it holds, and the message tells how far the batch got.
    m_model->dropCounted(m_model->m_queue.removeWaiting([this](const uint8_t *queued) { return owns(queued); }));
    end(reason);
}

void DeviceBatch::end(Failure reason)
{
    // A progress handler that runs the event loop (a modal progress dialog's)
    // can take the next progress, and end the batch, before follow() returns.
    if (m_ended)
        return;
    m_ended = true;
    m_failure = reason;
    disconnect(m_model, nullptr, this, nullptr);
    qCDebug(lcWindow) << "batch ended" << int(reason) << m_answered << "/" << m_total;
    if (reason == Failure::None)
        emit sig_done();
    else
        emit sig_failed(reason);
}
