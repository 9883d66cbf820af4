/*
 * Gives the window one object for the device. It builds four parts that share one MessageModel and
 * passes most of its calls straight to the part that does the work. The parts' signals are sent on
 * again as the editor's own. connectModel() ties the model's signals to the parts in a set order,
 * because subscribers to one signal run in the order they were connected. The device's system
 * blocks are mapped both ways to Settings groups, so callers deal only in Settings. waitForEdits()
 * runs a local event loop until the queued writes are answered, the link changes state, or the
 * device stays silent.
 */
#include "deviceEditor.h"

#include "acknowledgedRecords.h"
#include "deviceMusic.h"
#include "deviceOperations.h"
#include "liveRecords.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "singleEdits.h"
#include "usbThread.h"
#include "userGroupName.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// How much longer than the link's response time-out a wait for edits goes on without an answer.
constexpr int SilenceMarginMs = 500;

}

// The parts are built in this order because each later one is given the earlier ones
// (m_acknowledged, then m_edits).
DeviceEditor::DeviceEditor(MessageModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_music(new DeviceMusic(model, this))
    , m_acknowledged(new AcknowledgedRecords(model, this))
    , m_edits(new SingleEdits(model, m_acknowledged, this))
    , m_operations(new DeviceOperations(model, m_edits, m_acknowledged, this))
{
    // The forwards are made before the model's signals are connected.
    forwardPartSignals();
    connectModel();
}

// What the parts tell is told by the editor, under its own signals.
void DeviceEditor::forwardPartSignals()
{
    connect(m_acknowledged, &AcknowledgedRecords::outputReplaced, this, &DeviceEditor::outputReplaced);
    connect(m_acknowledged, &AcknowledgedRecords::inputReplaced, this, &DeviceEditor::inputReplaced);
    // System replacements from both parts pass through announceSystemReplaced, so callers receive
    // them as settingsReplaced of the block's Settings group.
    connect(m_acknowledged, &AcknowledgedRecords::systemReplaced, this, &DeviceEditor::announceSystemReplaced);
    connect(m_acknowledged, &AcknowledgedRecords::restored, this, &DeviceEditor::acknowledgedRestored);

    connect(m_edits, &SingleEdits::levelChanged, this, &DeviceEditor::levelChanged);
    connect(m_edits, &SingleEdits::eqChanged, this, &DeviceEditor::eqChanged);
    connect(m_edits, &SingleEdits::crossoverChanged, this, &DeviceEditor::crossoverChanged);
    connect(m_edits, &SingleEdits::mixChanged, this, &DeviceEditor::mixChanged);
    connect(m_edits, &SingleEdits::inputChanged, this, &DeviceEditor::inputChanged);
    // A system edit is reported as settingsChanged of the block's group, for example SysData3 as
    // SourceVolumes.
    connect(m_edits, &SingleEdits::systemChanged, this,
            [this](ChannelId block) { emit settingsChanged(settingsOf(block)); });
    connect(m_edits, &SingleEdits::editRefused, this, &DeviceEditor::editRefused);

    connect(m_operations, &DeviceOperations::sig_BatchStarted, this, &DeviceEditor::sig_BatchStarted);
    connect(m_operations, &DeviceOperations::sig_BatchProgress, this, &DeviceEditor::sig_BatchProgress);
    connect(m_operations, &DeviceOperations::sig_BatchEnded, this, &DeviceEditor::sig_BatchEnded);
    connect(m_operations, &DeviceOperations::sig_DeviceNotAnswering, this, &DeviceEditor::sig_DeviceNotAnswering);
    connect(m_operations, &DeviceOperations::systemReplaced, this, &DeviceEditor::announceSystemReplaced);
}

// ---- The link ----

bool DeviceEditor::linkRunning() const
{
    return m_model->m_running;
}

bool DeviceEditor::startLink()
{
    return m_model->start();
}

bool DeviceEditor::accessDenied() const
{
    return m_model->accessDenied();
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
    // While the link is down, queued frames are not counted as pending.
    if (!m_model->m_running)
        return false;
    // Counts the queued frames whose frame-type byte is WriteFrame; reads in the queue never make
    // edits pending.
    return m_model->m_queue.count([](const uint8_t *frame) { return frame[Protocol::FrameTypeOffset] == WriteFrame; })
        > 0;
}

bool DeviceEditor::waitForEdits()
{
    // The wait is over when no write is queued or when the transport has left state 0.
    const auto settled = [this] { return !editsPending() || m_model->link()->transport()->state() != 0; };
    // When already settled, returns at once without running the loop.
    if (settled())
        return !editsPending();
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    // The silence limit is the sender's response time-out plus SilenceMarginMs; for example, a
    // 1000 ms time-out gives 1500 ms.
    silence.setInterval(int(m_model->link()->sender()->responseTimeout().count()) + SilenceMarginMs);
    // Each progress or completion either ends the loop or restarts the silence timer, so the wait
    // goes on as long as answers keep coming within the limit.
    const auto answered = [&] {
        if (settled())
            loop.quit();
        else
            silence.start();
    };
    connect(m_model, &MessageModel::sig_TaskProgress, &loop, answered);
    connect(m_model, &MessageModel::sig_MissionCompleted, &loop, answered);
    // A disconnect or a time-out ends the wait at once; the return value still tells whether
    // writes remain.
    connect(m_model, &MessageModel::sig_UsbDisconnect, &loop, &QEventLoop::quit);
    connect(m_model, &MessageModel::sig_SendTimeout, &loop, &QEventLoop::quit);
    connect(&silence, &QTimer::timeout, &loop, &QEventLoop::quit);
    silence.start();
    // User input is held back during the wait, while the model's signals and the timer are still
    // delivered.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // True only if no write is left in the queue, whatever ended the loop.
    return !editsPending();
}

DeviceEditor::Handover DeviceEditor::handOver()
{
    return m_operations->handOver();
}

void DeviceEditor::takeOver(const Handover &handover)
{
    m_operations->takeOver(handover);
}

int DeviceEditor::dropUnsentEdits()
{
    return m_operations->dropUnsentEdits();
}

// ---- Reading ----

const output *DeviceEditor::outputRecord(int channel) const
{
    return LiveRecords::outputOf(*m_model, channel);
}

const input *DeviceEditor::inputRecord(int channel) const
{
    return LiveRecords::inputOf(*m_model, channel);
}

const System &DeviceEditor::system() const
{
    // Dereferences the model's system record; no null check is made here.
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
    // An empty string when Records::groupName gives no slot for the group.
    return slot ? UserGroupName::decode(slot) : QString();
}

DeviceEditor::Settings DeviceEditor::settingsOf(ChannelId block)
{
    // SysData1, and any block not listed below, maps to MainControls.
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

// MainControls leaves the switch and returns SysData1, so blockOf(settingsOf(b)) gives back b for
// SysData1 to SysData5.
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

// ---- Refusals of unknown records ----

bool DeviceEditor::refuseUnknown(Settings settings)
{
    return m_edits->refuseUnknown(SystemData, blockOf(settings));
}

bool DeviceEditor::refuseUnknownOutput(int channel)
{
    return m_edits->refuseUnknown(OutputData, channel);
}

bool DeviceEditor::refuseUnknownOutputs(const QList<int> &channels)
{
    QList<DeviceBatch::Record> records;
    // Each channel is narrowed to uint8_t to form a record key.
    for (int channel : channels)
        records.append({OutputData, uint8_t(channel)});
    return m_edits->refuseUnknown(records);
}

QStringList DeviceEditor::unreadOutputs() const
{
    return m_acknowledged->unreadOutputs();
}

// ---- Single edits ----

bool DeviceEditor::setMainVolume(int code)
{
    return m_edits->setMainVolume(code);
}

bool DeviceEditor::setMainMute(bool muted)
{
    return m_edits->setMainMute(muted);
}

bool DeviceEditor::setMainSource(int source)
{
    return m_edits->setMainSource(source);
}

void DeviceEditor::takeReportedMainVolume(int code)
{
    m_edits->takeReportedMainVolume(code);
}

bool DeviceEditor::setChannelLevel(int channel, int gain, bool evenUnchanged)
{
    return m_edits->setChannelLevel(channel, gain, evenUnchanged);
}

bool DeviceEditor::setChannelMute(int channel, bool muted)
{
    return m_edits->setChannelMute(channel, muted);
}

bool DeviceEditor::setChannelPolarity(int channel, bool inverted)
{
    return m_edits->setChannelPolarity(channel, inverted);
}

bool DeviceEditor::setChannelDelay(int channel, int code)
{
    return m_edits->setChannelDelay(channel, code);
}

bool DeviceEditor::setSpeakerType(int channel, int type)
{
    return m_edits->setSpeakerType(channel, type);
}

bool DeviceEditor::setBand(int channel, int band, const EqBand &value)
{
    return m_edits->setBand(channel, band, value);
}

bool DeviceEditor::setBands(int channel, const std::array<EqBand, Records::OutputBands> &bands)
{
    return m_edits->setBands(channel, bands);
}

bool DeviceEditor::setCrossoverFrequency(int channel, Filter filter, int hz)
{
    return m_edits->setCrossoverFrequency(channel, filter, hz);
}

bool DeviceEditor::setCrossoverType(int channel, Filter filter, int type)
{
    return m_edits->setCrossoverType(channel, filter, type);
}

bool DeviceEditor::setCrossoverSlope(int channel, Filter filter, int slope)
{
    return m_edits->setCrossoverSlope(channel, filter, slope);
}

bool DeviceEditor::applyCrossoverPreset(int channel, int highHz, int lowHz, int highSlope, int lowSlope,
                                        int currentIndex)
{
    return m_edits->applyCrossoverPreset(channel, highHz, lowHz, highSlope, lowSlope, currentIndex);
}

bool DeviceEditor::setMixLevel(int channel, int column, int level)
{
    return m_edits->setMixLevel(channel, column, level);
}

bool DeviceEditor::applyMixPreset(int channel, const uint8_t *levels14)
{
    return m_edits->applyMixPreset(channel, levels14);
}

bool DeviceEditor::setAllPass(int channel, int type, int q, int hz)
{
    return m_edits->setAllPass(channel, type, q, hz);
}

bool DeviceEditor::setInputBand(int channel, int band, const EqBand &value)
{
    return m_edits->setInputBand(channel, band, value);
}

bool DeviceEditor::setInputPolarity(int channel, bool inverted)
{
    return m_edits->setInputPolarity(channel, inverted);
}

bool DeviceEditor::setInputDelay(int channel, int code)
{
    return m_edits->setInputDelay(channel, code);
}

bool DeviceEditor::setInputSensitivity(int index)
{
    return m_edits->setInputSensitivity(index);
}

bool DeviceEditor::setSourceVolume(SourceVolume source, int level)
{
    return m_edits->setSourceVolume(source, level);
}

bool DeviceEditor::setNoiseGate(int code)
{
    return m_edits->setNoiseGate(code);
}

bool DeviceEditor::setRemoteDelay(int seconds)
{
    return m_edits->setRemoteDelay(seconds);
}

bool DeviceEditor::setPowerOnSource(int source)
{
    return m_edits->setPowerOnSource(source);
}

bool DeviceEditor::setCustomSources(int sourceBits)
{
    return m_edits->setCustomSources(sourceBits);
}

bool DeviceEditor::setLockCode(uint32_t code)
{
    return m_edits->setLockCode(code);
}

// ---- Operations of many frames ----

bool DeviceEditor::batchRunning() const
{
    return m_operations->batchRunning();
}

void DeviceEditor::readAll()
{
    m_operations->readAll();
}

void DeviceEditor::copyChannels(const QList<QPair<int, int>> &pairs, int direction)
{
    m_operations->copyChannels(pairs, direction);
}

void DeviceEditor::changeSpeakerTypes(const std::function<void()> &change)
{
    m_operations->changeSpeakerTypes(change);
}

void DeviceEditor::importSingle(const QVector<output> &live)
{
    m_operations->importSingle(live);
}

void DeviceEditor::importAll(const System &system, const QVector<output> &live,
                             const QVector<QVector<output>> &groups)
{
    m_operations->importAll(system, live, groups);
}

void DeviceEditor::saveGroup(int group, const QString &name)
{
    m_operations->saveGroup(group, name);
}

void DeviceEditor::recallGroup(int group)
{
    m_operations->recallGroup(group);
}

bool DeviceEditor::startGroupExport()
{
    return m_operations->startGroupExport();
}

void DeviceEditor::endGroupExport()
{
    m_operations->endGroupExport();
}

void DeviceEditor::renameGroup(int group, const QString &name)
{
    m_operations->renameGroup(group, name);
}

bool DeviceEditor::factoryReset()
{
    return m_operations->factoryReset();
}

// ---- What the device holds ----

void DeviceEditor::followSettings(Settings settings, QObject *context, const std::function<void()> &show)
{
    // show() runs only for the group that was followed, whether that group was replaced or turned
    // unknown.
    const auto follow = [settings, show](Settings changed) {
        if (changed == settings)
            show();
    };
    // Passing context as the receiver means Qt drops both connections when context is destroyed.
    connect(this, &DeviceEditor::settingsReplaced, context, follow);
    connect(this, &DeviceEditor::settingsUnknown, context, follow);
}

// Every subscription of the layer to the model, in the order the
// subscribers of one signal run: a time-out is told before the records go
// back, the told frames are forgotten before a connection is announced. A
// batch subscribes behind them when it starts.
void DeviceEditor::connectModel()
{
    // Connected before AcknowledgedRecords::restore (the last connection below), so the operations
    // hear of the time-out before the records go back.
    connect(m_model, &MessageModel::sig_SendTimeout, m_operations, &DeviceOperations::deviceStoppedAnswering);
    // Connected before deviceConnected, so the told frames are forgotten before the connection is
    // announced.
    connect(m_model, &MessageModel::sig_UsbConnect, m_operations, &DeviceOperations::forgetToldFrames);
    // What the device holds is taken from its answers alone (AcknowledgedRecords::take):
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
    // SysData3 and SysData4 are not listed: AcknowledgedRecords::take announces them from the
    // device's read answers.
    for (auto change : {std::make_pair(&MessageModel::sig_SystemData1ValueChange, SysData1),
                        std::make_pair(&MessageModel::sig_SystemData2ValueChange, SysData2),
                        std::make_pair(&MessageModel::sig_SystemData5ValueChange, SysData5)}) {
        const ChannelId block = change.second;
        // The block is captured by value, so each lambda keeps its own block.
        connect(m_model, change.first, this, [this, block] { announceSystemReplaced(block); });
    }
    connect(m_model, &MessageModel::Sig_LightDataValueChange, this, [this](const LightData *status) {
        // A poll answered while a batch runs may tell the settings from before
        // its writes, and showing them writes them back over the batch's.
        if (status && !m_operations->batchRunning())
            emit statusReported(*status);
    });
    connect(m_model, &MessageModel::sig_RecordUnreadable, this, [this](DataType dataType, uint8_t id) {
        // Told whenever the live record was marked, as by a recall's read of
        // a group; a group's record read for an export is marked under its group.
        if (!m_model->isRecordUnknown(dataType, id))
            return;
        // SingleEdits hears of the change before the editor's unknown signals are emitted.
        m_edits->recordTurnedUnknown(dataType, id);
        if (dataType == OutputData)
            emit outputUnknown(id);
        else if (dataType == InputData)
            emit inputUnknown(id);
        else if (dataType == SystemData)
            emit settingsUnknown(settingsOf(ChannelId(id)));
    });
    // take() reads the head of the queue, so it relies on this signal being sent while the
    // answered frame is still there.
    connect(m_model, &MessageModel::sig_CorrectResponse, m_acknowledged, &AcknowledgedRecords::take);
    connect(m_model, &MessageModel::sig_UsbConnect, this, &DeviceEditor::deviceConnected);
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, &DeviceEditor::deviceDisconnected);
    connect(m_model, &MessageModel::sig_ReceivedOutPutData, this,
            [this](uint8_t channel, const output *record) { emit groupOutputReceived(channel, record); });
    // Connected last, so every subscriber connected above runs before the records go back.
    connect(m_model, &MessageModel::sig_SendTimeout, m_acknowledged, &AcknowledgedRecords::restore);
}
