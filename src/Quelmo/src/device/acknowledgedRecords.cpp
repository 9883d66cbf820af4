/*
 * Keeps a copy of each output, input and system block as the device last acknowledged it, so that
 * the controls can go back to it once the device stops answering. take() runs on each correct
 * answer and reads the frame still at the head of the queue: after a read it copies the record the
 * model has just decoded, and after a live write it lays the written payload over its copy. The
 * before*Edit methods copy the model's record once, before the first edit of a record not yet
 * known, so restore() has a state to return to. restore() puts the known copies back into the
 * model, emits a replaced signal for each record, and then emits restored().
 */
#include "acknowledgedRecords.h"

#include "appLog.h"
#include "liveRecords.h"
#include "messageModel.h"

#include <cstring>

using LiveRecords::validChannel;

namespace {

// Where a write's payload lands in its record: a whole record, or a block.
template <typename Record>
void applyWrite(Record &record, const Protocol::Header &h, const QByteArray &frame)
{
    // A payload as long as the whole record lands at offset 0; any other length is taken as one
    // block, placed at dataId times Records::BlockSize.
    const int offset = h.length == sizeof(Record) ? 0 : h.dataId * Records::BlockSize;
    // A write that would run past the record, or whose frame is shorter than the payload it
    // claims, leaves the copy unchanged.
    if (offset + h.length > int(sizeof(Record)) || Protocol::PayloadOffset + h.length > frame.size())
        return;
    std::memcpy(reinterpret_cast<uint8_t *>(&record) + offset, frame.constData() + Protocol::PayloadOffset,
                h.length);
}

}

AcknowledgedRecords::AcknowledgedRecords(MessageModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

void AcknowledgedRecords::rememberOutput(int channel)
{
    // Nothing is remembered, and the channel stays not known, when the model gives no record for
    // it.
    if (const output *record = LiveRecords::outputOf(*m_model, channel)) {
        m_knownOutputs[size_t(channel)] = *record;
        m_outputKnown[size_t(channel)] = true;
    }
}

void AcknowledgedRecords::rememberInput(int channel)
{
    if (const input *record = LiveRecords::inputOf(*m_model, channel)) {
        m_knownInputs[size_t(channel)] = *record;
        m_inputKnown[size_t(channel)] = true;
    }
}

void AcknowledgedRecords::rememberSystem(ChannelId block)
{
    // The byte range of this block inside System; when its size is zero or less, nothing is copied
    // and the block stays not known.
    const Records::SystemBlock range = Records::systemBlock(block);
    if (range.size <= 0)
        return;
    // Only this block's bytes are copied, so the other blocks of m_knownSystem keep what they were
    // acknowledged as.
    std::memcpy(reinterpret_cast<uint8_t *>(&m_knownSystem) + range.offset,
                reinterpret_cast<const uint8_t *>(m_model->m_system) + range.offset, size_t(range.size));
    m_knownSystemBlocks.insert(block);
}

void AcknowledgedRecords::beforeOutputEdit(int channel)
{
    // Once a channel is known, later edits take no copy, so the copy never picks up the tool's own
    // unanswered edits.
    if (validChannel(channel) && !m_outputKnown[size_t(channel)])
        rememberOutput(channel);
}

void AcknowledgedRecords::beforeInputEdit(int channel)
{
    if (validChannel(channel) && !m_inputKnown[size_t(channel)])
        rememberInput(channel);
}

void AcknowledgedRecords::beforeSystemEdit(ChannelId block)
{
    if (!m_knownSystemBlocks.contains(block))
        rememberSystem(block);
}

// Answers belong to the frame in flight, the head of the queue: a read has
// decoded its record by now, a write is what the device took.
void AcknowledgedRecords::take()
{
    // take() has to run while the answered frame is still at the head of the queue, or it would
    // read the wrong frame.
    const QByteArray frame = m_model->m_queue.head().bytes();
    const std::optional<Protocol::Header> h = Protocol::parseHeader(frame);
    if (!h)
        return;
    const bool live = h->userId == LiveUser;
    const int channel = h->channelId;
    if (h->frameType == ReadFrame) {
        // An export's read or a group name fills no live record, and a read
        // that left its record unknown brought nothing to remember.
        if (MessageModel::readsGroupRecord(*h) || m_model->isRecordUnknown(DataType(h->dataType), uint8_t(channel)))
            return;
        // Only output reads set m_outputRead, which unreadOutputs() checks after readAllAsked().
        if (h->dataType == OutputData && validChannel(channel)) {
            rememberOutput(channel);
            m_outputRead[size_t(channel)] = true;
        } else if (h->dataType == InputData && validChannel(channel)) {
            rememberInput(channel);
        } else if (h->dataType == SystemData && live) {
            rememberSystem(ChannelId(channel));
            // The model announces the other blocks itself.
            if (channel == SysData3 || channel == SysData4)
                emit systemReplaced(ChannelId(channel));
        }
        return;
    }
    // Only live writes are laid over the copies; writes for any other user, and any other frame
    // type, are ignored.
    if (h->frameType != WriteFrame || !live)
        return;
    if (h->dataType == OutputData && validChannel(channel)) {
        applyWrite(m_knownOutputs[size_t(channel)], *h, frame);
    } else if (h->dataType == InputData && validChannel(channel)) {
        applyWrite(m_knownInputs[size_t(channel)], *h, frame);
    } else if (h->dataType == SystemData) {
        const Records::SystemBlock range = Records::systemBlock(ChannelId(channel));
        // A system write counts only when it carries exactly one whole block.
        if (range.size == h->length && Protocol::PayloadOffset + h->length <= frame.size()) {
            std::memcpy(reinterpret_cast<uint8_t *>(&m_knownSystem) + range.offset,
                        frame.constData() + Protocol::PayloadOffset, size_t(h->length));
            m_knownSystemBlocks.insert(channel);
        }
    }
}

// Group names stay as they are: they are not shown by the controls. A
// record that is unknown stays shown as unknown.
void AcknowledgedRecords::restore()
{
    qCDebug(lcWindow) << "device stopped answering: controls go back to what it acknowledged";
    for (int c = 0; c < Records::OutputChannels; ++c) {
        // A record is put back only if it was once known and is not marked unknown now.
        if (output *record = LiveRecords::outputOf(*m_model, c);
            record && m_outputKnown[size_t(c)] && !m_model->isRecordUnknown(OutputData, uint8_t(c))) {
            *record = m_knownOutputs[size_t(c)];
            emit outputReplaced(c);
        }
        if (input *record = LiveRecords::inputOf(*m_model, c);
            record && m_inputKnown[size_t(c)] && !m_model->isRecordUnknown(InputData, uint8_t(c))) {
            *record = m_knownInputs[size_t(c)];
            emit inputReplaced(c);
        }
    }
    // The system signals are emitted only after every block has been copied back, so each handler
    // already sees all of them restored.
    QList<ChannelId> blocks;
    for (ChannelId block : {SysData1, SysData2, SysData3, SysData4, SysData5}) {
        if (!m_knownSystemBlocks.contains(block) || m_model->isRecordUnknown(SystemData, block))
            continue;
        const Records::SystemBlock range = Records::systemBlock(block);
        std::memcpy(reinterpret_cast<uint8_t *>(m_model->m_system) + range.offset,
                    reinterpret_cast<const uint8_t *>(&m_knownSystem) + range.offset, size_t(range.size));
        blocks.append(block);
    }
    for (ChannelId block : qAsConst(blocks))
        emit systemReplaced(block);
    // Emitted after every replaced signal of this restore.
    emit restored();
}

QStringList AcknowledgedRecords::unreadOutputs() const
{
    QStringList channels;
    for (int c = 0; c < Records::OutputChannels; ++c) {
        // A channel is listed when it is marked unknown or, once readAllAsked() has been called,
        // when no read of it was answered; its label counts from 1, so channel 0 is "CH1".
        if (m_model->isRecordUnknown(OutputData, uint8_t(c)) || (m_readAsked && !m_outputRead[size_t(c)]))
            channels.append(QStringLiteral("CH%1").arg(c + 1));
    }
    return channels;
}
