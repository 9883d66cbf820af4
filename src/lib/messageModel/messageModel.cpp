#include "messageModel.h"

#include "linkLog.h"
#include "usbThread.h"
#include "userGroupName.h"

#include <QMetaType>
#include <QThread>

#include <cstring>

namespace {

constexpr int ResponseTimeoutSec = 3;
constexpr int SenderIntervalMs = 10;
constexpr int AccessRetryMs = 500;
// A read answered with the wrong size is asked again this often before the
// record is given up as unreadable.
constexpr int MaxWrongSizeResends = 3;
constexpr uint8_t MaxChannel = Records::OutputChannels - 1;

// Whether a data answer has the size of what it carries. A version may be
// any length, a group name longer than its slot fills the slot; ids the
// tool does not decode pass.
bool fitsItsRecord(const FrameAssembler::Frame &answer)
{
    const int size = answer.payload.size();
    switch (answer.dataType) {
    case OutputData:
        return size == int(sizeof(output));
    case InputData:
        return size == int(sizeof(input));
    case SystemData:
        switch (answer.channelId) {
        case SysLightData:
            return size >= Records::LightDataBytes;
        case SysUserGroupName:
            return size >= Records::GroupNameSize;
        case SysData1:
        case SysData2:
        case SysData3:
        case SysData4:
        case SysData5:
            return size == Records::systemBlock(ChannelId(answer.channelId)).size;
        default:
            return true;
        }
    default:
        return true;
    }
}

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
    , m_link(new DeviceLink({ResponseTimeoutSec, SenderIntervalMs, false},
                            [this](const FrameAssembler::Frame &answer, const QByteArray &asked) {
                                return takeAnswer(answer, asked);
                            },
                            this))
    , m_system(new System {})
    , m_lightData(new LightData {})
    , m_queue(m_link->queue())
    , m_modelName(modelName)
    , m_accessRetry(new QTimer(this))
{
    qCDebug(lcLink) << "MessageModel" << QThread::currentThreadId();
    registerLinkTypes();

    for (uint8_t channel = 0; channel <= MaxChannel; ++channel)
        m_outputMap.insert(channel, new output {});

    connect(this, &MessageModel::sig_SystemMessageResponse, this, &MessageModel::slot_SystemMessageResponse);
    connect(this, &MessageModel::sig_OutputMessageResponse, this, &MessageModel::slot_OutputMessageResponse);

    connect(m_link, &DeviceLink::connected, this, &MessageModel::slot_Usbconnect);
    connect(m_link, &DeviceLink::disconnected, this, &MessageModel::slot_UsbDisconnect);
    connect(m_link, &DeviceLink::sendFailed, this, &MessageModel::slot_UsbSendFailed);
    connect(m_link, &DeviceLink::correctResponse, this, &MessageModel::sig_CorrectResponse);
    connect(m_link, &DeviceLink::errorResponse, this, &MessageModel::sig_ErrorResponse);
    connect(m_link, &DeviceLink::taskProgress, this, &MessageModel::sig_TaskProgress, Qt::DirectConnection);
    connect(m_link, &DeviceLink::missionCompleted, this, &MessageModel::sig_MissionCompleted);
    connect(m_link, &DeviceLink::idlePass, this, [this] { queueStatusPoll(); }, Qt::DirectConnection);
    connect(m_link, &DeviceLink::timedOut, this, [this] {
        emit sig_SendTimeout();
        stop();
    });

    m_accessRetry->setInterval(AccessRetryMs);
    connect(m_accessRetry, &QTimer::timeout, this, &MessageModel::retryAccess);
}

MessageModel::~MessageModel()
{
    // Nothing may reach an owner that is being destroyed, and the link must
    // be gone before the records it decodes into.
    blockSignals(true);
    delete m_link;
    qDeleteAll(m_outputMap);
    qDeleteAll(m_inputMap);
    delete m_system;
    delete m_lightData;
    qCDebug(lcLink) << "~MessageModel()";
}

bool MessageModel::start()
{
    if (m_running)
        return false;
    m_accessRetry->stop();
    if (!m_link->start()) {
        if (m_link->accessDenied())
            m_accessRetry->start();
        return false;
    }
    m_running = true;
    return true;
}

// A device not found meanwhile is tried for all the same: it may be back
// before a look at the devices has seen it go, and then no arrival is told.
// A removal that is told stops the link, and the retries with it.
void MessageModel::retryAccess()
{
    if (m_link->start()) {
        m_accessRetry->stop();
        m_running = true;
    } else if (!m_link->accessDenied()) {
        qCDebug(lcLink) << "设备暂不在, 继续重试";
    }
}

bool MessageModel::accessDenied() const
{
    return m_link->accessDenied();
}

void MessageModel::stop()
{
    m_accessRetry->stop();
    if (!m_running)
        return;
    qCDebug(lcLink) << "MessageModel::stop()";
    if (m_link->stop())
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
    if (!m_link->takeConnection())
        return;
    m_running = true;
    qCDebug(lcLink) << "设备名称:" << dev_str;
    EnqueueFrame(ReadFrame, LiveUser, SystemData, SysVersion, WholeRecord, nullptr, 0);
}

void MessageModel::slot_UsbDisconnect()
{
    m_link->resetAssembly();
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
    m_link->receive(data, m_link->transport()->writeCount(), FrameAssembler::Clock::now());
}

quint32 MessageModel::recordKey(DataType dataType, uint8_t id, uint8_t userId)
{
    return quint32(userId) << 16 | quint32(dataType) << 8 | id;
}

bool MessageModel::readsGroupRecord(const Protocol::Header &read)
{
    return read.userId != LiveUser && (read.dataId == ReadMark || read.channelId == SysUserGroupName);
}

quint32 MessageModel::recordKeyOf(const Protocol::Header &read)
{
    return recordKey(DataType(read.dataType), read.channelId,
                     readsGroupRecord(read) ? read.userId : uint8_t(LiveUser));
}

bool MessageModel::isRecordUnknown(DataType dataType, uint8_t id, uint8_t userId) const
{
    return m_unknownRecords.contains(recordKey(dataType, id, userId));
}

bool MessageModel::refuseUnknown(DataType dataType, uint8_t id) const
{
    if (!isRecordUnknown(dataType, id))
        return false;
    qCWarning(lcLink) << "记录未能读取, 不发送" << dataType << id;
    return true;
}

// Only an answer to the read in flight reaches the records.
DeviceLink::Verdict MessageModel::takeAnswer(const FrameAssembler::Frame &answer, const QByteArray &asked)
{
    const DeviceLink::Verdict verdict = judgeAnswer(answer, asked);
    if (verdict == DeviceLink::Verdict::Accepted && answer.frameType == DataResponse && fitsItsRecord(answer))
        decode(answer, *Protocol::parseHeader(asked));
    return verdict;
}

// Whether an answer answers the frame in flight. It writes no record's
// contents; a read answered with the wrong size too often is given up and
// its record marked unknown. The device's answers to a group read need not
// echo every addressing byte, so data type and channel decide, and the group
// for a group name.
DeviceLink::Verdict MessageModel::judgeAnswer(const FrameAssembler::Frame &answer, const QByteArray &asked)
{
    const std::optional<Protocol::Header> question = Protocol::parseHeader(asked);
    const bool read = question && question->frameType == ReadFrame;
    if (answer.frameType == CorrectResponse) {
        // A read is answered with its data: a bare acknowledgement leaves the record unread.
        return read ? DeviceLink::Verdict::Resend : DeviceLink::Verdict::Accepted;
    }
    if (answer.dataType != SystemData && answer.dataType != OutputData && answer.dataType != InputData)
        return DeviceLink::Verdict::Ignored;
    const bool sameRecord = read && question->dataType == answer.dataType && question->channelId == answer.channelId
        && (answer.dataType != SystemData || answer.channelId != SysUserGroupName
            || question->userId == answer.userId);
    if (!sameRecord) {
        qCWarning(lcLink) << "未请求的数据回应, 已丢弃" << answer.dataType << answer.channelId << answer.userId;
        return DeviceLink::Verdict::Ignored;
    }
    if (fitsItsRecord(answer)) {
        m_wrongSizeFor.clear();
        return DeviceLink::Verdict::Accepted;
    }
    if (asked.constData() != m_wrongSizeFor.constData()) {
        m_wrongSizeFor = asked;
        m_wrongSizeAnswers = 0;
    }
    if (++m_wrongSizeAnswers <= MaxWrongSizeResends)
        return DeviceLink::Verdict::Resend;
    m_wrongSizeFor.clear();
    m_unknownRecords.insert(recordKeyOf(*question));
    qCWarning(lcLink) << "记录无法读取" << answer.dataType << answer.channelId << question->userId
                      << answer.payload.size();
    emit sig_RecordUnreadable(DataType(answer.dataType), answer.channelId, question->userId);
    return DeviceLink::Verdict::Accepted;
}

void MessageModel::decode(const FrameAssembler::Frame &answer, const Protocol::Header &read)
{
    const auto *payload = reinterpret_cast<const uint8_t *>(answer.payload.constData());
    const auto length = uint16_t(answer.payload.size());
    switch (answer.dataType) {
    case SystemData:
        qCDebug(lcLink) << "系统数据";
        m_unknownRecords.remove(recordKeyOf(read));
        slot_SystemMessageResponse(ChannelId(answer.channelId), payload, length, int8_t(answer.userId));
        break;
    case OutputData:
        qCDebug(lcLink) << "输出数据";
        if (m_storeIntoModel || readsGroupRecord(read))
            m_unknownRecords.remove(recordKeyOf(read));
        slot_OutputMessageResponse(answer.channelId, payload, length);
        break;
    case InputData: {
        qCDebug(lcLink) << "输入数据";
        if (m_storeIntoModel || readsGroupRecord(read))
            m_unknownRecords.remove(recordKeyOf(read));
        QByteArray copy = answer.payload;
        slot_InputMessageResponse(answer.channelId, reinterpret_cast<uint8_t *>(copy.data()), length);
        break;
    }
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
            // The channels held are another unit's, or this one's unread:
            // none of them stands for the device now attached.
            for (uint8_t channel = 0; channel <= MaxChannel; ++channel) {
                m_unknownRecords.insert(recordKey(OutputData, channel, LiveUser));
                emit sig_RecordUnreadable(OutputData, channel, LiveUser);
            }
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

// Runs in the sender's thread: it touches only the queue and the link, and
// a poll is not part of any task, so it stays out of m_taskCount.
void MessageModel::queueStatusPoll()
{
    // The sender asks on every idle pass; while anything still waits to be
    // sent, a poll would only pile up behind it.
    if (m_queue.size() > 0)
        return;
    static const QByteArray poll =
        Protocol::buildFrame(ReadFrame, LiveUser, SystemData, SysLightData, WholeRecord, nullptr, 0);
    m_link->enqueue(poll);
}
