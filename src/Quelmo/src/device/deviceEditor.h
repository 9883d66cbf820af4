#pragma once

#include "deviceBatch.h"
#include "deviceRecords.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class MessageModel;

// The typed edit layer between the screens and the device link. Areas and
// dialogs change the device through its operations, in the user's terms
// (a channel's level, a band's gain, a preset import), and follow what the
// device holds through its change signals; they never touch the model's raw
// records or choose block numbers. Each operation owns the record change,
// the block it writes and the removal of older queued writes of that block.
class DeviceEditor : public QObject
{
    Q_OBJECT

public:
    explicit DeviceEditor(MessageModel *model, QObject *parent = nullptr);

    MessageModel *model() const { return m_model; }

    // ---- Single edits (deviceEditor.cpp) ----

    // ---- Operations of many frames, each one batch (deviceEditorBatches.cpp) ----
    // Each ends with sig_BatchEnded; one that fails says which operation
    // stopped, how far it got and what the device may hold now.
    enum class Operation {
        ReadAll, ChannelCopy, SpeakerTypes, Import, SaveGroup, RecallGroup, Export, GroupName, FactoryReset
    };

    // Everything the device holds, as after connecting: system blocks 144,
    // 146, 150 and 151, the six group names, the ten outputs, and block 145
    // last, so that the speaker types find every output record in place.
    void readAll();
    // Crossover and EQ of each pair's source copied to its destination, a
    // block written only where it differs; direction 0 copies pair.first to
    // pair.second, 1 the reverse.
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
    // Reads the six groups for an export; their records come with the model's
    // sig_ReceivedOutPutData. False when nothing could be asked.
    bool startGroupExport();
    void endGroupExport();
    // An empty name clears the group's name; its settings stay.
    void renameGroup(int group, const QString &name);
    // False when no reset could be queued (no guard byte set, or no link);
    // the device's settings are read again behind it.
    bool factoryReset();

    bool batchRunning() const { return !m_batch.isNull(); }

signals:
    // ---- Changes of what the device holds ----

    // ---- Batches ----
    void sig_BatchStarted(int total);
    void sig_BatchProgress(int answered, int total);
    // Once per batch. message: what the user is to be told, empty for nothing.
    void sig_BatchEnded(bool done, const QString &message);
    // The device stopped answering while no batch ran.
    void sig_DeviceNotAnswering(const QString &message);

private:
    MessageModel *const m_model;

    // Batches (deviceEditorBatches.cpp).
    void connectBatchSignals();
    void copyChannel(int destination, int source);
    DeviceBatch *beginBatch(Operation operation, DeviceBatch::Mute mute, const QString &subject = QString());
    void batchEnded(DeviceBatch *batch, Operation operation, const QString &subject);
    QString failureText(const DeviceBatch &batch, Operation operation, const QString &subject) const;
    QString unreadableText(const QList<DeviceBatch::Record> &records) const;
    void restoreMuteAfterLoss();
    void queueReadAll();

    QPointer<DeviceBatch> m_batch;
    // The mute flag a failed batch could not restore; written once the device is read again.
    std::optional<uint8_t> m_muteToRestore;
    // Channels a group save left out: the tool could not read them.
    QStringList m_storedWithout;
};
