/*
 * Runs the operations of many frames, each as one DeviceBatch, and composes what the user is told
 * when one ends. Each operation calls beginBatch, which makes the new batch current and clears the
 * left-out names. It then queues model reads and writes, directly or through SingleEdits, and
 * closes the batch. When the batch emits done or failed, batchEnded clears the current batch and
 * keeps a mute that a lost or interrupted batch left behind. It also remembers the frames a lost
 * batch already told about, builds the message and emits sig_BatchEnded. m_muteToRestore,
 * m_toldFrames and m_interrupted outlive batches and pass to the next editor through handOver and
 * takeOver.
 */
#include "deviceOperations.h"

#include "acknowledgedRecords.h"
#include "appLog.h"
#include "linkSettings.h"
#include "messageModel.h"
#include "singleEdits.h"

#include <utility>

DeviceOperations::DeviceOperations(MessageModel *model, SingleEdits *edits, AcknowledgedRecords *acknowledged,
                                   QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_edits(edits)
    , m_acknowledged(acknowledged)
{
}

// A running batch fails on it and tells it in its own message; so did the
// batch whose frame stayed unanswered when the device went.
void DeviceOperations::deviceStoppedAnswering()
{
    // The unanswered head frame is checked so that a stall on a frame a lost batch already
    // reported raises no second message.
    const Message head = m_model->m_queue.head();
    if (!batchRunning() && (head.isNull() || !toldAlready(head.data())))
        emit sig_DeviceNotAnswering(tr("设备停止应答，最近的更改可能未到达设备。请检查连接，然后重新连接。"));
}

bool DeviceOperations::toldAlready(const uint8_t *frame) const
{
    // Frames are compared by buffer address, not content, so only the very frames the lost batch
    // queued count as told.
    for (const Message &told : m_toldFrames) {
        if (told.data() == frame)
            return true;
    }
    return false;
}

int DeviceOperations::dropUnsentEdits()
{
    // With no running link, nothing is dropped or counted.
    if (!m_model->m_running)
        return 0;
    // A frame counts when it is a write, was not told by a lost batch, and is not owned by the
    // running batch, whose end message tells its own.
    const auto untoldWrite = [this](const uint8_t *frame) {
        return frame[Protocol::FrameTypeOffset] == WriteFrame && !toldAlready(frame)
            && !(m_batch && m_batch->owns(frame));
    };
    const Message head = m_model->m_queue.head();
    // The head is tested separately and adds at most one. For example, two matching waiting writes
    // plus a matching head write give 3.
    return m_model->m_queue.removeWaiting(untoldWrite) + (!head.isNull() && untoldWrite(head.data()) ? 1 : 0);
}

DeviceEditor::Handover DeviceOperations::handOver()
{
    DeviceEditor::Handover handover;
    if (m_batch)
        m_batch->interrupt();
    // exchange leaves m_interrupted empty, so the interrupted operation is told only once, by
    // whoever takes the handover.
    handover.interrupted = std::exchange(m_interrupted, QString());
    handover.undeliveredEdits = dropUnsentEdits();
    handover.muteToRestore = m_muteToRestore;
    // The mute moves into the handover, so only the next editor gives it back.
    m_muteToRestore.reset();
    return handover;
}

void DeviceOperations::takeOver(const DeviceEditor::Handover &handover)
{
    // An empty handover keeps any mute already waiting here instead of clearing it.
    if (handover.muteToRestore)
        m_muteToRestore = handover.muteToRestore;
}

DeviceBatch *DeviceOperations::beginBatch(Operation operation, DeviceBatch::Mute mute, const QString &subject)
{
    auto *batch = new DeviceBatch(m_model, mute, this);
    // Starting a batch replaces the current one and clears the left-out names, so the end message
    // names only this operation's skips.
    m_batch = batch;
    m_leftOut.clear();
    connect(batch, &DeviceBatch::sig_started, this, &DeviceOperations::sig_BatchStarted);
    connect(batch, &DeviceBatch::sig_progress, this, &DeviceOperations::sig_BatchProgress);
    // Done and failed both end in batchEnded. Each lambda captures its batch, operation and
    // subject by value, so the message describes that batch even after m_batch has moved on.
    connect(batch, &DeviceBatch::sig_done, this, [=] { batchEnded(batch, operation, subject); });
    connect(batch, &DeviceBatch::sig_failed, this, [=] { batchEnded(batch, operation, subject); });
    return batch;
}

void DeviceOperations::batchEnded(DeviceBatch *batch, Operation operation, const QString &subject)
{
    // m_batch is only cleared when it still points at this batch; a newer batch stays current.
    if (m_batch == batch)
        m_batch = nullptr;
    // deleteLater keeps the batch alive through this slot, so its failure, counts and frames can
    // still be read below.
    batch->deleteLater();
    const DeviceBatch::Failure failure = batch->failure();
    const bool lost = failure == DeviceBatch::Failure::DeviceLost || failure == DeviceBatch::Failure::NoAnswer;
    const bool interrupted = failure == DeviceBatch::Failure::Interrupted;
    // A taken mute is kept for later only when the batch was lost, went unanswered or was
    // interrupted. It is then given back by restoreMuteAfterLoss or by the next editor.
    if ((lost || interrupted) && batch->mutes())
        m_muteToRestore = batch->savedMute();
    if (failure == DeviceBatch::Failure::DeviceLost)
        m_toldFrames = batch->queuedWhileRunning();
    if (operation == Operation::Export)
        m_model->EndGroupExportReads();
    if (!lost && !interrupted && (operation == Operation::ReadAll || operation == Operation::FactoryReset))
        restoreMuteAfterLoss();

    QString message;
    if (failure != DeviceBatch::Failure::None)
        message = failureText(*batch, operation, subject);
    else if (operation == Operation::SaveGroup && !m_storedWithout.isEmpty())
        message = tr("音效“%1”已保存，但不含 %2：这些通道的设置未能从设备读取。")
                      .arg(subject, m_storedWithout.join(QStringLiteral(", ")));
    if (!m_leftOut.isEmpty()) {
        const QString leftOut = tr("未包括：%1。工具未能从设备读取这些设置，没有向设备发送对它们的修改。")
                                    .arg(m_leftOut.join(QStringLiteral(", ")));
        // The left-out note goes after any failure or save text, separated by a space.
        message = message.isEmpty() ? leftOut : message + QLatin1Char(' ') + leftOut;
    }
    // The link button tells a lost device; the reconnect reads everything again.
    if (operation == Operation::ReadAll && failure == DeviceBatch::Failure::DeviceLost)
        message.clear();
    // Told by the window that follows, which reads everything again: an
    // interrupted read has nothing to tell.
    if (interrupted) {
        // An interrupted read tells nothing, and a reset counts as a read once its reset frame was
        // answered. Any other interrupted message waits in m_interrupted for handOver instead of
        // being emitted.
        const bool reads = operation == Operation::ReadAll
            || (operation == Operation::FactoryReset && batch->answered() > 0);
        m_interrupted = reads ? QString() : message;
        message.clear();
    }
    if (!message.isEmpty())
        qCWarning(lcWindow) << message;
    // done is true only when the batch had no failure, even when the message names left-out
    // records.
    emit sig_BatchEnded(failure == DeviceBatch::Failure::None, message);
}

QString DeviceOperations::failureText(const DeviceBatch &batch, Operation operation, const QString &subject) const
{
    QString name;
    QString consequence;
    const QString mixed = tr("设备中可能混有新旧设置。");
    switch (operation) {
    case Operation::ReadAll:
        name = tr("读取设备设置");
        consequence = tr("窗口显示的设置可能与设备不符。");
        break;
    case Operation::ChannelCopy:
        name = tr("联调复制");
        consequence = mixed;
        break;
    case Operation::SpeakerTypes:
        name = tr("通道类型设置");
        consequence = mixed;
        break;
    case Operation::Import:
        name = tr("音效导入");
        consequence = mixed;
        break;
    case Operation::SaveGroup:
        name = tr("音效保存");
        consequence = tr("设备中的音效“%1”不完整。").arg(subject);
        break;
    case Operation::RecallGroup:
        name = tr("音效调用");
        consequence = mixed;
        break;
    case Operation::Export:
        name = tr("多组音效导出");
        consequence = tr("文件未保存。");
        break;
    case Operation::GroupName:
        name = tr("音效名称更改");
        consequence = tr("音效名称可能未更改。");
        break;
    case Operation::FactoryReset:
        name = tr("恢复出厂设置");
        consequence = tr("设备可能未恢复出厂设置，窗口显示的设置可能与设备不符。");
        break;
    }

    // A reset that was lost or went unanswered gets its own wording; Unreadable and Interrupted
    // use the generic text below.
    if (operation == Operation::FactoryReset && batch.failure() != DeviceBatch::Failure::Unreadable
        && batch.failure() != DeviceBatch::Failure::Interrupted)
        return factoryResetFailureText(batch);
    // Export is worded as reads, like ReadAll; every other operation is worded as writes.
    const bool reads = operation == Operation::ReadAll || operation == Operation::Export;
    const int done = batch.answered();
    const int total = batch.total();
    QString text;
    switch (batch.failure()) {
    case DeviceBatch::Failure::DeviceLost:
        text = reads ? tr("%1已中断：设备在 %3 次读取中完成 %2 次后断开。").arg(name).arg(done).arg(total)
                     : tr("%1已中断：设备在 %3 次写入中完成 %2 次后断开。").arg(name).arg(done).arg(total);
        break;
    case DeviceBatch::Failure::NoAnswer:
        text = reads ? tr("%1已中断：设备在 %3 次读取中完成 %2 次后停止应答。").arg(name).arg(done).arg(total)
                     : tr("%1已中断：设备在 %3 次写入中完成 %2 次后停止应答，最后的更改可能未到达设备。")
                           .arg(name)
                           .arg(done)
                           .arg(total);
        break;
    case DeviceBatch::Failure::Interrupted:
        text = reads ? tr("%1已中断：切换语言时 %3 次读取中只完成了 %2 次。").arg(name).arg(done).arg(total)
                     : tr("%1已中断：切换语言时 %3 次写入中只完成了 %2 次，其余的未发送。").arg(name).arg(done).arg(total);
        break;
    case DeviceBatch::Failure::Unreadable:
        // Unreadable returns at once, without the consequence or the mute note.
        return tr("%1：以下记录未能从设备读取：%2。在重新读取之前，工具不知道它们的设置，也不会向设备发送对它们的修改。")
            .arg(name, SingleEdits::recordNames(batch.unreadable()));
    case DeviceBatch::Failure::None:
        return QString();
    }
    text += QLatin1Char(' ') + consequence;
    // The mute note is added to every lost, unanswered or interrupted failure of a batch that
    // muted.
    if (batch.mutes())
        text += QLatin1Char(' ') + tr("操作期间输出已静音：设备重新连接之前输出保持静音，重新连接后工具会恢复原来的静音设置。");
    return text;
}

// The reset frame goes first and the reads of every setting follow it, so an
// answer at all means the device took the reset.
QString DeviceOperations::factoryResetFailureText(const DeviceBatch &batch) const
{
    const bool lost = batch.failure() == DeviceBatch::Failure::DeviceLost;
    // Zero answers means even the reset frame went unconfirmed, so whether the reset happened is
    // unknown.
    if (batch.answered() == 0) {
        return lost ? tr("恢复出厂设置已中断：设备在确认恢复出厂设置之前断开，可能已恢复出厂设置，也可能没有。"
                         "窗口显示的设置可能与设备不符。")
                    : tr("恢复出厂设置已中断：设备在确认恢复出厂设置之前停止应答，可能已恢复出厂设置，也可能没有。"
                         "窗口显示的设置可能与设备不符。");
    }
    // The reset frame is taken out of both counts. For example, total 16 and answered 5 become 4
    // of 15 reads.
    const int reads = batch.total() - 1;
    const int read = batch.answered() - 1;
    return lost ? tr("设备已恢复出厂设置，但随后读取其设置时断开（%2 次读取中完成 %1 次）。窗口显示的设置可能与设备不符。")
                      .arg(read)
                      .arg(reads)
                : tr("设备已恢复出厂设置，但随后读取其设置时停止应答（%2 次读取中完成 %1 次）。窗口显示的设置可能与设备不符。")
                      .arg(read)
                      .arg(reads);
}

// The mute a failed batch left on the device, undone once its settings have
// been read again (the read brought the muted flag back into the record).
void DeviceOperations::restoreMuteAfterLoss()
{
    // Without a waiting mute, a running link or a known block 144, the mute stays waiting for a
    // later read.
    if (!m_muteToRestore || !m_model->m_running || m_model->isRecordUnknown(SystemData, SysData1))
        return;
    // Only the mute flag is overwritten; the rest of block 144 stays as the device reported it.
    m_model->m_system->MainvolMuteFlg = *m_muteToRestore;
    m_muteToRestore.reset();
    m_model->WriteSystemBlock144();
    emit systemReplaced(SysData1);
}

void DeviceOperations::queueReadAll()
{
    // The acknowledged-records mirror is told before any read is queued.
    m_acknowledged->readAllAsked();
    for (ChannelId block : {SysData1, SysData3, SysData4, SysData5})
        m_model->ReadSystemBlock(block, nullptr, 0);
    m_model->ReadUserGroupNames();
    for (uint8_t channel = 0; channel < Records::OutputChannels; ++channel)
        m_model->ReadOutput(channel);
    // SysData2 is queued after all ten outputs.
    m_model->ReadSystemBlock(SysData2, nullptr, 0);
}

void DeviceOperations::readAll()
{
    DeviceBatch *batch = beginBatch(Operation::ReadAll, DeviceBatch::Mute::No);
    queueReadAll();
    batch->close();
}

void DeviceOperations::copyChannels(const QList<QPair<int, int>> &pairs, int direction)
{
    DeviceBatch *batch = beginBatch(Operation::ChannelCopy, DeviceBatch::Mute::WhileSending);
    for (const QPair<int, int> &pair : pairs) {
        // Direction 0 copies first to second, and any other value copies second to first. For
        // example, pair (0, 2) with direction 1 copies channel 2 onto 0 and is named "CH3→CH1" if
        // skipped.
        const int destination = direction == 0 ? pair.second : pair.first;
        const int source = direction == 0 ? pair.first : pair.second;
        qCDebug(lcWindow) << "index1=" << destination << source;
        if (!m_edits->copyChannel(destination, source))
            m_leftOut.append(QStringLiteral("CH%1→CH%2").arg(source + 1).arg(destination + 1));
    }
    batch->close();
}

void DeviceOperations::changeSpeakerTypes(const std::function<void()> &change)
{
    DeviceBatch *batch = beginBatch(Operation::SpeakerTypes, DeviceBatch::Mute::No);
    // Writes queued by change fall between begin and close, so they belong to this batch.
    change();
    batch->close();
}

void DeviceOperations::importSingle(const QVector<output> &live)
{
    // Records are replaced before the batch begins. Only channels present in both the file and the
    // model change; extra file entries are ignored and missing ones keep their settings.
    for (int channel = 0; channel < Records::OutputChannels && channel < live.size(); ++channel) {
        if (output *record = m_model->m_outputMap.value(uint8_t(channel), nullptr))
            *record = live[channel];
    }
    // The output stays muted while the channels change.
    DeviceBatch *batch = beginBatch(Operation::Import, DeviceBatch::Mute::WhileSending);
    m_model->UpdateOutputs();
    batch->close();
    qCDebug(lcWindow) << "导入单组完成";
}

void DeviceOperations::importAll(const System &system, const QVector<output> &live,
                             const QVector<QVector<output>> &groups)
{
    // The file gives every block whole, as it gives the outputs.
    m_model->replaceSystem(system);
    for (int channel = 0; channel < Records::OutputChannels && channel < live.size(); ++channel) {
        if (output *record = m_model->m_outputMap.value(uint8_t(channel), nullptr))
            *record = live[channel];
    }
    // The mute the file brings is the one restored at the end.
    DeviceBatch *batch = beginBatch(Operation::Import, DeviceBatch::Mute::WhileSending);
    m_model->WriteSystemData();
    m_model->UpdateOutputs();
    // Groups are written as 1..6, bounded by the file's group count. Each name comes from the
    // system record replaced above, not from groups.
    for (int group = 1; group <= Records::PresetGroups && group <= groups.size(); ++group) {
        m_model->WriteUserGroupName(uint8_t(group), Records::groupName(*m_model->m_system, group));
        m_model->WriteSoundEffectOutputs(uint8_t(group), groups[group - 1]);
    }
    batch->close();
    qCDebug(lcWindow) << "导入整机数据完成";
}

void DeviceOperations::saveGroup(int group, const QString &name)
{
    // Channels the tool could not read are left out of the stored group.
    m_storedWithout.clear();
    // Unknown channels are listed before anything is queued. The list is told only when the save
    // succeeds; a failure gets the failure text instead.
    for (uint8_t channel = 0; channel < Records::OutputChannels; ++channel) {
        if (m_model->isRecordUnknown(OutputData, channel))
            m_storedWithout.append(QStringLiteral("CH%1").arg(channel + 1));
    }
    DeviceBatch *batch = beginBatch(Operation::SaveGroup, DeviceBatch::Mute::No, name);
    m_model->UpdateUserGroupName(uint8_t(group), name);
    m_model->WriteSoundEffect(uint8_t(group), false);
    markCurrentGroup(group);
    batch->close();
}

void DeviceOperations::recallGroup(int group)
{
    // The output stays muted while the device changes its settings.
    DeviceBatch *batch = beginBatch(Operation::RecallGroup, DeviceBatch::Mute::WhileSending);
    m_model->RecallSoundEffect(uint8_t(group), false);
    markCurrentGroup(group);
    batch->close();
}

// Block 150 holds more than the current group: it is written only from a
// record the tool could read, and the batch's end message names it otherwise.
void DeviceOperations::markCurrentGroup(int group)
{
    if (m_model->isRecordUnknown(SystemData, SysData4)) {
        m_leftOut.append(SingleEdits::recordNames({{SystemData, uint8_t(SysData4)}}));
        return;
    }
    m_edits->setCurrentGroup(group);
}

bool DeviceOperations::startGroupExport()
{
    if (!m_model->m_running)
        return false;
    // The flag is cleared before the group reads are queued; EndGroupExportReads runs when the
    // export batch ends, whatever its outcome.
    m_model->m_storeIntoModel = false;
    DeviceBatch *batch = beginBatch(Operation::Export, DeviceBatch::Mute::WhileSending);
    for (int group = 1; group <= Records::PresetGroups; ++group)
        m_model->ReadSoundEffect(uint8_t(group), false);
    batch->close();
    // A total of zero means no read could be queued, and the caller gets false even though the
    // batch was closed.
    return batch->total() > 0;
}

void DeviceOperations::endGroupExport()
{
    m_model->EndGroupExportReads();
}

void DeviceOperations::renameGroup(int group, const QString &name)
{
    DeviceBatch *batch = beginBatch(Operation::GroupName, DeviceBatch::Mute::No);
    m_model->UpdateUserGroupName(uint8_t(group), name);
    batch->close();
}

bool DeviceOperations::factoryReset()
{
    if (!m_model->m_running)
        return false;
    // Without the guard byte, no batch is started and nothing is queued.
    if (!LinkSettings::factoryResetKey()) {
        qCWarning(lcWindow) << "未设置恢复出厂设置的校验字节";
        return false;
    }
    DeviceBatch *batch = beginBatch(Operation::FactoryReset, DeviceBatch::Mute::No);
    const bool queued = m_model->FactoryReset();
    // The records follow the reset device: read once it has taken the reset.
    if (queued)
        queueReadAll();
    batch->close();
    // The batch is closed in both cases; the result only says whether the reset frame was queued.
    return queued;
}
