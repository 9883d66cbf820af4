#include "firmwareMessageModel.h"

#include "linkLifecycle.h"
#include "linkLog.h"
#include "messageSendingThread.h"
#include "usbThread.h"

#include <QThread>

namespace {

constexpr int ResponseTimeoutSec = 10;

}

FirmwareMessageModel::FirmwareMessageModel(int intervalMs, QObject *parent)
    : QObject(parent)
{
    qCDebug(lcLink) << "FirmwareMessageModel::FirmwareMessageModel in Thread:" << QThread::currentThreadId();

    m_usbThread = new UsbThread(this);
    m_usbThread->m_vendorId = Protocol::VendorId;
    m_usbThread->m_productId = Protocol::ProductId;
    connect(m_usbThread, &UsbThread::sig_DataReceived, this, &FirmwareMessageModel::slot_UsbReceiveData,
            Qt::QueuedConnection);
    connect(m_usbThread, &UsbThread::sig_UsbConnect, this, &FirmwareMessageModel::slot_Usbconnect);
    connect(m_usbThread, &UsbThread::sig_UsbDisconnect, this, &FirmwareMessageModel::slot_UsbDisconnect,
            Qt::QueuedConnection);
    connect(m_usbThread, &UsbThread::sig_UsbSendError, this, &FirmwareMessageModel::slot_UsbSendFailed,
            Qt::QueuedConnection);

    m_sendingThread = new MessageSendingThread(this, &m_queue, m_usbThread, ResponseTimeoutSec);
    m_sendingThread->m_intervalMs = intervalMs;
    connect(this, &FirmwareMessageModel::sig_ErrorResponse, m_sendingThread,
            &MessageSendingThread::slot_ErrorResponse, Qt::DirectConnection);
    connect(this, &FirmwareMessageModel::sig_CorrectResponse, m_sendingThread,
            &MessageSendingThread::slot_CorrectResponse, Qt::DirectConnection);
    connect(m_sendingThread, &MessageSendingThread::sig_TaskProgress, this,
            &FirmwareMessageModel::sig_TaskProgress);
    connect(m_sendingThread, &MessageSendingThread::sig_MissionCompleted, this,
            &FirmwareMessageModel::sig_MissionCompleted);
    connect(m_sendingThread, &MessageSendingThread::sig_SendTimeout, this, [this] {
        // A time-out queued before a stop belongs to a transfer that is over.
        if (!m_running)
            return;
        emit sig_SendTimeout();
        stop();
    });
}

FirmwareMessageModel::~FirmwareMessageModel()
{
    blockSignals(true);
    Link::stop(m_sendingThread, m_usbThread);
    m_queue.clear();
    delete m_sendingThread;
    delete m_usbThread;
    qCDebug(lcLink) << "~FirmwareMessageModel()";
}

bool FirmwareMessageModel::start()
{
    if (m_running || !Link::start(m_sendingThread, m_usbThread))
        return false;
    m_running = true;
    return true;
}

void FirmwareMessageModel::stop()
{
    if (!m_running)
        return;
    if (Link::stop(m_sendingThread, m_usbThread))
        m_running = false;
    else
        qCDebug(lcLink) << "usb关闭失败";
}

bool FirmwareMessageModel::WriteSystemBlock(ChannelId id, const uint8_t *data, uint16_t size)
{
    return EnqueueFrame(WriteFrame, LiveUser, SystemData, id, WholeRecord, data, size);
}

bool FirmwareMessageModel::EnqueueFrame(FrameType frameType, UserId userId, DataType dataType,
                                        ChannelId channelId, DataID dataId, const uint8_t *data, uint16_t size)
{
    return Link::enqueue(m_queue, *m_usbThread, frameType, userId, dataType, channelId, dataId, data, size);
}

void FirmwareMessageModel::slot_Usbconnect(QString dev_str)
{
    // A reconnection announced from the transport's thread can arrive after
    // a stop; it must not mark a stopped link as running.
    if (m_usbThread->state() != 0)
        return;
    m_running = true;
    // Reports of an earlier connection may still have been queued after its
    // reset; a new connection starts with no partial frame.
    m_assembler.reset();
    qCDebug(lcLink) << "设备名称:" << dev_str;
    emit sig_UsbConnect();
}

void FirmwareMessageModel::slot_UsbDisconnect()
{
    m_assembler.reset();
    qCDebug(lcLink) << "FirmwareMessageModel设备已断开";
    emit sig_UsbDisconnect();
}

void FirmwareMessageModel::slot_UsbSendFailed()
{
    // The sender retries a failed write itself; an error response on top of
    // that would send the chunk twice and shift every later answer.
    qCDebug(lcLink) << "FirmwareMessageModel错误:USB发送数据异常";
}

void FirmwareMessageModel::slot_UsbReceiveData(QByteArray data)
{
    qCDebug(lcLink) << "FirmwareMessageModel::slot_UsbReceiveData in Thread:" << QThread::currentThreadId();
    qCDebug(lcLink) << "FirmwareMessageModel::slot_UsbReceiveData接收的数据" << data.toHex(' ');
    switch (m_assembler.push(data)) {
    case FrameAssembler::Result::Dropped:
    case FrameAssembler::Result::Incomplete:
        return;
    case FrameAssembler::Result::Oversized:
    case FrameAssembler::Result::ChecksumError:
        qCDebug(lcLink) << "校验";
        emit sig_ErrorResponse(ChecksumError);
        return;
    case FrameAssembler::Result::Frame:
        break;
    }
    switch (m_assembler.frame().frameType) {
    case ErrorResponse:
        qCDebug(lcLink) << "错误回应";
        emit sig_ErrorResponse(ErrorResponse);
        break;
    case CorrectResponse:
        qCDebug(lcLink) << "正确回应";
        emit sig_CorrectResponse();
        break;
    default:
        break;
    }
}
