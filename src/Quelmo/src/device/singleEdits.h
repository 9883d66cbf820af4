#pragma once

#include "deviceBatch.h"
#include "deviceEditor.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <functional>

class AcknowledgedRecords;
class MessageModel;

// The editor's single edits, the functions of DeviceEditor's "Single edits"
// (documented there): each one change of a record on the road every edit
// takes: refuse an unknown record, change the record the model holds, drop
// older queued writes of the block, write the block, announce the change.
// Part of DeviceEditor; its operations make their edits through it too.
class SingleEdits : public QObject
{
    Q_OBJECT

public:
    using Filter = DeviceEditor::Filter;
    using SourceVolume = DeviceEditor::SourceVolume;

    SingleEdits(MessageModel *model, AcknowledgedRecords *acknowledged, QObject *parent = nullptr);

    // True, and the user told once each time a record turns unknown, when
    // any of the records is unknown.
    bool refuseUnknown(DataType type, int id);
    bool refuseUnknown(const QList<DeviceBatch::Record> &records);
    // The record turned unknown (again): a refused edit of it is told again.
    void recordTurnedUnknown(DataType type, uint8_t id);
    // The records as the user is told them ("CH4, 输入6").
    static QString recordNames(const QList<DeviceBatch::Record> &records);

    bool setMainVolume(int code);
    bool setMainMute(bool muted);
    bool setMainSource(int source);
    // Not an edit: nothing is written or announced.
    void takeReportedMainVolume(int code);

    bool setChannelLevel(int channel, int gain, bool evenUnchanged);
    bool setChannelMute(int channel, bool muted);
    bool setChannelPolarity(int channel, bool inverted);
    bool setChannelDelay(int channel, int code);
    bool setSpeakerType(int channel, int type);

    bool setBand(int channel, int band, const EqBand &value);
    bool setBands(int channel, const std::array<EqBand, Records::OutputBands> &bands);

    bool setCrossoverFrequency(int channel, Filter filter, int hz);
    bool setCrossoverType(int channel, Filter filter, int type);
    bool setCrossoverSlope(int channel, Filter filter, int slope);
    bool applyCrossoverPreset(int channel, int highHz, int lowHz, int highSlope, int lowSlope, int currentIndex);

    bool setMixLevel(int channel, int column, int level);
    bool applyMixPreset(int channel, const uint8_t *levels14);
    bool setAllPass(int channel, int type, int q, int hz);

    bool setInputBand(int channel, int band, const EqBand &value);
    bool setInputPolarity(int channel, bool inverted);
    bool setInputDelay(int channel, int code);
    bool setInputSensitivity(int index);

    bool setSourceVolume(SourceVolume source, int level);
    bool setNoiseGate(int code);
    bool setRemoteDelay(int seconds);
    bool setPowerOnSource(int source);
    bool setCustomSources(int sourceBits);
    bool setLockCode(uint32_t code);

    // A channel copy's edit of one pair: crossover and the bands' frequency,
    // gain and Q. False when either record is unknown: nothing is copied.
    bool copyChannel(int destination, int source);
    // The preset group the device plays, after a group save or recall.
    bool setCurrentGroup(int group);

signals:
    // DeviceEditor's change signals; a system block's edit is told by block.
    void levelChanged(int channel);
    void eqChanged(int channel, int band);
    void crossoverChanged(int channel, int currentIndex);
    void mixChanged(int channel);
    void inputChanged(int channel);
    void systemChanged(ChannelId block);
    void editRefused(const QString &message);

private:
    output *liveOutput(int channel) const;
    input *liveInput(int channel) const;
    // False, and logged, for a channel without a record or with an unknown one.
    bool mayEditOutput(int channel);
    bool editOutput(int channel, int block, const std::function<bool(output &)> &change);
    bool editInput(int channel, int block, const std::function<bool(input &)> &change);
    bool editSystem(ChannelId block, const std::function<bool(System &)> &change);
    void writeOutputBlock(int channel, int block);
    void writeInputBlock(int channel, int block);
    void writeSystemBlock(ChannelId block);

    MessageModel *const m_model;
    AcknowledgedRecords *const m_acknowledged;
    // Unknown records whose refused edit has been told, by type << 8 | id.
    QSet<int> m_refusalTold;
};
