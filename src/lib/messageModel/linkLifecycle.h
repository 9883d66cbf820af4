#pragma once

#include "protocol.h"

#include <cstdint>

class MessageQueue;
class MessageSendingThread;
class UsbThread;

// What both message models do alike with their two link threads and queue.
namespace Link {

// Starts the sender, then opens the device through the transport. False when
// the device could not be opened; the sender then keeps running idle.
bool start(MessageSendingThread *sender, UsbThread *usb);

// The sender goes first, since it writes through the transport's handle.
// True when the device is closed afterwards.
bool stop(MessageSendingThread *sender, UsbThread *usb);

// Builds a frame and queues it, only while the device is open. False when
// nothing was queued.
bool enqueue(MessageQueue &queue, const UsbThread &usb, FrameType frameType, UserId userId,
             DataType dataType, ChannelId channelId, DataID dataId, const uint8_t *data, uint16_t size);

} // namespace Link
