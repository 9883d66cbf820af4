#pragma once

#include "deviceRecords.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

class AcknowledgedRecords;
class DeviceMusic;
class DeviceOperations;
class MessageModel;
class SingleEdits;

// The typed edit layer between the screens and the device link. Areas and
// dialogs change the device through its operations, in the user's terms
// (a channel's level, a band's gain, a preset import), and follow what the
// device holds through its change signals and questions, also in the user's
// terms (Settings); they never reach the model, change its records or choose
// block numbers. Each operation owns the record change, the block it writes
// and the removal of older queued writes of that block.
//
// It is the one class they see, and it forwards to its three parts: the
// single edits (SingleEdits), the operations of many frames with what
// outlives them (DeviceOperations), and the mirror of what the device last
// acknowledged (AcknowledgedRecords). The parts are handed the model's
// signals by the editor, which subscribes for them in one place, so that
// each answer reaches them in a fixed order.
class DeviceEditor : public QObject
{
    Q_OBJECT

public:
    // The device's system settings as the screens know them; each group is
    // read, written and turns unknown as a whole.
    enum class Settings {
        MainControls,   // main volume, mute and source, noise gate, remote-output delay
        SpeakerTypes,   // every output's speaker type
        SourceVolumes,  // the sources' volumes and the input sensitivity
        CurrentGroup,   // the preset group the device plays
        SourcesAndLock, // power-on and custom sources, the lock code
    };
    Q_ENUM(Settings)

    explicit DeviceEditor(MessageModel *model, QObject *parent = nullptr);

    // ---- The link ----

    // The link runs (started, and neither stopped nor lost): only then are
    // edits and batches queued for the device.
    bool linkRunning() const;
    // Starts the link; false when it already runs or no device opened.
    bool startLink();
    // The last start found the device but was refused access to it.
    bool accessDenied() const;
    // Stops the link, as before another model takes the device over.
    void stopLink();
    // The version text the device reported.
    QString deviceVersion() const;
    // An edit still on its way to the device: a write queued and not yet
    // answered while the link runs, an operation's own writes (its mute and
    // the mute's restore among them) included.
    bool editsPending() const;
    // Waits, taking no user input, until no edit is pending, the link stops,
    // the device goes, or the device has answered nothing for the link's
    // response time-out (and a little more: the link's own time-out, which
    // stops the link, comes first). True when no edit is pending at the end.
    bool waitForEdits();

    // What an editor that goes (its window is replaced, as at a language
    // switch) leaves to the next one: the edits that may not have reached
    // the device, the end of an operation it interrupted, and the mute an
    // operation took that is still to be given back.
    struct Handover {
        int undeliveredEdits = 0;
        QString interrupted; // what the user is told about the operation, empty for nothing
        std::optional<uint8_t> muteToRestore;
    };
    // Ends what is left: drops the writes still queued and interrupts a
    // running operation. Called before the link stops. The operations
    // (DeviceOperations) keep what is handed over.
    Handover handOver();
    // The next editor takes over the mute, given back once the device has
    // been read again, as after a batch the device's loss ended.
    void takeOver(const Handover &handover);
    // The device's music list, for the side panel.
    DeviceMusic *music() const { return m_music; }

    // ---- What the tool holds of the device, for display ----

    // Null for a channel the model holds no record of.
    const output *outputRecord(int channel) const;
    const input *inputRecord(int channel) const;
    const System &system() const;
    // A record the device could not be read for: shown as unknown, and
    // every edit of it is refused until a read succeeds.
    bool isOutputUnknown(int channel) const;
    bool isInputUnknown(int channel) const;
    bool isUnknown(Settings settings) const;
    // Group 1..6's name as the device holds it; empty for none.
    QString groupName(int group) const;
    // True, and the user told, when the settings or the channel's record are
    // unknown: for a change of more than one record, refused as a whole.
    bool refuseUnknown(Settings settings);
    bool refuseUnknownOutput(int channel);
    // The same for a change that skips its unknown channels: true when any of
    // them is unknown, told in one message naming them all.
    bool refuseUnknownOutputs(const QList<int> &channels);

    // ---- Single edits (SingleEdits) ----
    // Each returns false when it was refused (no record, or an unknown one)
    // and true otherwise, also when the value was already held and nothing
    // was sent.

    // Main controls.
    bool setMainVolume(int code);
    bool setMainMute(bool muted);
    bool setMainSource(int source);
    // The status poll's main volume, kept in the record without a write: not
    // an edit, so no change is announced.
    void takeReportedMainVolume(int code);

    // A channel's level block 31.
    // evenUnchanged: written also when the level stays, as for a linked
    // partner, which follows every edit of its channel.
    bool setChannelLevel(int channel, int gain, bool evenUnchanged = false);
    bool setChannelMute(int channel, bool muted);
    bool setChannelPolarity(int channel, bool inverted);
    bool setChannelDelay(int channel, int code);
    // One output's speaker type; all of them are written as one setting.
    bool setSpeakerType(int channel, int type);

    // EQ band 0..30 of a channel, written bounded to the device's ranges.
    bool setBand(int channel, int band, const EqBand &value);
    // Every band of a channel, written band after band.
    bool setBands(int channel, const std::array<EqBand, Records::OutputBands> &bands);

    // Crossover, block 32.
    enum class Filter { HighPass, LowPass };
    bool setCrossoverFrequency(int channel, Filter filter, int hz);
    bool setCrossoverType(int channel, Filter filter, int type);
    bool setCrossoverSlope(int channel, Filter filter, int slope);
    // A speaker type's crossover: both filters Butterworth, announced as a
    // preset (currentIndex as MessageModel::SetOutputCrossover takes it).
    bool applyCrossoverPreset(int channel, int highHz, int lowHz, int highSlope, int lowSlope, int currentIndex);

    // Mix level of input column 1..20 (blocks 33..35) and a mix preset of
    // the first 14 columns.
    bool setMixLevel(int channel, int column, int level);
    bool applyMixPreset(int channel, const uint8_t *levels14);
    // All-pass filter, block 35.
    bool setAllPass(int channel, int type, int q, int hz);

    // Input EQ band 0..6, and the input's polarity and delay (block 7).
    bool setInputBand(int channel, int band, const EqBand &value);
    bool setInputPolarity(int channel, bool inverted);
    bool setInputDelay(int channel, int code);
    // Input sensitivity, one of the source volume settings.
    bool setInputSensitivity(int index);

    // The small system dialogs.
    enum class SourceVolume { High, Aux, Bluetooth, Coaxial, Player, Usb };
    bool setSourceVolume(SourceVolume source, int level); // SourceVolumes
    bool setNoiseGate(int code);                          // MainControls
    bool setRemoteDelay(int seconds);                     // MainControls
    bool setPowerOnSource(int source);                    // SourcesAndLock
    bool setCustomSources(int sourceBits);                // SourcesAndLock
    bool setLockCode(uint32_t code);                      // SourcesAndLock

    // ---- Operations of many frames, each one batch (DeviceOperations) ----
    // Each ends with sig_BatchEnded; one that fails says which operation
    // stopped, how far it got and what the device may hold now.
    enum class Operation {
        ReadAll, ChannelCopy, SpeakerTypes, Import, SaveGroup, RecallGroup, Export, GroupName, FactoryReset
    };

    // Everything the device holds, as after connecting: the system settings
    // but the speaker types, the six group names, the ten outputs, and the
    // speaker types last, so that they find every output record in place.
    void readAll();
    // Crossover and EQ of each pair's source copied to its destination, a
    // block written only where it differs; direction 0 copies pair.first to
    // pair.second, 1 the reverse. A pair with a record the tool could not
    // read is skipped and named in the end message.
    void copyChannels(const QList<QPair<int, int>> &pairs, int direction);
    // The writes `change` makes (a speaker type for every channel) as one batch.
    void changeSpeakerTypes(const std::function<void()> &change);
    // A ".dspSingle" file: the live outputs, redisplayed and written whole.
    void importSingle(const QVector<output> &live);
    // A ".dspAll" file: system settings, live outputs and the six groups with their names.
    void importAll(const System &system, const QVector<output> &live, const QVector<QVector<output>> &groups);
    // The live outputs stored on the device as group 1..6 under the name.
    void saveGroup(int group, const QString &name);
    // Group 1..6 on the device becomes the live settings.
    void recallGroup(int group);
    // Reads the six groups for an export; their records come with
    // groupOutputReceived. False when nothing could be asked.
    bool startGroupExport();
    void endGroupExport();
    // An empty name clears the group's name; its settings stay.
    void renameGroup(int group, const QString &name);
    // False when no reset could be queued (no guard byte set, or no link);
    // the device's settings are read again behind it.
    bool factoryReset();

    bool batchRunning() const;

    // show() runs, as long as context lives, whenever the settings are read,
    // put back or turn unknown.
    void followSettings(Settings settings, QObject *context, const std::function<void()> &show);

    // The device went: drops the writes still queued and returns how many of
    // them may not have reached it, leaving out those a failed batch has
    // told in its own message and a running batch's own, which its end
    // message tells. Edits queued behind a running batch are counted.
    int dropUnsentEdits();
    // Output channels whose settings the tool holds but did not read from the
    // device: unknown ones, and, once the device has been asked, those never
    // read. Empty for a tool that never asked: it holds the factory settings.
    // Told by the acknowledged-records mirror, which follows the reads.
    QStringList unreadOutputs() const;

signals:
    // ---- The link ----
    void deviceConnected();
    void deviceDisconnected();

    // ---- Changes of what the device holds ----
    // A record as a whole is new: read from the device, recalled, or put
    // back to what the device last acknowledged after it stopped answering.
    void outputReplaced(int channel);
    void inputReplaced(int channel);
    // System settings were read or replaced.
    void settingsReplaced(DeviceEditor::Settings settings);
    // Edits made through this editor, single or an operation's, each told
    // once it is made (also when the value was already held):
    // a channel's level, mute, polarity or delay;
    void levelChanged(int channel);
    // a band (its number), every band or a channel copy's bands (-1);
    void eqChanged(int channel, int band);
    // a filter's frequency, type or slope, a channel copy's crossover (-1),
    // a speaker type's crossover (its preset's index);
    void crossoverChanged(int channel, int currentIndex);
    // a mix level, a mix preset, the all-pass filter;
    void mixChanged(int channel);
    // an input's band, polarity or delay;
    void inputChanged(int channel);
    // a setting of the group: the main volume, mute or source, the noise
    // gate or the remote-output delay; a speaker type; a source volume or
    // the input sensitivity; the group a save or a recall makes current;
    // the power-on or custom sources or the lock code.
    void settingsChanged(DeviceEditor::Settings settings);
    // A record stayed unreadable; its controls show it as unknown.
    void outputUnknown(int channel);
    void inputUnknown(int channel);
    void settingsUnknown(DeviceEditor::Settings settings);
    // An edit of an unknown record was refused: what the user is told, once
    // each time the record turns unknown.
    void editRefused(const QString &message);
    // Every known record is back to what the device last acknowledged, each
    // announced as replaced: the device stopped answering.
    void acknowledgedRestored();
    // The status poll's answer.
    void statusReported(const LightData &status);
    // An output record of a group read for an export (startGroupExport).
    void groupOutputReceived(int channel, const output *record);

    // ---- Batches ----
    void sig_BatchStarted(int total);
    void sig_BatchProgress(int answered, int total);
    // Once per batch. message: what the user is to be told, empty for nothing.
    void sig_BatchEnded(bool done, const QString &message);
    // The device stopped answering while no batch ran.
    void sig_DeviceNotAnswering(const QString &message);

private:
    static Settings settingsOf(ChannelId block);
    static ChannelId blockOf(Settings settings);
    bool isSystemUnknown(ChannelId block) const;
    // A system block 144, 145, 146, 150 or 151 was read or replaced.
    void announceSystemReplaced(ChannelId block);
    void forwardPartSignals();
    void connectModel();

    MessageModel *const m_model;
    DeviceMusic *const m_music;
    AcknowledgedRecords *const m_acknowledged;
    SingleEdits *const m_edits;
    DeviceOperations *const m_operations;
};
