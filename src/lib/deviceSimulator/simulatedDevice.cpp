/*
 * Models the device at the far end of the link. receiveReport joins fixed-size reports into frames
 * by the header's length. answer checks a frame's integrity and dispatches read and write frames
 * to output or input records per channel and user group, system blocks, group names, version,
 * factory reset, music control and firmware upgrade steps. Group 0 holds the live records; reading
 * a whole record from a stored group also copies it into group 0. Each firmware family runs its
 * own sequence of start1, start2, data chunks and finish. Every refusal is an errorResponse that
 * echoes the frame's addressing.
 */
#include "simulatedDevice.h"

#include "deviceFrame.h"
#include "linkSettings.h"

#include <cstring>

namespace {

// Header fields cast to the protocol's enums, plus a copy of the payload.
struct Address {
    FrameType type;
    UserId user;
    DataType data;
    ChannelId channel;
    DataID id;
    int length;
    QByteArray payload;
};

Address addressOf(const QByteArray &frame)
{
    // Dereferences the header unconditionally; read, write and writeFirmware are reached only
    // through answer, after DeviceFrame::intact.
    const DeviceFrame::Header h = *DeviceFrame::header(frame);
    return {FrameType(h.type), UserId(h.user), DataType(h.data), ChannelId(h.channel), DataID(h.id), h.length,
            DeviceFrame::payload(frame)};
}

QByteArray respond(const Address &a, FrameType type, const void *payload = nullptr, int size = 0)
{
    // With a null payload the frame is built with an empty payload, whatever size is given.
    return DeviceFrame::build(type, a.user, a.data, a.channel, a.id,
                              QByteArray(static_cast<const char *>(payload), payload ? size : 0));
}

input factoryInput()
{
    // Seven EQ bands, one per listed frequency, with the other band fields set to fixed values.
    static const uint16_t freqs[7] = {60, 150, 400, 1000, 2400, 6000, 15000};
    input rec {};
    for (int b = 0; b < 7; ++b)
        rec.EQ[b] = {freqs[b], 600, 14, 0, 0};
    return rec;
}

} // namespace

QByteArray SimulatedDevice::defaultVersion()
{
    return QByteArrayLiteral("V1.0.3 NVX-462-24BD-K7");
}

SimulatedDevice::SimulatedDevice() : version(defaultVersion())
{
    loadFactoryState();
}

void SimulatedDevice::loadFactoryState()
{
    // Covers the live group and every stored group alike.
    for (auto &group : m_outputs)
        for (int ch = 0; ch < Records::OutputChannels; ++ch)
            group[ch] = Records::factoryOutput(ch);
    for (auto &group : m_inputs)
        group.fill(factoryInput());
    m_system = Records::factorySystem();
}

void SimulatedDevice::resetAssembly()
{
    m_assembly.clear();
    m_pending = 0;
}

std::optional<DeviceFrame::Header> SimulatedDevice::assembling() const
{
    // A nonzero m_pending means a frame is mid-assembly.
    return m_pending ? DeviceFrame::header(m_assembly) : std::nullopt;
}

int SimulatedDevice::slicesReceived() const
{
    // Whole reports only. After two slices of 64 bytes this returns 2.
    return m_assembly.size() / DeviceFrame::ReportBytes;
}

std::optional<QByteArray> SimulatedDevice::receiveReport(const QByteArray &report)
{
    if (m_pending == 0) {
        const std::optional<DeviceFrame::Header> h = DeviceFrame::header(report);
        // Bytes that cannot start a frame are handed back as they are and get their own answer.
        if (!h)
            return report;
        if (h->length > MaxPayload)
            return report.left(14);
        // Total bytes expected, payload plus fixed overhead; later reports are appended until this
        // many bytes are held.
        m_pending = h->length + DeviceFrame::Overhead;
    }
    m_assembly += report;
    if (m_assembly.size() < m_pending)
        return std::nullopt;
    // The left cut drops the zero padding of the last slice. For example, 120 expected bytes
    // arrive in two 64-byte reports and 8 bytes are discarded.
    const QByteArray frame = m_assembly.left(m_pending);
    resetAssembly();
    return frame;
}

QByteArray SimulatedDevice::errorResponse(const QByteArray &frame)
{
    // Echo what addressing there is, so a reader can tell what was refused.
    const DeviceFrame::Header h = DeviceFrame::header(frame).value_or(DeviceFrame::Header());
    // Built with no payload.
    return DeviceFrame::build(ErrorResponse, h.user, h.data, h.channel, h.id);
}

QByteArray SimulatedDevice::answer(const QByteArray &frame)
{
    if (!DeviceFrame::intact(frame))
        return errorResponse(frame);
    switch (DeviceFrame::header(frame)->type) {
    case ReadFrame: return read(frame);
    case WriteFrame: return write(frame);
    default: return errorResponse(frame);
    }
}

QByteArray SimulatedDevice::read(const QByteArray &frame)
{
    const Address a = addressOf(frame);
    // Bounds the user before it indexes the record arrays.
    if (a.user > Records::PresetGroups)
        return errorResponse(frame);
    // Recalling a stored group copies it over the live record before answering with the same
    // content.
    const bool recall = a.user != LiveUser && a.id == WholeRecord;
    switch (a.data) {
    case OutputData:
        if (a.channel >= Records::OutputChannels)
            return errorResponse(frame);
        if (recall)
            m_outputs[0][a.channel] = m_outputs[a.user][a.channel];
        return respond(a, DataResponse, &m_outputs[a.user][a.channel], sizeof(output));
    case InputData:
        if (a.channel >= Records::OutputChannels)
            return errorResponse(frame);
        if (recall)
            m_inputs[0][a.channel] = m_inputs[a.user][a.channel];
        return respond(a, DataResponse, &m_inputs[a.user][a.channel], sizeof(input));
    case SystemData:
        break;
    default:
        return errorResponse(frame);
    }
    switch (a.channel) {
    case SysLightData: {
        // The low byte of mainVol, the mute flag and the source; any remaining bytes of the array
        // are zero.
        const uint8_t status[Records::LightDataBytes] = {uint8_t(m_system.mainVol), m_system.MainvolMuteFlg,
                                                         m_system.inputSource};
        return respond(a, DataResponse, status, sizeof status);
    }
    case SysUserGroupName:
        // The live user has no group name.
        if (a.user == LiveUser)
            return errorResponse(frame);
        return respond(a, DataResponse, Records::groupName(m_system, a.user), Records::GroupNameSize);
    case SysVersion:
        // The version reply is capped at 0xFFFF bytes.
        return respond(a, DataResponse, version.constData(), qMin(version.size(), 0xFFFF));
    default: {
        // Every other system channel maps to an offset and size in the system record; a size of 0
        // marks an unknown channel.
        const Records::SystemBlock block = Records::systemBlock(a.channel);
        if (block.size == 0)
            return errorResponse(frame);
        return respond(a, DataResponse, reinterpret_cast<const uint8_t *>(&m_system) + block.offset, block.size);
    }
    }
}

QByteArray SimulatedDevice::write(const QByteArray &frame)
{
    const Address a = addressOf(frame);
    if (a.user > Records::PresetGroups)
        return errorResponse(frame);
    const QByteArray &payload = a.payload;

    auto storeBlocks = [&](uint8_t *record, int recordSize, int blocks) {
        // Either the whole record with the exact record size, or one BlockSize block at offset id
        // × BlockSize; anything else writes nothing. For example, id 2 overwrites bytes starting
        // at 2 × BlockSize.
        if (a.id == WholeRecord && payload.size() == recordSize)
            std::memcpy(record, payload.constData(), size_t(recordSize));
        else if (a.id < blocks && payload.size() == Records::BlockSize)
            std::memcpy(record + a.id * Records::BlockSize, payload.constData(), Records::BlockSize);
        else
            return errorResponse(frame);
        return respond(a, CorrectResponse);
    };

    switch (a.data) {
    case OutputData:
        if (a.channel >= Records::OutputChannels)
            return errorResponse(frame);
        return storeBlocks(reinterpret_cast<uint8_t *>(&m_outputs[a.user][a.channel]), sizeof(output),
                           Records::OutputBlocks);
    case InputData:
        if (a.channel >= Records::OutputChannels)
            return errorResponse(frame);
        return storeBlocks(reinterpret_cast<uint8_t *>(&m_inputs[a.user][a.channel]), sizeof(input),
                           Records::InputBlocks);
    case SystemData:
        break;
    default:
        return errorResponse(frame);
    }

    switch (a.channel) {
    case SysUserGroupName:
        if (a.user == LiveUser || payload.size() != Records::GroupNameSize)
            return errorResponse(frame);
        std::memcpy(Records::groupName(m_system, a.user), payload.constData(), Records::GroupNameSize);
        return respond(a, CorrectResponse);
    case SysFactoryReset: {
        // An explicitly set key wins over the settings store; with neither, every factory reset is
        // refused.
        std::optional<uint8_t> key = factoryResetKey ? factoryResetKey : LinkSettings::factoryResetKey();
        if (a.user != LiveUser || !key || a.id != *key
            || payload != QByteArray(Protocol::FactoryResetPayloadSize, '\0'))
            return errorResponse(frame);
        // Restores records and the system record, but not firmware transfers or the last music
        // command.
        loadFactoryState();
        ++factoryResets;
        return respond(a, CorrectResponse);
    }
    case SysMusicControl:
        // Needs exactly 12 bytes with the fixed leading byte; anything else is refused and not
        // stored.
        if (payload.size() != 12 || uint8_t(payload.at(0)) != 0xA1)
            return errorResponse(frame);
        lastMusicCommand = payload;
        return respond(a, CorrectResponse);
    case DspUpgradeStart1: case DspUpgradeStart2: case DspUpgradeData: case DspUpgradeFinish:
    case CtrlUpgradeStart1: case CtrlUpgradeStart2: case CtrlUpgradeData: case CtrlUpgradeFinish:
        return writeFirmware(frame, a.channel);
    default: {
        const Records::SystemBlock block = Records::systemBlock(a.channel);
        if (block.size == 0 || payload.size() != block.size)
            return errorResponse(frame);
        std::memcpy(reinterpret_cast<uint8_t *>(&m_system) + block.offset, payload.constData(), size_t(block.size));
        return respond(a, CorrectResponse);
    }
    }
}

QByteArray SimulatedDevice::writeFirmware(const QByteArray &frame, ChannelId id)
{
    const Address a = addressOf(frame);
    // Relies on every Dsp upgrade channel id being numbered below CtrlUpgradeStart1.
    const bool dsp = id < CtrlUpgradeStart1;
    FirmwareTransfer &t = transfer(dsp ? Firmware::Dsp : Firmware::Ctrl);
    const int step = id - (dsp ? DspUpgradeStart1 : CtrlUpgradeStart1); // 0 start1, 1 start2, 2 data, 3 finish
    const bool wantsPayload = step == 2;
    // Only the data step carries a payload of 1 to 48 bytes; the other steps must be empty, and
    // all need the live user.
    if (a.user != LiveUser || (wantsPayload ? (a.length < 1 || a.length > 48) : a.length != 0))
        return errorResponse(frame);
    switch (step) {
    case 0:
        // Start1 always restarts the transfer, discarding the image, chunk count and finished
        // flag, even mid-transfer.
        t = FirmwareTransfer();
        t.stage = 1;
        break;
    case 1:
        // Start2 is accepted only straight after start1, so a repeated start2 is refused.
        if (t.stage != 1)
            return errorResponse(frame);
        t.stage = 2;
        break;
    case 2:
        // Chunks are appended in arrival order.
        if (t.stage != 2)
            return errorResponse(frame);
        t.image += a.payload;
        ++t.chunks;
        break;
    default:
        // A finish needs start2, but not any data chunks. Resetting the stage refuses further data
        // until a new start1.
        if (t.stage != 2)
            return errorResponse(frame);
        t.stage = 0;
        t.finished = true;
        break;
    }
    return respond(a, CorrectResponse);
}
