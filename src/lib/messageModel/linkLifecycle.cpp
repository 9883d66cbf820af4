/*
 * Starts, stops and feeds the two link threads in a fixed order. Start and stop report success
 * through the transport's state after both threads have been told. A frame is queued only when the
 * transport is in its open state and the built frame is not empty.
 */
#include "linkLifecycle.h"

#include "messageQueue.h"
#include "messageSendingThread.h"
#include "usbThread.h"

namespace Link {

bool start(MessageSendingThread *sender, UsbThread *usb)
{
    // The sender starts first, so it is running before the transport opens the device.
    sender->startWork();
    usb->startWork();
    return usb->state() != 1;
}

bool stop(MessageSendingThread *sender, UsbThread *usb)
{
    sender->stopWork();
    usb->stopWork();
    return usb->state() != 0;
}

bool enqueue(MessageQueue &queue, const UsbThread &usb, FrameType frameType, UserId userId,
             DataType dataType, ChannelId channelId, DataID dataId, const uint8_t *data, uint16_t size)
{
    const QByteArray frame = Protocol::buildFrame(frameType, userId, dataType, channelId, dataId, data, size);
    if (frame.isEmpty() || usb.state() != 0)
        return false;
    queue.enqueue(Message(frame));
    return true;
}

} // namespace Link
