#pragma once

#include "deviceBatch.h"
#include "deviceEditor.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class AcknowledgedRecords;
class MessageModel;
class SingleEdits;

// The editor's operations of many frames, the functions of DeviceEditor's
// "Operations" (documented there): each is one DeviceBatch and ends with one
// sig_BatchEnded that says what the user needs to know. Beside them it keeps
// what outlives a batch that lost the device: the frames its message told,
// and the mute to give back once the device has been read again, also
// across a hand-over to the next editor. Part of DeviceEditor.
class DeviceOperations : public QObject
{
    Q_OBJECT

public:
    using Operation = DeviceEditor::Operation;

    DeviceOperations(MessageModel *model, SingleEdits *edits, AcknowledgedRecords *acknowledged,
                     QObject *parent = nullptr);

    // The device stopped answering: told here when no batch runs to tell it.
    void deviceStoppedAnswering();
    // The device is back: the frames a batch told are gone with the old link.
    void forgetToldFrames() { m_toldFrames.clear(); }

    DeviceEditor::Handover handOver();
    void takeOver(const DeviceEditor::Handover &handover);
    int dropUnsentEdits();
    bool batchRunning() const { return !m_batch.isNull(); }

    void readAll();
    void copyChannels(const QList<QPair<int, int>> &pairs, int direction);
    void changeSpeakerTypes(const std::function<void()> &change);
    void importSingle(const QVector<output> &live);
    void importAll(const System &system, const QVector<output> &live, const QVector<QVector<output>> &groups);
    void saveGroup(int group, const QString &name);
    void recallGroup(int group);
    bool startGroupExport();
    void endGroupExport();
    void renameGroup(int group, const QString &name);
    bool factoryReset();

signals:
    void sig_BatchStarted(int total);
    void sig_BatchProgress(int answered, int total);
    void sig_BatchEnded(bool done, const QString &message);
    void sig_DeviceNotAnswering(const QString &message);
    // The mute given back after a loss (block 144).
    void systemReplaced(ChannelId block);

private:
    void markCurrentGroup(int group);
    DeviceBatch *beginBatch(Operation operation, DeviceBatch::Mute mute, const QString &subject = QString());
    void batchEnded(DeviceBatch *batch, Operation operation, const QString &subject);
    QString failureText(const DeviceBatch &batch, Operation operation, const QString &subject) const;
    QString factoryResetFailureText(const DeviceBatch &batch) const;
    void restoreMuteAfterLoss();
    void queueReadAll();
    bool toldAlready(const uint8_t *frame) const;

    MessageModel *const m_model;
    SingleEdits *const m_edits;
    AcknowledgedRecords *const m_acknowledged;

    QPointer<DeviceBatch> m_batch;
    // What the user is to be told about the batch handOver() interrupted.
    QString m_interrupted;
    // What the last batch that lost the device queued while it ran, until the device is back.
    QVector<Message> m_toldFrames;
    // The mute flag a failed batch could not restore; written once the device is read again.
    std::optional<uint8_t> m_muteToRestore;
    // Channels a group save left out: the tool could not read them.
    QStringList m_storedWithout;
    // What the running batch left out for the same reason, named in its end message.
    QStringList m_leftOut;
};
