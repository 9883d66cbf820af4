#pragma once

#include "deviceFrames.h"
#include "messageModel.h"
#include "simhid.h"

#include <QByteArray>
#include <QVector>

#include <memory>

// A message model connected to the simulated device and recognised by it.
namespace LinkFixture {

// Starts the link and waits for the version handshake; null on failure.
std::unique_ptr<MessageModel> connectedModel();

// Waits until everything queued has been answered.
bool drain(MessageModel &model);

// Frames the device received, without the status polls the idle link sends.
QVector<QByteArray> requestFrames();

using DeviceFrames::bytes;

}
