#pragma once

#include "messageQueue.h"
#include "protocol.h"

#include <QByteArray>
#include <QObject>
#include <QVector>

class MessageSendingThread;
class UsbThread;

// Stands in for the message model: owns a queue and both threads, wires them
// as the model does (reports queued to this thread, answers classified here
// and handed to the sender directly) and keeps the answers it saw.
class LinkDriver : public QObject
{
    Q_OBJECT

public:
    explicit LinkDriver(int timeoutSec = 3, QObject *parent = nullptr);
    ~LinkDriver() override;

    // Starts the sender, then the transport; true when the device opened.
    bool start();
    void stop();
    void send(const QByteArray &frame);

    MessageQueue queue;
    UsbThread *usb;
    MessageSendingThread *sender;
    QVector<QByteArray> answers; // every complete frame received, checksum good or not

signals:
    void sig_CorrectResponse();
    void sig_ErrorResponse(FrameType frameType);

private:
    void receive(const QByteArray &report);

    QByteArray m_rxBuffer;
};
