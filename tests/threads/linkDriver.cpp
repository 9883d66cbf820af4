/*
 * Wires a USB transport and a message-sending loop around one shared queue, the way the message
 * model does. Reports from the transport are queued to this object's thread and gathered into
 * frames there. Each complete frame is stored in answers and classified, and the verdict goes
 * straight to the sender. start runs the sender before the transport, and the destructor stops
 * both loops before deleting them, so neither outlives the queue member.
 */
#include "linkDriver.h"

#include "messageSendingThread.h"
#include "usbThread.h"

LinkDriver::LinkDriver(int timeoutSec, QObject *parent)
    : QObject(parent)
    , usb(new UsbThread(this))
    , sender(new MessageSendingThread(this, &queue, usb, timeoutSec))
{
    usb->m_vendorId = Protocol::VendorId;
    usb->m_productId = Protocol::ProductId;
    // A queued connection makes receive run in this object's thread, so m_rxBuffer is touched from
    // one thread only.
    connect(usb, &UsbThread::sig_DataReceived, this, &LinkDriver::receive, Qt::QueuedConnection);
    // A direct connection runs the sender's slot in the thread that emits, which here is the one
    // running receive.
    connect(this, &LinkDriver::sig_CorrectResponse, sender, &MessageSendingThread::slot_CorrectResponse,
            Qt::DirectConnection);
    connect(this, &LinkDriver::sig_ErrorResponse, sender, &MessageSendingThread::slot_ErrorResponse,
            Qt::DirectConnection);
}

// The queue is a member: the threads must be gone before it is.
LinkDriver::~LinkDriver()
{
    stop();
    delete sender;
    delete usb;
}

bool LinkDriver::start()
{
    sender->startWork();
    usb->startWork();
    return usb->state() == 0;
}

void LinkDriver::stop()
{
    sender->stopWork();
    usb->stopWork();
}

void LinkDriver::send(const QByteArray &frame)
{
    queue.enqueue(Message(frame));
}

void LinkDriver::receive(const QByteArray &report)
{
    // With nothing gathered yet, a report that does not start with a frame header is dropped.
    // Reassembly therefore only begins at a header.
    if (m_rxBuffer.isEmpty() && !Protocol::startsWithHeader(report))
        return;
    m_rxBuffer += report;
    const int frameSize = Protocol::lengthField(m_rxBuffer) + Protocol::FrameOverhead;
    if (m_rxBuffer.size() < frameSize)
        return;
    const QByteArray frame = m_rxBuffer.left(frameSize);
    // Any bytes after frameSize in the last report are discarded along with the buffer.
    m_rxBuffer.clear();
    answers << frame;
    if (!Protocol::checksumMatches(frame)) {
        emit sig_ErrorResponse(ChecksumError);
        return;
    }
    switch (uint8_t(frame[Protocol::FrameTypeOffset])) {
    case ErrorResponse:
        emit sig_ErrorResponse(ErrorResponse);
        break;
    case CorrectResponse:
    case DataResponse:
        emit sig_CorrectResponse();
        break;
    default:
        break;
    }
}
