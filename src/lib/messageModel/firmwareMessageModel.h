#pragma once

#include "deviceLink.h"
#include "protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

// A reduced device link used only while firmware is transferred: its own
// transport, sender and queue, one request (a system write), no records.
// Like MessageModel it takes the transport's reports in its own thread.
//
// A transfer either reaches the device whole or fails visibly: only an
// explicit error response (or a write of which nothing went out) is tried
// again, a bounded number of times; a corrupt or unexpected answer, a device
// lost with a frame on its way and a time-out end it with sig_TransferFailed,
// since a chunk the device already stored must never be written twice. A
// device lost between two frames (sig_UsbDisconnect) is waited for as long as
// more than three failed writes take; back in time, the transfer goes on.
class FirmwareMessageModel : public QObject
{
    Q_OBJECT

    DeviceLink *const m_link;

public:
    FirmwareMessageModel(int intervalMs, QObject *parent = nullptr);
    ~FirmwareMessageModel() override;

    bool start();
    void stop();

    // True when the frame was queued; a frame left out would leave a hole in the image.
    bool WriteSystemBlock(ChannelId id, const uint8_t *data, uint16_t size);

    // Frames the device acknowledged since start. A transfer has succeeded
    // only when this equals the frames it queued, once the queue is empty.
    int acknowledgedFrames() const;
    DeviceLink *link() const { return m_link; }

    bool m_running = false;

signals:
    void sig_SendTimeout();
    void sig_UsbConnect();
    void sig_UsbDisconnect();
    void sig_TaskProgress(int val);
    void sig_MissionCompleted();
    void sig_CorrectResponse();
    void sig_ErrorResponse(FrameType frameType);
    // The transfer failed and the link has stopped (after sig_SendTimeout on a time-out).
    void sig_TransferFailed();

public slots:
    void slot_UsbDisconnect();
    void slot_Usbconnect(QString dev_str);
    void slot_UsbSendFailed();
    void slot_UsbReceiveData(QByteArray data);

private:
    bool EnqueueFrame(FrameType frameType, UserId userId, DataType dataType, ChannelId channelId,
                      DataID dataId, const uint8_t *data, uint16_t size);
    void failTransfer();
};
