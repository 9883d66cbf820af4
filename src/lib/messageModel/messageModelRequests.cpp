// The request side of MessageModel: every operation builds frames and queues them.

#include "messageModel.h"

#include "linkLog.h"
#include "linkSettings.h"
#include "userGroupName.h"

#include <QJsonArray>

#include <cstring>

namespace {

// Highest channel index. The loops below run channel <= MaxChannel, so every output channel is
// covered, and the same range is used for inputs.
constexpr uint8_t MaxChannel = Records::OutputChannels - 1;
// Payload length of a music command. WriteMusicCommand sends this many bytes from its data, or
// none when data is null.
constexpr int MusicCommandSize = 12;

// Views a record as raw bytes, so whole records and block ranges go out as payload exactly as they
// are laid out in memory.
const uint8_t *bytesOf(const void *record)
{
    return static_cast<const uint8_t *>(record);
}

// What ReadSoundEffect queues: a preset group's output record read to be
// handed out, not stored.
bool isGroupExportRead(const uint8_t *frame)
{
    // The frame must reach past DataIdOffset; both callers check the size first. An OutputData
    // read for group 3 with ReadMark matches, but the same read with WholeRecord (a recall) does
    // not, so recall reads are never taken for export reads.
    const uint8_t user = frame[Protocol::UserIdOffset];
    return frame[Protocol::FrameTypeOffset] == ReadFrame && frame[Protocol::DataTypeOffset] == OutputData
        && user >= UserGroup1 && user <= UserGroup6 && frame[Protocol::DataIdOffset] == ReadMark;
}

}

void MessageModel::EnqueueFrame(FrameType frameType, UserId userId, DataType dataType, ChannelId channelId,
                                DataID dataId, const uint8_t *data, uint16_t size)
{
    // The task count and sig_FrameQueued follow only a frame the link accepted. When enqueue
    // refuses it, nothing is counted, so progress never waits for a frame that will not be sent.
    const Message frame(Protocol::buildFrame(frameType, userId, dataType, channelId, dataId, data, size));
    if (!m_link->enqueue(frame.bytes()))
        return;
    ++m_taskCount;
    emit sig_FrameQueued(frame);
}

// A frame dropped from the queue will not be answered: the count that a
// progress display waits for shrinks with it. Frames queued before the count
// was last reset were never in it, so it does not go below zero.
void MessageModel::dropCounted(int frames)
{
    // A count of 3 with 5 frames dropped ends at 0, not -2.
    m_taskCount = qMax(0, m_taskCount - frames);
}

// Answers belong to the frame in flight, the head of the queue.
bool MessageModel::inFlightIsGroupExportRead() const
{
    const Message head = m_queue.head();
    // head returns a copy sharing the frame's bytes, so they stay readable after the queue's lock
    // is released. The size test keeps isGroupExportRead inside the frame.
    return !head.isNull() && head.size() > Protocol::DataIdOffset && isGroupExportRead(head.data());
}

output *MessageModel::outputRecord(uint8_t channel) const
{
    // Null for a channel without a record; every caller checks before use.
    return m_outputMap.value(channel, nullptr);
}

void MessageModel::ReadOutput(uint8_t channel)
{
    EnqueueFrame(ReadFrame, LiveUser, OutputData, ChannelId(channel), ReadMark, nullptr, 0);
}

void MessageModel::ReadSystemBlock(ChannelId id, const uint8_t *data, uint16_t size)
{
    EnqueueFrame(ReadFrame, LiveUser, SystemData, id, WholeRecord, data, size);
}

void MessageModel::ReadUserGroupNames()
{
    // One read per group id from UserGroup1 to UserGroup6, each addressed by that group's user id.
    for (int group = UserGroup1; group <= UserGroup6; ++group)
        EnqueueFrame(ReadFrame, UserId(group), SystemData, SysUserGroupName, WholeRecord, nullptr, 0);
}

void MessageModel::ReadSoundEffect(uint8_t userId, bool withInputs)
{
    // ReadMark is what isGroupExportRead and EndGroupExportReads look for, so these reads can be
    // dropped before they are sent.
    readGroupRecords(userId, withInputs, ReadMark);
}

void MessageModel::RecallSoundEffect(uint8_t userId, bool withInputs)
{
    readGroupRecords(userId, withInputs, WholeRecord);
}

void MessageModel::readGroupRecords(uint8_t userId, bool withInputs, DataID dataId)
{
    // Outputs come first, then inputs: with withInputs set, twice OutputChannels frames are
    // queued, all for the same group.
    for (uint8_t channel = 0; channel <= MaxChannel; ++channel)
        EnqueueFrame(ReadFrame, UserId(userId), OutputData, ChannelId(channel), dataId, nullptr, 0);
    if (withInputs) {
        for (uint8_t channel = 0; channel <= MaxChannel; ++channel)
            EnqueueFrame(ReadFrame, UserId(userId), InputData, ChannelId(channel), dataId, nullptr, 0);
    }
}

void MessageModel::WriteOutputBlock(uint8_t channel, DataID block, const uint8_t *data, uint16_t size, bool)
{
    // Every single-block output write passes here, so no block of a record marked unknown is sent
    // until a read succeeds.
    if (refuseUnknown(OutputData, channel))
        return;
    EnqueueFrame(WriteFrame, LiveUser, OutputData, ChannelId(channel), block, data, size);
}

void MessageModel::WriteInputBlock(uint8_t channel, DataID block, const uint8_t *data, uint16_t size)
{
    if (refuseUnknown(InputData, channel))
        return;
    EnqueueFrame(WriteFrame, LiveUser, InputData, ChannelId(channel), block, data, size);
}

void MessageModel::WriteOutputEq(uint8_t channel)
{
    const output *record = outputRecord(channel);
    if (!record)
        return;
    // Each band goes as its own block, with the band number as its DataID and no duplicate
    // removal. Each call therefore queues OutputBands more frames.
    for (int band = 0; band < Records::OutputBands; ++band)
        WriteOutputBlock(channel, DataID(band), record->block(band), Records::BlockSize);
}

void MessageModel::WriteOutputBlock31(uint8_t channel, bool)
{
    const output *record = outputRecord(channel);
    if (!record)
        return;
    // Drops queued frames of this channel and block except the first, which may be in flight. The
    // write queued next carries the record's current bytes, so no change is lost.
    dropCounted(m_queue.OutputRemoveDuplicates(channel, OutputLevelBlock));
    WriteOutputBlock(channel, OutputLevelBlock, record->block(OutputLevelBlock), Records::BlockSize);
}

void MessageModel::WriteOutputBlock32(uint8_t channel)
{
    const output *record = outputRecord(channel);
    if (!record)
        return;
    dropCounted(m_queue.OutputRemoveDuplicates(channel, OutputCrossoverBlock));
    WriteOutputBlock(channel, OutputCrossoverBlock, record->block(OutputCrossoverBlock), Records::BlockSize);
}

void MessageModel::WriteOutputBlock35(uint8_t channel, bool skipDedup)
{
    const output *record = outputRecord(channel);
    if (!record)
        return;
    // With skipDedup, earlier queued writes of the block stay, and each call adds one more frame.
    if (!skipDedup)
        dropCounted(m_queue.OutputRemoveDuplicates(channel, OutputMixAllPassBlock));
    WriteOutputBlock(channel, OutputMixAllPassBlock, record->block(OutputMixAllPassBlock), Records::BlockSize);
}

void MessageModel::SetOutputCrossover(uint8_t channel, uint16_t hFreq, uint16_t lFreq, uint8_t hLevel,
                                      uint8_t lLevel, int currentIndex)
{
    output *record = outputRecord(channel);
    if (!record)
        return;
    constexpr uint8_t Butterworth = 2;
    // The record is changed before WriteOutputBlock32 so that the block it sends already holds the
    // new frequencies, filters and levels.
    record->hFreq = hFreq;
    record->hFilter = Butterworth;
    record->hLevel = hLevel;
    record->lFreq = lFreq;
    record->lFilter = Butterworth;
    record->lLevel = lLevel;
    WriteOutputBlock32(channel);
    // Emitted even when the write was refused for an unknown record, so the view shows the values
    // set here either way.
    emit sig_OutputData3ValueChange(channel, record, currentIndex);
}

void MessageModel::WriteSoundEffect(uint8_t userId, bool withInputs)
{
    for (uint8_t channel = 0; channel <= MaxChannel; ++channel) {
        const output *record = outputRecord(channel);
        // Channels without a record, or with an unknown one, are skipped. A group may thus get
        // fewer than OutputChannels frames.
        if (record && !refuseUnknown(OutputData, channel))
            EnqueueFrame(WriteFrame, UserId(userId), OutputData, ChannelId(channel), WholeRecord,
                         bytesOf(record), sizeof *record);
    }
    if (withInputs) {
        for (uint8_t channel = 0; channel <= MaxChannel; ++channel) {
            const input *record = m_inputMap.value(channel, nullptr);
            if (record && !refuseUnknown(InputData, channel))
                EnqueueFrame(WriteFrame, UserId(userId), InputData, ChannelId(channel), WholeRecord,
                             bytesOf(record), sizeof *record);
        }
    }
}

void MessageModel::WriteSoundEffectOutputs(uint8_t userId, const QVector<output> &outputs)
{
    // Too few records queues nothing, so this call never leaves a group half written. Entries past
    // MaxChannel are ignored.
    if (outputs.size() < Records::OutputChannels) {
        qCWarning(lcLink) << "WriteSoundEffectOutputs: 需要十个通道" << outputs.size();
        return;
    }
    for (uint8_t channel = 0; channel <= MaxChannel; ++channel)
        EnqueueFrame(WriteFrame, UserId(userId), OutputData, ChannelId(channel), WholeRecord,
                     bytesOf(&outputs[channel]), sizeof(output));
}

void MessageModel::UpdateOutputs()
{
    for (uint8_t channel = 0; channel <= MaxChannel; ++channel) {
        const output *record = outputRecord(channel);
        if (!record)
            continue;
        // The record has been replaced as a whole, so it no longer waits for a read.
        m_unknownRecords.remove(recordKey(OutputData, channel, LiveUser));
        emit sig_OutputData1ValueChange(channel, record, true);
        // Sent as one WholeRecord write. The unknown mark was cleared just above; otherwise
        // refuseUnknown would stop this write.
        WriteOutputBlock(channel, WholeRecord, bytesOf(record), sizeof *record);
    }
}

void MessageModel::WriteSystemBlock(ChannelId id, const uint8_t *data, uint16_t size)
{
    if (refuseUnknown(SystemData, id))
        return;
    EnqueueFrame(WriteFrame, LiveUser, SystemData, id, WholeRecord, data, size);
}

void MessageModel::writeSystemRange(ChannelId id, bool dropDuplicates)
{
    // The block's offset and size within System pick the bytes sent, which are read straight from
    // m_system.
    const Records::SystemBlock block = Records::systemBlock(id);
    if (dropDuplicates)
        dropCounted(m_queue.SystemRemoveDuplicates(id));
    WriteSystemBlock(id, bytesOf(m_system) + block.offset, uint16_t(block.size));
}

void MessageModel::WriteSystemBlock144()
{
    writeSystemRange(SysData1, true);
}

void MessageModel::WriteSystemBlock146()
{
    writeSystemRange(SysData3, true);
}

void MessageModel::WriteSystemBlock150()
{
    writeSystemRange(SysData4, true);
}

void MessageModel::WriteSystemBlock151()
{
    writeSystemRange(SysData5, true);
}

void MessageModel::WriteSystemData()
{
    // Views are told first, then the five blocks are written in order. Only SysData2 keeps its
    // earlier queued frames.
    emit sig_SystemData1ValueChange(m_system);
    emit sig_SystemData2ValueChange(m_system);
    emit sig_SystemData5ValueChange(m_system);
    writeSystemRange(SysData1, true);
    writeSystemRange(SysData2, false);
    writeSystemRange(SysData3, true);
    writeSystemRange(SysData4, true);
    writeSystemRange(SysData5, true);
}

void MessageModel::replaceSystem(const System &system)
{
    *m_system = system;
    // Clears the unknown mark of each of the five system blocks, so later WriteSystemBlock calls
    // are no longer refused.
    for (ChannelId block : {SysData1, SysData2, SysData3, SysData4, SysData5})
        m_unknownRecords.remove(recordKey(SystemData, block, LiveUser));
}

void MessageModel::WriteUserGroupName(uint8_t userId, const uint8_t *name)
{
    // Only group ids have a name; any other id queues nothing.
    if (userId < UserGroup1 || userId > UserGroup6)
        return;
    // A null name sends an empty payload instead of SlotSize bytes.
    EnqueueFrame(WriteFrame, UserId(userId), SystemData, SysUserGroupName, WholeRecord, name,
                 name ? UserGroupName::SlotSize : 0);
}

void MessageModel::UpdateUserGroupName(uint8_t userId, const QString &name)
{
    uint8_t *slot = Records::groupName(*m_system, userId);
    // Null for an id without a name slot; the record then stays unchanged.
    if (!slot)
        return;
    const QByteArray bytes = UserGroupName::encode(name);
    // Zeroing first means a shorter name leaves no bytes of the old one behind. The copy needs the
    // encoded name to fit in SlotSize.
    std::memset(slot, 0, UserGroupName::SlotSize);
    std::memcpy(slot, bytes.constData(), size_t(bytes.size()));
    // The record changes even while the link is down; only the write depends on m_running.
    if (m_running)
        WriteUserGroupName(userId, slot);
}

bool MessageModel::FactoryReset()
{
    const std::optional<uint8_t> key = LinkSettings::factoryResetKey();
    if (!key) {
        qCWarning(lcLink) << "未设置恢复出厂设置的校验字节";
        return false;
    }
    // This frame bypasses EnqueueFrame's builder but keeps its bookkeeping: it is counted and
    // announced only once the link took it.
    const Message frame(Protocol::buildFactoryResetFrame(*key));
    if (!m_link->enqueue(frame.bytes()))
        return false;
    ++m_taskCount;
    emit sig_FrameQueued(frame);
    return true;
}

void MessageModel::WriteMusicCommand(ChannelId id, const uint8_t *data)
{
    EnqueueFrame(WriteFrame, LiveUser, SystemData, id, WholeRecord, data, data ? MusicCommandSize : 0);
}

void MessageModel::EndGroupExportReads()
{
    // removeWaiting never takes the head, so at most the read in flight remains. The task count
    // shrinks by the frames dropped.
    dropCounted(m_queue.removeWaiting([](const uint8_t *frame) { return isGroupExportRead(frame); }));
    m_storeIntoModel = true;
}

void MessageModel::RefreshOutputData(uint8_t channel)
{
    if (const output *record = outputRecord(channel))
        emit sig_OutputData1ValueChange(channel, record, false);
}

void MessageModel::RefreshInputData(uint8_t channel)
{
    if (const input *record = m_inputMap.value(channel, nullptr))
        emit sig_InPutDataValueChange(channel, record, false);
}

int MessageModel::find_DirIndex_by_id(int id)
{
    // Returns -1 when the song list has no Files object, or when no file carries the id.
    if (!m_songList.contains(QLatin1String("Files")))
        return -1;
    const QJsonObject folders = m_songList.value(QLatin1String("Files")).toObject();
    int index = 0;
    // index counts folders in QJsonObject's iteration order, which is sorted by key.
    for (auto it = folders.constBegin(); it != folders.constEnd(); ++it, ++index) {
        const QJsonArray files = it.value().toArray();
        for (const QJsonValue &value : files) {
            const QJsonObject file = value.toObject();
            // An empty entry ends the scan of that folder only; the search goes on with the next
            // one.
            if (file.isEmpty())
                break;
            qCDebug(lcLink) << "find_DirIndex_by_id" << file;
            const QJsonValue fileId = file.value(QLatin1String("FileID"));
            // Only a numeric FileID can match; an id stored as a string is never compared.
            if (fileId.isDouble() && fileId.toDouble() == id)
                return index;
        }
    }
    return -1;
}
