#include "messageModel.h"

#include "linkLifecycle.h"
#include "linkLog.h"
#include "messageSendingThread.h"
#include "usbThread.h"
#include "userGroupName.h"

#include <QMetaType>
#include <QThread>

#include <cstring>

namespace {

constexpr int ResponseTimeoutSec = 3;
constexpr uint8_t MaxChannel = Records::OutputChannels - 1;

bool isUserGroup(int userId)
{
    return userId >= UserGroup1 && userId <= UserGroup6;
}

void registerLinkTypes()
{
    qRegisterMetaType<ChannelId>("ChannelId");
    qRegisterMetaType<DataType>("DataType");
    qRegisterMetaType<UserId>("UserId");
    qRegisterMetaType<DataID>("DataID");
    qRegisterMetaType<FrameType>("FrameType");
    qRegisterMetaType<Message>("Message");
    qRegisterMetaType<uint16_t>("uint16_t");
    qRegisterMetaType<uint8_t>("uint8_t");
    // The data signals carry record pointers; without these every queued
    // delivery of them would be dropped at run time.
    qRegisterMetaType<const output *>("const output*");
    qRegisterMetaType<const input *>("const input*");
    qRegisterMetaType<const System *>("const System*");
    qRegisterMetaType<const LightData *>("const LightData*");
    qRegisterMetaType<uint8_t *>("uint8_t*");
}

}

MessageModel::MessageModel(QString modelName, QObject *parent)
    : QObject(parent)
    , m_system(new System {})
    , m_lightData(new LightData {})
    , m_modelName(modelName)
{
    qCDebug(lcLink) << "MessageModel" << QThread::currentThreadId();
    registerLinkTypes();

    for (uint8_t channel = 0; channel <= MaxChannel; ++channel)
        m_outputMap.insert(channel, new output {});

    connect(this, &MessageModel::sig_SystemMessageResponse, this, &MessageModel::slot_SystemMessageResponse);
    connect(this, &MessageModel::sig_OutputMessageResponse, this, &MessageModel::slot_OutputMessageResponse);

    m_usbThread = new UsbThread(this);
    m_usbThread->m_vendorId = Protocol::VendorId;
    m_usbThread->m_productId = Protocol::ProductId;
    // Reports come over to this thread, where the records live.
    connect(m_usbThread, &UsbThread::sig_DataReceived, this, &MessageModel::slot_UsbReceiveData,
            Qt::QueuedConnection);
    connect(m_usbThread, &UsbThread::sig_UsbConnect, this, &MessageModel::slot_Usbconnect);
    connect(m_usbThread, &UsbThread::sig_UsbDisconnect, this, &MessageModel::slot_UsbDisconnect);
    connect(m_usbThread, &UsbThread::sig_UsbSendError, this, &MessageModel::slot_UsbSendFailed);

    m_sendingThread = new MessageSendingThread(this, &m_queue, m_usbThread, ResponseTimeoutSec);
    connect(this, &MessageModel::sig_ErrorResponse, m_sendingThread, &MessageSendingThread::slot_ErrorResponse,
            Qt::DirectConnection);
    connect(this, &MessageModel::sig_CorrectResponse, m_sendingThread,
            &MessageSendingThread::slot_CorrectResponse, Qt::DirectConnection);
    connect(m_sendingThread, &MessageSendingThread::sig_TaskProgress, this, &MessageModel::sig_TaskProgress,
            Qt::DirectConnection);
    connect(m_sendingThread, &MessageSendingThread::sig_MissionCompleted, this,
            &MessageModel::sig_MissionCompleted);
    connect(m_sendingThread, &MessageSendingThread::Sig_SendLightData, this, [this] { queueStatusPoll(); });
    connect(m_sendingThread, &MessageSendingThread::sig_SendTimeout, this, [this] { stop(); });
}

MessageModel::~MessageModel()
{
    // Nothing may reach an owner that is being destroyed, and the sender must
    // be gone before the transport closes the handle it writes to.
    blockSignals(true);
    Link::stop(m_sendingThread, m_usbThread);
    m_queue.clear();
    delete m_sendingThread;
    delete m_usbThread;
    qDeleteAll(m_outputMap);
    qDeleteAll(m_inputMap);
    delete m_system;
    delete m_lightData;
    qCDebug(lcLink) << "~MessageModel()";
}

bool MessageModel::start()
{
    if (m_running || !Link::start(m_sendingThread, m_usbThread))
        return false;
    m_running = true;
    return true;
}

void MessageModel::stop()
{
    if (!m_running)
        return;
    qCDebug(lcLink) << "MessageModel::stop()";
    if (Link::stop(m_sendingThread, m_usbThread))
        m_running = false;
}

void MessageModel::LoadDefaultData()
{
    for (uint8_t channel = 0; channel <= MaxChannel; ++channel) {
        const output record = Records::factoryOutput(channel);
        slot_OutputMessageResponse(channel, reinterpret_cast<const uint8_t *>(&record), sizeof record);
    }
    for (ChannelId id : {SysData1, SysData3, SysData4, SysData5, SysData2}) {
        const QByteArray block = Records::factorySystemBlock(id);
        slot_SystemMessageResponse(id, reinterpret_cast<const uint8_t *>(block.constData()),
                                   uint16_t(block.size()), LiveUser);
    }
}

void MessageModel::slot_Usbconnect(QString dev_str)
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
    EnqueueFrame(ReadFrame, LiveUser, SystemData, SysVersion, WholeRecord, nullptr, 0);
}

void MessageModel::slot_UsbDisconnect()
{
    m_assembler.reset();
    qCDebug(lcLink) << "设备已断开";
    emit sig_UsbDisconnect();
}

void MessageModel::slot_UsbSendFailed()
{
    qCDebug(lcLink) << "MessageModel错误:USB发送数据异常";
}

void MessageModel::slot_UsbReceiveData(QByteArray data)
{
    qCDebug(lcLink) << "slot_UsbReceiveData" << QThread::currentThreadId();
    switch (m_assembler.push(data)) {
    case FrameAssembler::Result::Dropped:
    case FrameAssembler::Result::Incomplete:
        return;
    case FrameAssembler::Result::Oversized:
        qCWarning(lcLink) << "帧长度超出" << FrameAssembler::MaxPayload;
        emit sig_ErrorResponse(ChecksumError);
        return;
    case FrameAssembler::Result::ChecksumError:
        qCDebug(lcLink) << "校验";
        emit sig_ErrorResponse(ChecksumError);
        return;
    case FrameAssembler::Result::Frame:
        break;
    }

    // A copy: a receiver may run a nested event loop that feeds more reports.
    const FrameAssembler::Frame frame = m_assembler.frame();
    const auto *payload = reinterpret_cast<const uint8_t *>(frame.payload.constData());
    const auto length = uint16_t(frame.payload.size());
    switch (frame.frameType) {
    case ErrorResponse:
        qCDebug(lcLink) << "错误回应";
        emit sig_ErrorResponse(ErrorResponse);
        break;
    case DataResponse:
        switch (frame.dataType) {
        case SystemData:
            qCDebug(lcLink) << "系统数据";
            slot_SystemMessageResponse(ChannelId(frame.channelId), payload, length, int8_t(frame.userId));
            break;
        case OutputData:
            qCDebug(lcLink) << "输出数据";
            slot_OutputMessageResponse(frame.channelId, payload, length);
            break;
        case InputData: {
            qCDebug(lcLink) << "输入数据";
            QByteArray copy = frame.payload;
            slot_InputMessageResponse(frame.channelId, reinterpret_cast<uint8_t *>(copy.data()), length);
            break;
        }
        default:
            return;
        }
        emit sig_CorrectResponse();
        break;
    case CorrectResponse:
        qCDebug(lcLink) << "正确回应";
        emit sig_CorrectResponse();
        break;
    default:
        break;
    }
}

void MessageModel::slot_OutputMessageResponse(uint8_t channelId, const uint8_t *data, uint16_t size)
{
    qCDebug(lcLink) << "slot_OutputMessageResponse" << QThread::currentThreadId();
    if (size != sizeof(output) || !data) {
        qCWarning(lcLink) << "输出数据长度错误" << size;
        return;
    }
    if (channelId > MaxChannel) {
        qCWarning(lcLink) << "输出通道超出范围" << channelId;
        return;
    }
    // A group read for an export is never stored, even once an export that
    // ended early has switched storing back on while it was in flight.
    if (!m_storeIntoModel || inFlightIsGroupExportRead()) {
        qCDebug(lcLink) << "output = &m_output";
        std::memcpy(&m_output, data, sizeof m_output);
        emit sig_ReceivedOutPutData(channelId, &m_output);
        return;
    }
    output *&record = m_outputMap[channelId];
    if (!record)
        record = new output {};
    std::memcpy(record, data, sizeof *record);
    emit sig_OutputData1ValueChange(channelId, record, true);
}

void MessageModel::slot_InputMessageResponse(uint8_t channelId, uint8_t *data, uint16_t size)
{
    qCDebug(lcLink) << "slot_InputMessageResponse" << QThread::currentThreadId();
    if (size != sizeof(input) || !data) {
        qCWarning(lcLink) << "输入数据长度错误" << size;
        return;
    }
    if (channelId > MaxChannel) {
        qCWarning(lcLink) << "输入通道超出范围" << channelId;
        return;
    }
    if (!m_storeIntoModel) {
        qCDebug(lcLink) << "input = &m_input";
        std::memcpy(&m_input, data, sizeof m_input);
        emit sig_ReceivedInPutData(channelId, &m_input);
        return;
    }
    input *&record = m_inputMap[channelId];
    if (!record)
        record = new input {};
    std::memcpy(record, data, sizeof *record);
    emit sig_InPutDataValueChange(channelId, record, true);
}

void MessageModel::slot_SystemMessageResponse(ChannelId channelId, const uint8_t *data, uint16_t size,
                                              int8_t userId)
{
    qCDebug(lcLink) << "MessageModel::slot_SystemMessageResponse" << QThread::currentThreadId();
    if (!data && size > 0)
        return;

    switch (channelId) {
    case SysLightData:
        if (size < Records::LightDataBytes) {
            qCWarning(lcLink) << "状态数据长度错误" << size;
            return;
        }
        m_lightData->mainVol = data[0];
        m_lightData->MainvolMuteFlg = data[1];
        m_lightData->inputSource = data[2];
        emit Sig_LightDataValueChange(m_lightData);
        return;
    case SysUserGroupName: {
        uint8_t *slot = isUserGroup(userId) ? Records::groupName(*m_system, userId) : nullptr;
        if (!slot || size == 0) {
            qCWarning(lcLink) << "音效名称无效" << userId << size;
            return;
        }
        std::memset(slot, 0, UserGroupName::SlotSize);
        std::memcpy(slot, data, qMin<int>(size, UserGroupName::SlotSize));
        return;
    }
    case SysVersion:
        m_version = QString::fromLatin1(reinterpret_cast<const char *>(data), size);
        if (!m_version.contains(m_modelName, Qt::CaseSensitive)) {
            stop();
            emit sig_VersionError();
        } else {
            emit sig_UsbConnect();
        }
        qCDebug(lcLink) << "版本号data:" << QByteArray(reinterpret_cast<const char *>(data), size).toHex(' ');
        qCDebug(lcLink) << "版本号:" << m_version;
        return;
    case SysData1:
    case SysData2:
    case SysData3:
    case SysData4:
    case SysData5: {
        const Records::SystemBlock block = Records::systemBlock(channelId);
        if (size != block.size) {
            qCWarning(lcLink) << "系统数据长度错误" << channelId << size;
            return;
        }
        std::memcpy(reinterpret_cast<uint8_t *>(m_system) + block.offset, data, size);
        if (channelId == SysData1)
            emit sig_SystemData1ValueChange(m_system);
        else if (channelId == SysData2)
            emit sig_SystemData2ValueChange(m_system);
        else if (channelId == SysData5)
            emit sig_SystemData5ValueChange(m_system);
        return;
    }
    default:
        return;
    }
}

void MessageModel::queueStatusPoll()
{
    // The sender asks on every idle pass; while anything still waits to be
    // sent, a poll would only pile up behind it.
    if (m_queue.size() > 0)
        return;
    EnqueueFrame(ReadFrame, LiveUser, SystemData, SysLightData, WholeRecord, nullptr, 0);
}
