#pragma once

#include "frameAssembler.h"
#include "messageQueue.h"
#include "protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

class MessageSendingThread;
class UsbThread;

// A reduced device link used only while firmware is transferred: its own
// transport, sender and queue, one request (a system write), no records.
// Like MessageModel it takes the transport's reports in its own thread.
class FirmwareMessageModel : public QObject
{
    Q_OBJECT
public:
    FirmwareMessageModel(int intervalMs, QObject *parent = nullptr);
    ~FirmwareMessageModel() override;

    bool start();
    void stop();

    // False when nothing was queued (the device is not open).
    bool WriteSystemBlock(ChannelId id, const uint8_t *data, uint16_t size);

    bool m_running = false;

signals:
    void sig_SendTimeout();
    void sig_UsbConnect();
    void sig_UsbDisconnect();
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void sig_CorrectResponse();
    void sig_ErrorResponse(FrameType frameType);

public slots:
    void slot_UsbDisconnect();
    void slot_Usbconnect(QString dev_str);
    void slot_UsbSendFailed();
    void slot_UsbReceiveData(QByteArray data);

private:
    bool EnqueueFrame(FrameType frameType, UserId userId, DataType dataType, ChannelId channelId,
                      DataID dataId, const uint8_t *data, uint16_t size);

    UsbThread *m_usbThread = nullptr;
    MessageSendingThread *m_sendingThread = nullptr;
    MessageQueue m_queue;
    FrameAssembler m_assembler;
};
