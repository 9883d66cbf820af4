/*
 * Carries out the editor's single edits. Each public setter hands a change lambda to editOutput,
 * editInput or editSystem. These refuse a missing or unknown record, let AcknowledgedRecords see
 * the record before it changes, and apply the change to the model's live record. When the lambda
 * reports a difference, they drop older queued writes of that block and queue the new one.
 * Refusals are logged every time but shown to the user once per record, until recordTurnedUnknown
 * clears the mark. A setter emits its change signal whenever the edit was allowed, changed or not.
 */
#include "singleEdits.h"

#include "acknowledgedRecords.h"
#include "appLog.h"
#include "eqBandValues.h"
#include "liveRecords.h"
#include "messageModel.h"

#include <QStringList>

#include <cstring>

namespace {

// Mix columns are numbered 1..20; mixBlock spreads them over three blocks.
constexpr int MixColumns = 20;
// A mix preset is 14 consecutive bytes starting at IN1VOL, copied in one memcpy.
constexpr int MixPresetColumns = 14;

// Converts the value to the field's type before comparing, so a value that wraps compares as the
// wrapped value: 256 assigned to a uint8_t field holding 0 gives 0 and reports no change. Returns
// whether the field changed.
template <typename T, typename V>
bool assign(T &field, V value)
{
    if (field == T(value))
        return false;
    field = T(value);
    return true;
}

// Takes the band by value, so the caller's band is untouched; returns a copy with every code
// brought into range.
EqBand boundedBand(EqBand band)
{
    EqBandValues::bound(band);
    return band;
}

// Compares the whole struct byte for byte rather than field by field.
bool sameBand(const EqBand &a, const EqBand &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Column 8 goes to OutputMixBlock1, 9 to OutputMixBlock2, and 17 to OutputMixAllPassBlock; callers
// pass only 1..MixColumns.
DataID mixBlock(int column)
{
    return column <= 8 ? OutputMixBlock1 : column <= 16 ? OutputMixBlock2 : OutputMixAllPassBlock;
}

}

SingleEdits::SingleEdits(MessageModel *model, AcknowledgedRecords *acknowledged, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_acknowledged(acknowledged)
{
}

// Null for an out-of-range channel or one the model holds no record of; looked up afresh at each
// call.
output *SingleEdits::liveOutput(int channel) const
{
    return LiveRecords::outputOf(*m_model, channel);
}

input *SingleEdits::liveInput(int channel) const
{
    return LiveRecords::inputOf(*m_model, channel);
}

// ---- The edit road: refuse an unknown record, change, drop older writes, write ----

// The controls of an unknown record show it as unknown and take no input, so
// a refusal comes from a path that reaches the record from elsewhere (a
// speaker type's presets, the mixer, a type reset): told once, not at every
// step of a drag.
bool SingleEdits::refuseUnknown(DataType type, int id)
{
    // Wraps the one record in a list so it gets the same once-per-record telling; the id is cast
    // to uint8_t, so 256 is checked as 0.
    return refuseUnknown({{type, uint8_t(id)}});
}

bool SingleEdits::refuseUnknown(const QList<DeviceBatch::Record> &records)
{
    bool refused = false;
    QList<DeviceBatch::Record> untold;
    for (const DeviceBatch::Record &record : records) {
        if (!m_model->isRecordUnknown(record.first, record.second))
            continue;
        // Logged at every refusal, including ones the user is not told again.
        qCWarning(lcWindow) << "edit refused: record unknown" << record.first << record.second;
        refused = true;
        // Type in the high bits, id in the low byte: the same key that recordTurnedUnknown
        // removes.
        const int key = record.first << 8 | record.second;
        // Only records not told before go into the message; a record already told still makes the
        // call return true.
        if (!m_refusalTold.contains(key)) {
            m_refusalTold.insert(key);
            untold.append(record);
        }
    }
    // One message names all newly refused records together; nothing is emitted when every refused
    // record was told before.
    if (!untold.isEmpty())
        emit editRefused(tr("%1 的设置未能从设备读取，此更改未发送。请重新连接设备，读取成功后即可编辑。")
                             .arg(recordNames(untold)));
    return refused;
}

void SingleEdits::recordTurnedUnknown(DataType type, uint8_t id)
{
    // Builds the key exactly as refuseUnknown does; removing a key that is absent does nothing.
    m_refusalTold.remove(type << 8 | id);
}

QString SingleEdits::recordNames(const QList<DeviceBatch::Record> &records)
{
    QStringList names;
    for (const DeviceBatch::Record &record : records) {
        QString name;
        // Outputs and inputs are shown 1-based, so output id 3 becomes CH4; any other type is
        // named as a system block, except that SysUserGroupName gets its own name.
        switch (record.first) {
        case OutputData:
            name = QStringLiteral("CH%1").arg(record.second + 1);
            break;
        case InputData:
            name = tr("输入%1").arg(record.second + 1);
            break;
        default:
            name = record.second == SysUserGroupName ? tr("音效名称") : tr("系统块 %1").arg(record.second);
            break;
        }
        // Duplicate names are dropped, keeping the first-seen order.
        if (!names.contains(name))
            names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

bool SingleEdits::mayEditOutput(int channel)
{
    // Presence is checked first, so refuseUnknown, with its log and message, is never reached for
    // a channel without a record.
    return liveOutput(channel) && !refuseUnknown(OutputData, channel);
}

bool SingleEdits::editOutput(int channel, int block, const std::function<bool(output &)> &change)
{
    // Returns true when the edit was allowed, whether or not the change reported a difference;
    // only a reported difference queues a write.
    if (!mayEditOutput(channel))
        return false;
    output *record = liveOutput(channel);
    // Runs before the change touches the record, so it sees the record as it was.
    m_acknowledged->beforeOutputEdit(channel);
    if (change(*record))
        writeOutputBlock(channel, block);
    return true;
}

bool SingleEdits::editInput(int channel, int block, const std::function<bool(input &)> &change)
{
    // Same order as editOutput: record present, not unknown, acknowledged hook, change, and a
    // write only on a reported difference.
    input *record = liveInput(channel);
    if (!record || refuseUnknown(InputData, channel))
        return false;
    m_acknowledged->beforeInputEdit(channel);
    if (change(*record))
        writeInputBlock(channel, block);
    return true;
}

// Every edit of a system block is announced as a change of its settings.
bool SingleEdits::editSystem(ChannelId block, const std::function<bool(System &)> &change)
{
    // The block id serves as the system record's id in the unknown check, so each block is refused
    // on its own; there is no presence check, and the change goes straight to *m_model->m_system.
    if (refuseUnknown(SystemData, block))
        return false;
    m_acknowledged->beforeSystemEdit(block);
    if (change(*m_model->m_system))
        writeSystemBlock(block);
    emit systemChanged(block);
    return true;
}

// A queued write of the block that has not gone out yet is replaced: it
// would only send what the new one sends again.
void SingleEdits::writeOutputBlock(int channel, int block)
{
    const auto c = uint8_t(channel);
    // Older queued writes are dropped before the new one is queued; dropCounted is given whatever
    // OutputRemoveDuplicates returns. Records::BlockSize bytes of the live block are then sent.
    m_model->dropCounted(m_model->m_queue.OutputRemoveDuplicates(c, uint8_t(block)));
    m_model->WriteOutputBlock(c, DataID(block), liveOutput(channel)->block(block), Records::BlockSize);
}

void SingleEdits::writeInputBlock(int channel, int block)
{
    const auto c = uint8_t(channel);
    m_model->dropCounted(m_model->m_queue.InputRemoveDuplicates(c, uint8_t(block)));
    m_model->WriteInputBlock(c, DataID(block), liveInput(channel)->block(block), Records::BlockSize);
}

void SingleEdits::writeSystemBlock(ChannelId block)
{
    // Blocks with their own writer in the model go through it; any other block is sent as the
    // slice of the System struct that its Records::systemBlock range gives.
    switch (block) {
    case SysData1:
        m_model->WriteSystemBlock144();
        return;
    case SysData3:
        m_model->WriteSystemBlock146();
        return;
    case SysData4:
        m_model->WriteSystemBlock150();
        return;
    case SysData5:
        m_model->WriteSystemBlock151();
        return;
    default: {
        // Block 145 is written as it stands, without dropping older writes.
        const Records::SystemBlock range = Records::systemBlock(block);
        // A block with no range (size 0) is not written at all.
        if (range.size > 0)
            m_model->WriteSystemBlock(block, reinterpret_cast<const uint8_t *>(m_model->m_system) + range.offset,
                                      uint16_t(range.size));
    }
    }
}

// ---- Main controls ----

bool SingleEdits::setMainVolume(int code)
{
    return editSystem(SysData1, [code](System &s) { return assign(s.mainVol, code); });
}

bool SingleEdits::setMainMute(bool muted)
{
    // The flag is inverted: muted stores 0, unmuted stores 1.
    return editSystem(SysData1, [muted](System &s) { return assign(s.MainvolMuteFlg, muted ? 0 : 1); });
}

bool SingleEdits::setMainSource(int source)
{
    return editSystem(SysData1, [source](System &s) { return assign(s.inputSource, source); });
}

void SingleEdits::takeReportedMainVolume(int code)
{
    // Skips the unknown check and the acknowledged hook as well, and keeps only the low 16 bits of
    // code.
    m_model->m_system->mainVol = uint16_t(code);
}

// ---- A channel's level block ----

bool SingleEdits::setChannelLevel(int channel, int gain, bool evenUnchanged)
{
    // The gain is assigned first, so a changed gain is stored either way; evenUnchanged only
    // forces the write when nothing changed.
    const bool done = editOutput(channel, OutputLevelBlock, [gain, evenUnchanged](output &r) {
        return assign(r.gain, gain) || evenUnchanged;
    });
    if (done)
        emit levelChanged(channel);
    return done;
}

bool SingleEdits::setChannelMute(int channel, bool muted)
{
    // Stores 0 for muted and 1 for unmuted, like the main mute flag.
    const bool done = editOutput(channel, OutputLevelBlock, [muted](output &r) {
        // Written also when unchanged: the strip's mute always reaches the device.
        r.mute = muted ? 0 : 1;
        return true;
    });
    if (done)
        emit levelChanged(channel);
    return done;
}

bool SingleEdits::setChannelPolarity(int channel, bool inverted)
{
    // The opposite sense to the mute flags: inverted stores 1.
    const bool done =
        editOutput(channel, OutputLevelBlock, [inverted](output &r) { return assign(r.polar, inverted ? 1 : 0); });
    if (done)
        emit levelChanged(channel);
    return done;
}

bool SingleEdits::setChannelDelay(int channel, int code)
{
    const bool done = editOutput(channel, OutputLevelBlock, [code](output &r) { return assign(r.delay, code); });
    if (done)
        emit levelChanged(channel);
    return done;
}

bool SingleEdits::setSpeakerType(int channel, int type)
{
    // Checked here because editSystem knows no channels; spkType is indexed 1-based, so channel 0
    // uses slot 1.
    if (!LiveRecords::validChannel(channel))
        return false;
    return editSystem(SysData2, [channel, type](System &s) { return assign(s.spkType(channel + 1), type); });
}

// ---- EQ ----

bool SingleEdits::setBand(int channel, int band, const EqBand &value)
{
    // The band index doubles as the output block id: each band goes out as its own block.
    if (band < 0 || band >= Records::OutputBands)
        return false;
    // Bounded before the comparison, so a value that bounds to the stored band sends nothing.
    const EqBand written = boundedBand(value);
    const bool done = editOutput(channel, band, [&](output &r) {
        if (sameBand(r.EQ[band], written))
            return false;
        r.EQ[band] = written;
        return true;
    });
    if (done)
        emit eqChanged(channel, band);
    return done;
}

bool SingleEdits::setBands(int channel, const std::array<EqBand, Records::OutputBands> &bands)
{
    // The channel is checked once up front; each band still goes through editOutput and is written
    // even when unchanged, and a single eqChanged with band -1 covers them all.
    if (!mayEditOutput(channel))
        return false;
    for (int band = 0; band < Records::OutputBands; ++band) {
        const EqBand written = boundedBand(bands[size_t(band)]);
        editOutput(channel, band, [&](output &r) {
            r.EQ[band] = written;
            return true;
        });
    }
    emit eqChanged(channel, -1);
    return true;
}

// ---- Crossover ----

bool SingleEdits::setCrossoverFrequency(int channel, Filter filter, int hz)
{
    // One block holds both filters; Filter picks between the high-pass and low-pass fields.
    const bool done = editOutput(channel, OutputCrossoverBlock, [filter, hz](output &r) {
        return filter == Filter::HighPass ? assign(r.hFreq, hz) : assign(r.lFreq, hz);
    });
    if (done)
        emit crossoverChanged(channel, -1);
    return done;
}

bool SingleEdits::setCrossoverType(int channel, Filter filter, int type)
{
    const bool done = editOutput(channel, OutputCrossoverBlock, [filter, type](output &r) {
        return filter == Filter::HighPass ? assign(r.hFilter, type) : assign(r.lFilter, type);
    });
    if (done)
        emit crossoverChanged(channel, -1);
    return done;
}

bool SingleEdits::setCrossoverSlope(int channel, Filter filter, int slope)
{
    const bool done = editOutput(channel, OutputCrossoverBlock, [filter, slope](output &r) {
        return filter == Filter::HighPass ? assign(r.hLevel, slope) : assign(r.lLevel, slope);
    });
    if (done)
        emit crossoverChanged(channel, -1);
    return done;
}

bool SingleEdits::applyCrossoverPreset(int channel, int highHz, int lowHz, int highSlope, int lowSlope,
                                       int currentIndex)
{
    // Passes the whole preset to the model's SetOutputCrossover instead of editOutput, so neither
    // the acknowledged hook nor the duplicate drop runs here; the slopes are cut to 8 bits and the
    // frequencies to 16 bits.
    if (!mayEditOutput(channel))
        return false;
    // The model announces the preset itself (the editor forwards it as crossoverChanged).
    m_model->SetOutputCrossover(uint8_t(channel), uint16_t(highHz), uint16_t(lowHz), uint8_t(highSlope),
                                uint8_t(lowSlope), currentIndex);
    return true;
}

// ---- Channel copy ----

// A block is written only where it differs.
bool SingleEdits::copyChannel(int destination, int source)
{
    const output *from = liveOutput(source);
    // Unknown records are checked here without refuseUnknown, so a copy involving one is refused
    // silently, with no log and no message.
    if (!from || !liveOutput(destination) || m_model->isRecordUnknown(OutputData, uint8_t(source))
        || m_model->isRecordUnknown(OutputData, uint8_t(destination)))
        return false;
    bool crossoverCopied = false;
    // editOutput's own refusal check passes, since both records were just found known.
    editOutput(destination, OutputCrossoverBlock, [from, &crossoverCopied](output &to) {
        bool changed = assign(to.hFreq, from->hFreq);
        changed |= assign(to.hFilter, from->hFilter);
        changed |= assign(to.hLevel, from->hLevel);
        changed |= assign(to.lFreq, from->lFreq);
        changed |= assign(to.lFilter, from->lFilter);
        changed |= assign(to.lLevel, from->lLevel);
        crossoverCopied = changed;
        return changed;
    });
    bool bandsCopied = false;
    // Each band is its own block, compared and written on its own; only level, frequency and Q are
    // copied.
    for (int band = 0; band < Records::OutputBands; ++band) {
        const EqBand &a = from->EQ[band];
        editOutput(destination, band, [&a, band, &bandsCopied](output &to) {
            EqBand &b = to.EQ[band];
            bool changed = assign(b.level, a.level);
            changed |= assign(b.freq, a.freq);
            changed |= assign(b.bw, a.bw);
            // Accumulated across all bands, so one eqChanged covers the whole copy.
            bandsCopied |= changed;
            return changed;
        });
    }
    if (crossoverCopied)
        emit crossoverChanged(destination, -1);
    if (bandsCopied)
        emit eqChanged(destination, -1);
    // True even when nothing differed and nothing was written.
    return true;
}

// ---- Mix levels and all-pass ----

bool SingleEdits::setMixLevel(int channel, int column, int level)
{
    // Columns outside 1..20 are refused before any record lookup; inVol takes the column 1-based
    // as given.
    if (column < 1 || column > MixColumns)
        return false;
    const bool done =
        editOutput(channel, mixBlock(column), [column, level](output &r) { return assign(r.inVol(column), level); });
    if (done)
        emit mixChanged(channel);
    return done;
}

bool SingleEdits::applyMixPreset(int channel, const uint8_t *levels14)
{
    if (!levels14 || !mayEditOutput(channel))
        return false;
    // Unlike editOutput, no acknowledged hook runs, and all three mix blocks are written whether
    // or not their bytes changed.
    output *record = liveOutput(channel);
    std::memcpy(&record->IN1VOL, levels14, MixPresetColumns);
    for (DataID block : {OutputMixBlock1, OutputMixBlock2, OutputMixAllPassBlock})
        writeOutputBlock(channel, block);
    emit mixChanged(channel);
    return true;
}

bool SingleEdits::setAllPass(int channel, int type, int q, int hz)
{
    const bool done = editOutput(channel, OutputMixAllPassBlock, [type, q, hz](output &r) {
        // All three assignments run before they are combined, so a changed type does not keep Q
        // and Hz from being stored.
        const bool typeChanged = assign(r.AllPassType, type);
        const bool qChanged = assign(r.AllPassQ, q);
        const bool hzChanged = assign(r.AllPassHz, hz);
        return typeChanged || qChanged || hzChanged;
    });
    if (done)
        emit mixChanged(channel);
    return done;
}

// ---- Inputs ----

bool SingleEdits::setInputBand(int channel, int band, const EqBand &value)
{
    // Bounded by the input band count; the band index is again the block id.
    if (band < 0 || band >= Records::InputBands)
        return false;
    const EqBand written = boundedBand(value);
    const bool done = editInput(channel, band, [&](input &r) {
        if (sameBand(r.EQ[band], written))
            return false;
        r.EQ[band] = written;
        return true;
    });
    if (done)
        emit inputChanged(channel);
    return done;
}

bool SingleEdits::setInputPolarity(int channel, bool inverted)
{
    // Always written, never compared with the stored polarity.
    const bool done = editInput(channel, InputBlock7, [inverted](input &r) {
        r.polar = inverted ? 1 : 0;
        return true;
    });
    if (done)
        emit inputChanged(channel);
    return done;
}

bool SingleEdits::setInputDelay(int channel, int code)
{
    const bool done = editInput(channel, InputBlock7, [code](input &r) {
        // Stored without comparison and cut to 16 bits.
        r.delay = uint16_t(code);
        return true;
    });
    if (done)
        emit inputChanged(channel);
    return done;
}

bool SingleEdits::setInputSensitivity(int index)
{
    return editSystem(SysData3, [index](System &s) { return assign(s.Spectrum, index); });
}

// ---- The small system dialogs ----

bool SingleEdits::setSourceVolume(SourceVolume source, int level)
{
    // Member pointers indexed by the SourceVolume value, so the enum's order must match these six
    // entries; all six live in SysData3.
    static constexpr uint8_t System::*fields[] = {&System::HighVOL, &System::AUXVOL, &System::BTVOL,
                                                   &System::CoaxialVOL, &System::PlayerVOL, &System::USBVOL};
    uint8_t System::*field = fields[int(source)];
    return editSystem(SysData3, [field, level](System &s) { return assign(s.*field, level); });
}

bool SingleEdits::setNoiseGate(int code)
{
    return editSystem(SysData1, [code](System &s) { return assign(s.noisegateT, code); });
}

bool SingleEdits::setRemoteDelay(int seconds)
{
    return editSystem(SysData1, [seconds](System &s) { return assign(s.Remoutdelay, seconds); });
}

bool SingleEdits::setPowerOnSource(int source)
{
    // Power-on source, custom sources and the lock code all live in SysData5.
    return editSystem(SysData5, [source](System &s) { return assign(s.Bootsource, source); });
}

bool SingleEdits::setCustomSources(int sourceBits)
{
    return editSystem(SysData5, [sourceBits](System &s) { return assign(s.Sourbit, sourceBits); });
}

bool SingleEdits::setLockCode(uint32_t code)
{
    // Written also when unchanged: the window stores the code each time its lock state is set.
    return editSystem(SysData5, [code](System &s) {
        s.Pawss = code;
        return true;
    });
}

// ---- The current group ----

bool SingleEdits::setCurrentGroup(int group)
{
    // Both effect fields take the same group and are always written; the group is cut to 8 bits.
    return editSystem(SysData4, [group](System &s) {
        s.SEffect = uint8_t(group);
        s.CEffect = uint8_t(group);
        return true;
    });
}
