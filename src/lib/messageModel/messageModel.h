#pragma once

#include "deviceLink.h"
#include "deviceRecords.h"
#include "messageQueue.h"
#include "protocol.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVector>

#include <cstdint>

// The device link of the main window: owns the device records, the queue and
// both link threads, turns requests into frames and answers into records.
//
// Everything here, the receive path included, runs in the thread that owns
// the model (the GUI thread): the transport hands its reports over queued.
// Records therefore have a single owner and every data signal reaches its
// receivers before the next answer is decoded.
class MessageModel : public QObject
{
    Q_OBJECT

    DeviceLink *const m_link;

public:
    MessageModel(QString modelName, QObject *parent = nullptr);
    ~MessageModel() override;

    // A device that is present but may not be opened is tried again every
    // 500 ms, with no thread running, until it opens or stop(); one that
    // goes meanwhile is tried all the same, since it may come back unseen.
    bool start();
    void stop();
    // Whether the last start failed because this user may not open the device.
    bool accessDenied() const;
    void LoadDefaultData();

    // The frame builder behind every request. Queues nothing while the
    // device is not open.
    void EnqueueFrame(FrameType frameType, UserId userId, DataType dataType, ChannelId channelId,
                      DataID dataId, const uint8_t *data, uint16_t size);

    void ReadOutput(uint8_t channel);
    void ReadSystemBlock(ChannelId id, const uint8_t *data = nullptr, uint16_t size = 0);
    void ReadUserGroupNames();
    void ReadSoundEffect(uint8_t userId, bool withInputs = false);
    void RecallSoundEffect(uint8_t userId, bool withInputs = false);

    void WriteOutputBlock(uint8_t channel, DataID block, const uint8_t *data, uint16_t size,
                          bool flag = false);
    void WriteInputBlock(uint8_t channel, DataID block, const uint8_t *data, uint16_t size);
    void WriteOutputEq(uint8_t channel);
    void WriteOutputBlock31(uint8_t channel, bool flag = false);
    void WriteOutputBlock32(uint8_t channel);
    void WriteOutputBlock35(uint8_t channel, bool skipDedup = false);
    void SetOutputCrossover(uint8_t channel, uint16_t hFreq, uint16_t lFreq, uint8_t hLevel,
                            uint8_t lLevel, int currentIndex);

    void WriteSoundEffect(uint8_t userId, bool withInputs = false);
    void WriteSoundEffectOutputs(uint8_t userId, const QVector<output> &outputs);
    void UpdateOutputs();

    void WriteSystemBlock(ChannelId id, const uint8_t *data, uint16_t size);
    void WriteSystemBlock144();
    void WriteSystemBlock146();
    void WriteSystemBlock150();
    void WriteSystemBlock151();
    void WriteSystemData();
    // The system record replaced whole, as by a preset file: none of its
    // blocks waits for a read any more. Nothing is written.
    void replaceSystem(const System &system);

    void WriteUserGroupName(uint8_t userId, const uint8_t *name);
    void UpdateUserGroupName(uint8_t userId, const QString &name);
    // False when nothing was queued: no factory-reset guard byte is
    // configured, or the link is down.
    bool FactoryReset();
    void WriteMusicCommand(ChannelId id, const uint8_t *data);

    // Ends reading preset groups for an export (answers diverted with
    // m_storeIntoModel false): the reads still waiting are dropped and
    // storing into the live records resumes. The answer to a group read in
    // flight is diverted all the same, so no group lands in the live records.
    void EndGroupExportReads();

    void RefreshOutputData(uint8_t channel);
    void RefreshInputData(uint8_t channel);

    int find_DirIndex_by_id(int id);

    QString m_version;
    System *m_system = nullptr;
    QMap<uint8_t, output *> m_outputMap;
    QMap<uint8_t, input *> m_inputMap;
    LightData *m_lightData = nullptr;
    bool m_running = false;
    bool m_storeIntoModel = true;
    QJsonObject m_songList;
    uint16_t m_songCount = 1;
    uint8_t m_songListLoaded = 0;
    int m_taskCount = 0;
    MessageQueue &m_queue;

    // A record the device could not be read for (its answers kept the wrong
    // size): no block write is built from it until a read succeeds. A
    // group's record read for an export is marked under its group, so it
    // never blocks edits of the live record.
    bool isRecordUnknown(DataType dataType, uint8_t id, uint8_t userId = LiveUser) const;
    // Whether a read fills a group's own record (read to be handed out, or a
    // group name) rather than the live one: a recall's answer replaces the live record.
    static bool readsGroupRecord(const Protocol::Header &read);
    DeviceLink *link() const { return m_link; }

    // Queued frames taken out unanswered leave the task count.
    void dropCounted(int frames);

signals:
    void sig_UsbConnect();
    void sig_VersionError();
    void sig_UsbDisconnect();
    void sig_OutputData1ValueChange(uint8_t channelId, const output *outputData, bool type = false);
    void sig_ReceivedOutPutData(uint8_t channelId, const output *outputData);
    void sig_OutputData3ValueChange(uint8_t channelId, const output *outputData, int currentIndex);
    void sig_InPutDataValueChange(uint8_t channelId, const input *data, bool type = false);
    void sig_ReceivedInPutData(uint8_t channelId, const input *data);
    void sig_SystemData1ValueChange(const System *systemData);
    void sig_SystemData2ValueChange(const System *systemData);
    void sig_SystemData5ValueChange(const System *systemData);
    void Sig_LightDataValueChange(const LightData *lightData);
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void sig_CorrectResponse();
    void sig_ErrorResponse(FrameType frameType);
    void sig_StartReadingSongs();
    void sig_MusicDirUpdate(QString DirName);
    void sig_MusicFileUpdate(int FileID, QString FileName, QString DirName);
    void sig_OutputMessageResponse(uint8_t channelId, uint8_t *data, uint16_t size);
    void sig_SystemMessageResponse(ChannelId channelId, uint8_t *data, uint16_t size, uint8_t userId);
    // The device gave no answer in time, or kept refusing a frame: the link stops.
    void sig_SendTimeout();
    // A record stayed unreadable (see isRecordUnknown); id is the channel or
    // system id, userId the group the read addressed.
    void sig_RecordUnreadable(DataType dataType, uint8_t id, uint8_t userId);
    // A request's frame went into the queue (the status poll excepted), so
    // an operation of many frames can tell its own frames from others.
    void sig_FrameQueued(const Message &frame);

public slots:
    void slot_UsbReceiveData(QByteArray data);
    void slot_Usbconnect(QString dev_str);
    void slot_UsbDisconnect();
    void slot_UsbSendFailed();
    void slot_OutputMessageResponse(uint8_t channelId, const uint8_t *data, uint16_t size);
    void slot_InputMessageResponse(uint8_t channelId, uint8_t *data, uint16_t size);
    void slot_SystemMessageResponse(ChannelId channelId, const uint8_t *data, uint16_t size,
                                    int8_t userId);

private:
    DeviceLink::Verdict takeAnswer(const FrameAssembler::Frame &answer, const QByteArray &asked);
    DeviceLink::Verdict judgeAnswer(const FrameAssembler::Frame &answer, const QByteArray &asked);
    void decode(const FrameAssembler::Frame &answer, const Protocol::Header &read);
    void queueStatusPoll();
    output *outputRecord(uint8_t channel) const;
    bool inFlightIsGroupExportRead() const;
    void writeSystemRange(ChannelId id, bool dropDuplicates);
    // Reads every output record of a stored group, and its input records too:
    // with ReadMark to hand them out (an export), with WholeRecord to store
    // them (a recall).
    void readGroupRecords(uint8_t userId, bool withInputs, DataID dataId);
    bool refuseUnknown(DataType dataType, uint8_t id) const;
    static quint32 recordKey(DataType dataType, uint8_t id, uint8_t userId);
    static quint32 recordKeyOf(const Protocol::Header &read);

    void retryAccess();

    QString m_modelName;
    QTimer *m_accessRetry;
    output m_output {};
    input m_input {};
    QSet<quint32> m_unknownRecords;
    QByteArray m_wrongSizeFor;      // the read whose answers had the wrong size
    int m_wrongSizeAnswers = 0;
};
