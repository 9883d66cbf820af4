#include "simState.h"

#include "protocol.h"

namespace simhid::detail {

namespace {

constexpr int MaxUnreadReports = 64;

QByteArray resized(const QByteArray &answer, int payloadBytes)
{
    const int len = Protocol::lengthField(answer);
    const int size = qBound(0, payloadBytes, int(Protocol::MaxPayload));
    QByteArray payload = answer.mid(Protocol::PayloadOffset, qMin(len, size));
    payload.append(QByteArray(size - payload.size(), '\0'));
    const auto *p = reinterpret_cast<const uint8_t *>(answer.constData());
    return Protocol::buildFrame(FrameType(p[Protocol::FrameTypeOffset]), UserId(p[Protocol::UserIdOffset]),
                                DataType(p[Protocol::DataTypeOffset]), ChannelId(p[Protocol::ChannelIdOffset]),
                                DataID(p[Protocol::DataIdOffset]),
                                payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(payload.constData()),
                                uint16_t(payload.size()));
}

} // namespace

DeviceStrings defaultStrings()
{
    return {L"NVX-462 USB DSP", L"SIM000001"};
}

State &state()
{
    static State *s = [] {
        auto *created = new State;
        created->strings = defaultStrings();
        return created;
    }();
    return *s;
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void recordMisuse(State &s, const QString &what)
{
    s.misuses.append(what);
}

void deliverReport(State &s, const QByteArray &report, Clock::time_point readyAt)
{
    QByteArray padded = report.left(Protocol::ReportSize);
    padded.append(QByteArray(Protocol::ReportSize - padded.size(), '\0'));
    for (hid_device *dev : s.open) {
        if (dev->gone)
            continue;
        if (int(dev->inbox.size()) >= MaxUnreadReports) {
            ++s.dropped; // the kernel drops a report when the reader's buffer is full
            continue;
        }
        dev->inbox.push_back({padded, readyAt});
    }
    s.changed.notify_all();
}

void deliver(State &s, const QByteArray &frame, Clock::time_point readyAt)
{
    for (const QByteArray &slice : Protocol::frameSlices(frame))
        deliverReport(s, slice, readyAt);
}

void receiveReport(State &s, const QByteArray &report)
{
    const std::optional<QByteArray> frame = s.device.receiveReport(report);
    if (!frame)
        return;
    Faults &f = s.faults;
    QByteArray answer;
    if (f.reject > 0) {
        --f.reject;
        answer = SimulatedDevice::errorResponse(*frame);
    } else {
        answer = s.device.answer(*frame);
    }
    if (f.resizePayload >= 0) {
        answer = resized(answer, f.resizePayload);
        f.resizePayload = -1;
    }
    const int len = Protocol::lengthField(answer);
    if (f.corruptChecksum > 0) {
        --f.corruptChecksum;
        answer[Protocol::PayloadOffset + len] = char(answer.at(Protocol::PayloadOffset + len) ^ 0xFF);
    }
    if (f.corruptTrailer > 0) {
        --f.corruptTrailer;
        answer[Protocol::PayloadOffset + len + 1] = char(0x55);
    }
    Clock::time_point readyAt = Clock::now();
    if (f.delayCount > 0) {
        --f.delayCount;
        readyAt += std::chrono::milliseconds(f.delayMs);
    }
    const bool drop = f.drop > 0;
    if (drop)
        --f.drop;
    s.log.append({*frame, nowNs(), drop ? QByteArray() : answer});
    if (!drop)
        deliver(s, answer, readyAt);
    s.changed.notify_all();
}

} // namespace simhid::detail
