#include "deviceEditor.h"

#include "appLog.h"
#include "deviceMusic.h"
#include "eqBandValues.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "usbThread.h"
#include "userGroupName.h"

#include <QEventLoop>
#include <QTimer>

#include <cstring>

namespace {

constexpr int MixColumns = 20;
constexpr int MixPresetColumns = 14;
// How much longer than the link's response time-out a wait for edits goes on without an answer.
constexpr int SilenceMarginMs = 500;

template <typename T, typename V>
bool assign(T &field, V value)
{
    if (field == T(value))
        return false;
    field = T(value);
    return true;
}

EqBand boundedBand(EqBand band)
{
    EqBandValues::bound(band);
    return band;
}

bool sameBand(const EqBand &a, const EqBand &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

DataID mixBlock(int column)
{
    return column <= 8 ? OutputMixBlock1 : column <= 16 ? OutputMixBlock2 : OutputMixAllPassBlock;
}

}

DeviceEditor::DeviceEditor(MessageModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_music(new DeviceMusic(model, this))
{
    connectBatchSignals();
    forwardModelSignals();
}

// ---- The link ----

bool DeviceEditor::linkRunning() const
{
    return m_model->m_running;
}

void DeviceEditor::stopLink()
{
    m_model->stop();
}

QString DeviceEditor::deviceVersion() const
{
    return m_model->m_version;
}

bool DeviceEditor::editsPending() const
{
    if (!m_model->m_running)
        return false;
    return m_model->m_queue.count([](const uint8_t *frame) { return frame[Protocol::FrameTypeOffset] == WriteFrame; })
        > 0;
}

bool DeviceEditor::waitForEdits()
{
    const auto settled = [this] { return !editsPending() || m_model->link()->transport()->state() != 0; };
    if (settled())
        return !editsPending();
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(int(m_model->link()->sender()->responseTimeout().count()) + SilenceMarginMs);
    const auto answered = [&] {
        if (settled())
            loop.quit();
        else
            silence.start();
    };
    connect(m_model, &MessageModel::sig_TaskProgress, &loop, answered);
    connect(m_model, &MessageModel::sig_MissionCompleted, &loop, answered);
    connect(m_model, &MessageModel::sig_UsbDisconnect, &loop, &QEventLoop::quit);
    connect(m_model, &MessageModel::sig_SendTimeout, &loop, &QEventLoop::quit);
    connect(&silence, &QTimer::timeout, &loop, &QEventLoop::quit);
    silence.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !editsPending();
}

// ---- Reading ----

bool DeviceEditor::validChannel(int channel)
{
    return channel >= 0 && channel < Records::OutputChannels;
}

output *DeviceEditor::liveOutput(int channel) const
{
    return validChannel(channel) ? m_model->m_outputMap.value(uint8_t(channel), nullptr) : nullptr;
}

input *DeviceEditor::liveInput(int channel) const
{
    return validChannel(channel) ? m_model->m_inputMap.value(uint8_t(channel), nullptr) : nullptr;
}

const output *DeviceEditor::outputRecord(int channel) const
{
    return liveOutput(channel);
}

const input *DeviceEditor::inputRecord(int channel) const
{
    return liveInput(channel);
}

const System &DeviceEditor::system() const
{
    return *m_model->m_system;
}

bool DeviceEditor::isOutputUnknown(int channel) const
{
    return m_model->isRecordUnknown(OutputData, uint8_t(channel));
}

bool DeviceEditor::isInputUnknown(int channel) const
{
    return m_model->isRecordUnknown(InputData, uint8_t(channel));
}

bool DeviceEditor::isSystemUnknown(ChannelId block) const
{
    return m_model->isRecordUnknown(SystemData, block);
}

bool DeviceEditor::isUnknown(Settings settings) const
{
    return isSystemUnknown(blockOf(settings));
}

QString DeviceEditor::groupName(int group) const
{
    const uint8_t *slot = Records::groupName(*m_model->m_system, group);
    return slot ? UserGroupName::decode(slot) : QString();
}

DeviceEditor::Settings DeviceEditor::settingsOf(ChannelId block)
{
    switch (block) {
    case SysData2:
        return Settings::SpeakerTypes;
    case SysData3:
        return Settings::SourceVolumes;
    case SysData4:
        return Settings::CurrentGroup;
    case SysData5:
        return Settings::SourcesAndLock;
    default:
        return Settings::MainControls;
    }
}

ChannelId DeviceEditor::blockOf(Settings settings)
{
    switch (settings) {
    case Settings::MainControls:
        break;
    case Settings::SpeakerTypes:
        return SysData2;
    case Settings::SourceVolumes:
        return SysData3;
    case Settings::CurrentGroup:
        return SysData4;
    case Settings::SourcesAndLock:
        return SysData5;
    }
    return SysData1;
}

void DeviceEditor::announceSystemReplaced(ChannelId block)
{
    emit settingsReplaced(settingsOf(block));
}

// ---- The edit road: refuse an unknown record, change, drop older writes, write ----

// The controls of an unknown record show it as unknown and take no input, so
// a refusal comes from a path that reaches the record from elsewhere (a
// speaker type's presets, the mixer, a type reset): told once, not at every
// step of a drag.
bool DeviceEditor::refuseUnknown(DataType type, int id)
{
    return refuseUnknown({{type, uint8_t(id)}});
}

bool DeviceEditor::refuseUnknown(Settings settings)
{
    return refuseUnknown(SystemData, blockOf(settings));
}

bool DeviceEditor::refuseUnknownOutput(int channel)
{
    return refuseUnknown(OutputData, channel);
}

bool DeviceEditor::refuseUnknownOutputs(const QList<int> &channels)
{
    QList<DeviceBatch::Record> records;
    for (int channel : channels)
        records.append({OutputData, uint8_t(channel)});
    return refuseUnknown(records);
}

bool DeviceEditor::refuseUnknown(const QList<DeviceBatch::Record> &records)
{
    bool refused = false;
    QList<DeviceBatch::Record> untold;
    for (const DeviceBatch::Record &record : records) {
        if (!m_model->isRecordUnknown(record.first, record.second))
            continue;
        qCWarning(lcWindow) << "edit refused: record unknown" << record.first << record.second;
        refused = true;
        const int key = record.first << 8 | record.second;
        if (!m_refusalTold.contains(key)) {
            m_refusalTold.insert(key);
            untold.append(record);
        }
    }
    if (!untold.isEmpty())
        emit editRefused(tr("%1 的设置未能从设备读取，此更改未发送。请重新连接设备，读取成功后即可编辑。")
                             .arg(unreadableText(untold)));
    return refused;
}

bool DeviceEditor::mayEditOutput(int channel)
{
    return liveOutput(channel) && !refuseUnknown(OutputData, channel);
}

bool DeviceEditor::editOutput(int channel, int block, const std::function<bool(output &)> &change)
{
    if (!mayEditOutput(channel))
        return false;
    output *record = liveOutput(channel);
    // A record never read goes back to what the tool held before its first edit.
    if (!m_outputKnown[size_t(channel)])
        rememberOutput(channel);
    if (change(*record))
        writeOutputBlock(channel, block);
    return true;
}

bool DeviceEditor::editInput(int channel, int block, const std::function<bool(input &)> &change)
{
    input *record = liveInput(channel);
    if (!record || refuseUnknown(InputData, channel))
        return false;
    if (!m_inputKnown[size_t(channel)])
        rememberInput(channel);
    if (change(*record))
        writeInputBlock(channel, block);
    return true;
}

bool DeviceEditor::editSystem(ChannelId block, const std::function<bool(System &)> &change)
{
    if (refuseUnknown(SystemData, block))
        return false;
    if (!m_knownSystemBlocks.contains(block))
        rememberSystem(block);
    if (change(*m_model->m_system))
        writeSystemBlock(block);
    return true;
}

// A queued write of the block that has not gone out yet is replaced: it
// would only send what the new one sends again.
void DeviceEditor::writeOutputBlock(int channel, int block)
{
    const auto c = uint8_t(channel);
    m_model->dropCounted(m_model->m_queue.OutputRemoveDuplicates(c, uint8_t(block)));
    m_model->WriteOutputBlock(c, DataID(block), liveOutput(channel)->block(block), Records::BlockSize);
}

void DeviceEditor::writeInputBlock(int channel, int block)
{
    const auto c = uint8_t(channel);
    m_model->dropCounted(m_model->m_queue.InputRemoveDuplicates(c, uint8_t(block)));
    m_model->WriteInputBlock(c, DataID(block), liveInput(channel)->block(block), Records::BlockSize);
}

void DeviceEditor::writeSystemBlock(ChannelId block)
{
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
        if (range.size > 0)
            m_model->WriteSystemBlock(block, reinterpret_cast<const uint8_t *>(m_model->m_system) + range.offset,
                                      uint16_t(range.size));
    }
    }
}

// ---- Main controls ----

bool DeviceEditor::setMainVolume(int code)
{
    return editSystem(SysData1, [code](System &s) { return assign(s.mainVol, code); });
}

bool DeviceEditor::setMainMute(bool muted)
{
    return editSystem(SysData1, [muted](System &s) { return assign(s.MainvolMuteFlg, muted ? 0 : 1); });
}

bool DeviceEditor::setMainSource(int source)
{
    return editSystem(SysData1, [source](System &s) { return assign(s.inputSource, source); });
}

void DeviceEditor::takeReportedMainVolume(int code)
{
    m_model->m_system->mainVol = uint16_t(code);
}

// ---- A channel's level block ----

bool DeviceEditor::setChannelLevel(int channel, int gain, bool evenUnchanged)
{
    const bool done = editOutput(channel, OutputLevelBlock, [gain, evenUnchanged](output &r) {
        return assign(r.gain, gain) || evenUnchanged;
    });
    if (done)
        emit levelChanged(channel);
    return done;
}

bool DeviceEditor::setChannelMute(int channel, bool muted)
{
    const bool done = editOutput(channel, OutputLevelBlock, [muted](output &r) {
        // Written also when unchanged: the strip's mute always reaches the device.
        r.mute = muted ? 0 : 1;
        return true;
    });
    if (done)
        emit levelChanged(channel);
    return done;
}

bool DeviceEditor::setChannelPolarity(int channel, bool inverted)
{
    const bool done =
        editOutput(channel, OutputLevelBlock, [inverted](output &r) { return assign(r.polar, inverted ? 1 : 0); });
    if (done)
        emit levelChanged(channel);
    return done;
}

bool DeviceEditor::setChannelDelay(int channel, int code)
{
    const bool done = editOutput(channel, OutputLevelBlock, [code](output &r) { return assign(r.delay, code); });
    if (done)
        emit levelChanged(channel);
    return done;
}

bool DeviceEditor::setSpeakerType(int channel, int type)
{
    if (!validChannel(channel))
        return false;
    const bool done =
        editSystem(SysData2, [channel, type](System &s) { return assign(s.spkType(channel + 1), type); });
    if (done)
        emit settingsChanged(Settings::SpeakerTypes);
    return done;
}

// ---- EQ ----

bool DeviceEditor::setBand(int channel, int band, const EqBand &value)
{
    if (band < 0 || band >= Records::OutputBands)
        return false;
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

bool DeviceEditor::setBands(int channel, const std::array<EqBand, Records::OutputBands> &bands)
{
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

bool DeviceEditor::setCrossoverFrequency(int channel, Filter filter, int hz)
{
    const bool done = editOutput(channel, OutputCrossoverBlock, [filter, hz](output &r) {
        return filter == Filter::HighPass ? assign(r.hFreq, hz) : assign(r.lFreq, hz);
    });
    if (done)
        emit crossoverChanged(channel, -1);
    return done;
}

bool DeviceEditor::setCrossoverType(int channel, Filter filter, int type)
{
    const bool done = editOutput(channel, OutputCrossoverBlock, [filter, type](output &r) {
        return filter == Filter::HighPass ? assign(r.hFilter, type) : assign(r.lFilter, type);
    });
    if (done)
        emit crossoverChanged(channel, -1);
    return done;
}

bool DeviceEditor::setCrossoverSlope(int channel, Filter filter, int slope)
{
    const bool done = editOutput(channel, OutputCrossoverBlock, [filter, slope](output &r) {
        return filter == Filter::HighPass ? assign(r.hLevel, slope) : assign(r.lLevel, slope);
    });
    if (done)
        emit crossoverChanged(channel, -1);
    return done;
}

bool DeviceEditor::applyCrossoverPreset(int channel, int highHz, int lowHz, int highSlope, int lowSlope,
                                        int currentIndex)
{
    if (!mayEditOutput(channel))
        return false;
    // The model announces the preset itself (forwarded as crossoverChanged).
    m_model->SetOutputCrossover(uint8_t(channel), uint16_t(highHz), uint16_t(lowHz), uint8_t(highSlope),
                                uint8_t(lowSlope), currentIndex);
    return true;
}

// ---- Channel copy ----

// Crossover and the bands' frequency, gain and Q; a block is written only
// where it differs.
bool DeviceEditor::copyChannel(int destination, int source)
{
    const output *from = liveOutput(source);
    if (!from || !liveOutput(destination) || isOutputUnknown(source) || isOutputUnknown(destination))
        return false;
    bool crossoverCopied = false;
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
    for (int band = 0; band < Records::OutputBands; ++band) {
        const EqBand &a = from->EQ[band];
        editOutput(destination, band, [&a, band, &bandsCopied](output &to) {
            EqBand &b = to.EQ[band];
            bool changed = assign(b.level, a.level);
            changed |= assign(b.freq, a.freq);
            changed |= assign(b.bw, a.bw);
            bandsCopied |= changed;
            return changed;
        });
    }
    if (crossoverCopied)
        emit crossoverChanged(destination, -1);
    if (bandsCopied)
        emit eqChanged(destination, -1);
    return true;
}

// ---- Mix levels and all-pass ----

bool DeviceEditor::setMixLevel(int channel, int column, int level)
{
    if (column < 1 || column > MixColumns)
        return false;
    const bool done =
        editOutput(channel, mixBlock(column), [column, level](output &r) { return assign(r.inVol(column), level); });
    if (done)
        emit mixChanged(channel);
    return done;
}

bool DeviceEditor::applyMixPreset(int channel, const uint8_t *levels14)
{
    if (!levels14 || !mayEditOutput(channel))
        return false;
    output *record = liveOutput(channel);
    std::memcpy(&record->IN1VOL, levels14, MixPresetColumns);
    for (DataID block : {OutputMixBlock1, OutputMixBlock2, OutputMixAllPassBlock})
        writeOutputBlock(channel, block);
    emit mixChanged(channel);
    return true;
}

bool DeviceEditor::setAllPass(int channel, int type, int q, int hz)
{
    const bool done = editOutput(channel, OutputMixAllPassBlock, [type, q, hz](output &r) {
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

bool DeviceEditor::setInputBand(int channel, int band, const EqBand &value)
{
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

bool DeviceEditor::setInputPolarity(int channel, bool inverted)
{
    const bool done = editInput(channel, InputBlock7, [inverted](input &r) {
        r.polar = inverted ? 1 : 0;
        return true;
    });
    if (done)
        emit inputChanged(channel);
    return done;
}

bool DeviceEditor::setInputDelay(int channel, int code)
{
    const bool done = editInput(channel, InputBlock7, [code](input &r) {
        r.delay = uint16_t(code);
        return true;
    });
    if (done)
        emit inputChanged(channel);
    return done;
}

bool DeviceEditor::setInputSensitivity(int index)
{
    return editSystem(SysData3, [index](System &s) { return assign(s.Spectrum, index); });
}

// ---- The small system dialogs ----

bool DeviceEditor::setSourceVolume(SourceVolume source, int level)
{
    static constexpr uint8_t System::*fields[] = {&System::HighVOL, &System::AUXVOL, &System::BTVOL,
                                                   &System::CoaxialVOL, &System::PlayerVOL, &System::USBVOL};
    uint8_t System::*field = fields[int(source)];
    return editSystem(SysData3, [field, level](System &s) { return assign(s.*field, level); });
}

bool DeviceEditor::setNoiseGate(int code)
{
    return editSystem(SysData1, [code](System &s) { return assign(s.noisegateT, code); });
}

bool DeviceEditor::setRemoteDelay(int seconds)
{
    return editSystem(SysData1, [seconds](System &s) { return assign(s.Remoutdelay, seconds); });
}

bool DeviceEditor::setPowerOnSource(int source)
{
    return editSystem(SysData5, [source](System &s) { return assign(s.Bootsource, source); });
}

bool DeviceEditor::setCustomSources(int sourceBits)
{
    return editSystem(SysData5, [sourceBits](System &s) { return assign(s.Sourbit, sourceBits); });
}

bool DeviceEditor::setLockCode(uint32_t code)
{
    // Written also when unchanged: the window stores the code each time its lock state is set.
    return editSystem(SysData5, [code](System &s) {
        s.Pawss = code;
        return true;
    });
}

// ---- What the device holds ----

void DeviceEditor::followSettings(Settings settings, QObject *context, const std::function<void()> &show)
{
    const auto follow = [settings, show](Settings changed) {
        if (changed == settings)
            show();
    };
    connect(this, &DeviceEditor::settingsReplaced, context, follow);
    connect(this, &DeviceEditor::settingsUnknown, context, follow);
}

void DeviceEditor::forwardModelSignals()
{
    // What the device holds is taken from its answers alone (takeAcknowledged):
    // an import announces its records before any of them was written.
    connect(m_model, &MessageModel::sig_OutputData1ValueChange, this,
            [this](uint8_t channel, const output *, bool replaced) {
                if (replaced)
                    emit outputReplaced(channel);
            });
    connect(m_model, &MessageModel::sig_OutputData3ValueChange, this,
            [this](uint8_t channel, const output *, int currentIndex) { emit crossoverChanged(channel, currentIndex); });
    connect(m_model, &MessageModel::sig_InPutDataValueChange, this,
            [this](uint8_t channel, const input *, bool replaced) {
                if (replaced)
                    emit inputReplaced(channel);
            });
    for (auto change : {std::make_pair(&MessageModel::sig_SystemData1ValueChange, SysData1),
                        std::make_pair(&MessageModel::sig_SystemData2ValueChange, SysData2),
                        std::make_pair(&MessageModel::sig_SystemData5ValueChange, SysData5)}) {
        const ChannelId block = change.second;
        connect(m_model, change.first, this, [this, block] { announceSystemReplaced(block); });
    }
    connect(m_model, &MessageModel::Sig_LightDataValueChange, this, [this](const LightData *status) {
        // A poll answered while a batch runs may tell the settings from before
        // its writes, and showing them writes them back over the batch's.
        if (status && !batchRunning())
            emit statusReported(*status);
    });
    connect(m_model, &MessageModel::sig_RecordUnreadable, this, [this](DataType dataType, uint8_t id) {
        // Told whenever the live record was marked, as by a recall's read of
        // a group; a group's record read for an export is marked under its group.
        if (!m_model->isRecordUnknown(dataType, id))
            return;
        m_refusalTold.remove(dataType << 8 | id);
        if (dataType == OutputData)
            emit outputUnknown(id);
        else if (dataType == InputData)
            emit inputUnknown(id);
        else if (dataType == SystemData)
            emit settingsUnknown(settingsOf(ChannelId(id)));
    });
    connect(m_model, &MessageModel::sig_CorrectResponse, this, &DeviceEditor::takeAcknowledged);
    connect(m_model, &MessageModel::sig_UsbConnect, this, &DeviceEditor::deviceConnected);
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, &DeviceEditor::deviceDisconnected);
    connect(m_model, &MessageModel::sig_ReceivedOutPutData, this,
            [this](uint8_t channel, const output *record) { emit groupOutputReceived(channel, record); });
    connect(m_model, &MessageModel::sig_SendTimeout, this, &DeviceEditor::restoreAcknowledged);
}
