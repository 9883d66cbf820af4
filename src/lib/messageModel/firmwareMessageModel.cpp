/*
 * Drives a firmware transfer over a DeviceLink: system-data write frames are built and queued, and
 * the link's reports are passed on as this object's signals. The link judges each answer with
 * judgeAnswer, which accepts only acknowledgements. m_running is set by start or by a taken
 * connection, and cleared only by a stop that succeeds. The time-out handler and failTransfer act
 * only while it is set, emitting sig_TransferFailed and then stopping the link.
 */
#include "firmwareMessageModel.h"

#include "linkLog.h"
#include "messageSendingThread.h"
#include "usbThread.h"

#include <QThread>

namespace {

// The link's answer time-out in seconds, given as the first link setting.
constexpr int ResponseTimeoutSec = 10;

// Only acknowledgements are answers here: a data response to a transfer
// frame means the device took it for something else.
DeviceLink::Verdict judgeAnswer(const FrameAssembler::Frame &answer, const QByteArray &asked)
{
    if (answer.frameType == CorrectResponse)
        return DeviceLink::Verdict::Accepted;
    // An empty asked means no frame is in flight, so a stray answer is ignored rather than failing
    // the transfer.
    return asked.isEmpty() ? DeviceLink::Verdict::Ignored : DeviceLink::Verdict::Failed;
}

}

FirmwareMessageModel::FirmwareMessageModel(int intervalMs, QObject *parent)
    : QObject(parent)
    , m_link(new DeviceLink({ResponseTimeoutSec, intervalMs, true}, judgeAnswer, this))
{
    qCDebug(lcLink) << "FirmwareMessageModel::FirmwareMessageModel in Thread:" << QThread::currentThreadId();

    connect(m_link, &DeviceLink::connected, this, &FirmwareMessageModel::slot_Usbconnect);
    connect(m_link, &DeviceLink::disconnected, this, &FirmwareMessageModel::slot_UsbDisconnect);
    connect(m_link, &DeviceLink::sendFailed, this, &FirmwareMessageModel::slot_UsbSendFailed);
    connect(m_link, &DeviceLink::correctResponse, this, &FirmwareMessageModel::sig_CorrectResponse);
    connect(m_link, &DeviceLink::errorResponse, this, &FirmwareMessageModel::sig_ErrorResponse);
    // A direct connection emits the progress in the link's thread, without waiting on this
    // object's event loop.
    connect(m_link, &DeviceLink::taskProgress, this, &FirmwareMessageModel::sig_TaskProgress,
            Qt::DirectConnection);
    connect(m_link, &DeviceLink::missionCompleted, this, &FirmwareMessageModel::sig_MissionCompleted);
    connect(m_link, &DeviceLink::timedOut, this, [this] {
        // A time-out after the transfer has already stopped must not report a second failure.
        if (!m_running)
            return;
        emit sig_SendTimeout();
        failTransfer();
    });
    connect(m_link, &DeviceLink::failed, this, &FirmwareMessageModel::failTransfer);
}

FirmwareMessageModel::~FirmwareMessageModel()
{
    // Blocking first keeps anything the link emits while it is deleted from reaching receivers.
    blockSignals(true);
    delete m_link;
    qCDebug(lcLink) << "~FirmwareMessageModel()";
}

bool FirmwareMessageModel::start()
{
    // A second start while running is refused, and m_running is set only once the link has
    // started.
    if (m_running || !m_link->start())
        return false;
    m_running = true;
    return true;
}

void FirmwareMessageModel::stop()
{
    if (!m_running)
        return;
    // If the link fails to stop, m_running stays true, so stop can be called again.
    if (m_link->stop())
        m_running = false;
    else
        qCDebug(lcLink) << "usb关闭失败";
}

bool FirmwareMessageModel::WriteSystemBlock(ChannelId id, const uint8_t *data, uint16_t size)
{
    // Every block goes to the live user's system data as a whole record; only the channel varies.
    return EnqueueFrame(WriteFrame, LiveUser, SystemData, id, WholeRecord, data, size);
}

int FirmwareMessageModel::acknowledgedFrames() const
{
    return m_link->sender()->acknowledged();
}

bool FirmwareMessageModel::EnqueueFrame(FrameType frameType, UserId userId, DataType dataType,
                                        ChannelId channelId, DataID dataId, const uint8_t *data, uint16_t size)
{
    return m_link->enqueue(Protocol::buildFrame(frameType, userId, dataType, channelId, dataId, data, size));
}

void FirmwareMessageModel::failTransfer()
{
    // Once a stop has cleared m_running, later time-outs and failures do nothing.
    if (!m_running)
        return;
    qCWarning(lcLink) << "固件传输失败";
    emit sig_TransferFailed();
    stop();
}

void FirmwareMessageModel::slot_Usbconnect(QString dev_str)
{
    if (!m_link->takeConnection())
        return;
    m_running = true;
    qCDebug(lcLink) << "设备名称:" << dev_str;
    emit sig_UsbConnect();
}

void FirmwareMessageModel::slot_UsbDisconnect()
{
    // A partial frame is dropped so that reports from the next connection do not join it.
    m_link->resetAssembly();
    qCDebug(lcLink) << "FirmwareMessageModel设备已断开";
    emit sig_UsbDisconnect();
}

void FirmwareMessageModel::slot_UsbSendFailed()
{
    // The link ends the transfer: a chunk is never written a second time.
    qCDebug(lcLink) << "FirmwareMessageModel错误:USB发送数据异常";
}

void FirmwareMessageModel::slot_UsbReceiveData(QByteArray data)
{
    qCDebug(lcLink) << "FirmwareMessageModel::slot_UsbReceiveData in Thread:" << QThread::currentThreadId();
    qCDebug(lcLink) << "FirmwareMessageModel::slot_UsbReceiveData接收的数据" << data.toHex(' ');
    m_link->receive(data, m_link->transport()->writeCount(), FrameAssembler::Clock::now());
}
