/*
 * Gives tests control of the simulated device shared with the hidapi functions. Each function
 * locks the single State's mutex for its whole body, so it is serialized against reads and writes
 * running in other threads. The functions read or change the device records, presence, identity
 * strings, fault list, frame log and counters. The fault shorthands build a Fault through a local
 * helper and go through addFault, so they join the same ordered list that take scans.
 * waitForFrames is the one call that blocks, on State::changed, which receiveReport notifies.
 */
#include "simhid.h"

#include "deviceFrame.h"
#include "simState.h"

#include <cstring>

using namespace simhid::detail;

namespace simhid {

namespace {

using Lock = std::lock_guard<std::mutex>;

bool validChannel(int channel)
{
    // An invalid channel makes getters return a default-constructed record and makes setters do
    // nothing.
    return channel >= 0 && channel < Records::OutputChannels;
}

bool validGroup(int group)
{
    // Inclusive upper bound: group 0 is live and 1..PresetGroups are stored.
    return group >= 0 && group <= Records::PresetGroups;
}

SimulatedDevice::Firmware family(Firmware f)
{
    // Any value other than Dsp maps to the Ctrl transfer.
    return f == Firmware::Dsp ? SimulatedDevice::Firmware::Dsp : SimulatedDevice::Firmware::Ctrl;
}

Fault fault(FaultKind kind, const FrameMatch &frame, int times)
{
    Fault f;
    f.kind = kind;
    f.frame = frame;
    // An n of 0 or below still yields one hit, because take erases only after hitting.
    f.times = times;
    return f;
}

} // namespace

void reset()
{
    State &s = state();
    Lock lock(s.mutex);
    // A fresh device replaces records, version, transfers and any half-assembled frame in one
    // step.
    s.device = SimulatedDevice();
    s.plugged = true;
    s.replugAt.reset();
    s.strings = defaultStrings();
    s.faults.clear();
    s.failOpens = 0;
    s.accessDenied = false;
    s.reportTime = {};
    s.log.clear();
    s.logLimit = -1;
    s.misuses.clear();
    s.dropped = 0;
    // Closed handles still inside a call survive the reset. The open list and the init and exit
    // counts are left untouched.
    freeClosedHandles(s);
    s.changed.notify_all();
}

void plug()
{
    State &s = state();
    Lock lock(s.mutex);
    // Handles marked gone by an earlier unplug stay dead; only a new open gets a live one.
    s.plugged = true;
    s.replugAt.reset();
}

void unplug(int replugMs)
{
    State &s = state();
    Lock lock(s.mutex);
    // Qualified, because the unqualified name would resolve to this public unplug.
    detail::unplug(s, replugMs);
}

bool isPlugged()
{
    State &s = state();
    Lock lock(s.mutex);
    // May apply a due replug as a side effect.
    return plugged(s);
}

int openHandleCount()
{
    State &s = state();
    Lock lock(s.mutex);
    return int(s.open.size());
}

void failNextOpens(int n)
{
    State &s = state();
    Lock lock(s.mutex);
    // Overwrites any remaining count rather than adding to it.
    s.failOpens = n;
}

void setAccessDenied(bool denied)
{
    State &s = state();
    Lock lock(s.mutex);
    s.accessDenied = denied;
}

void setVersion(const QByteArray &text)
{
    State &s = state();
    Lock lock(s.mutex);
    s.device.version = text;
}

QByteArray version()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.device.version;
}

void setProductString(const QString &text)
{
    State &s = state();
    Lock lock(s.mutex);
    s.strings.product = text.toStdWString();
}

void setSerialNumber(const QString &text)
{
    State &s = state();
    Lock lock(s.mutex);
    s.strings.serial = text.toStdWString();
}

void setFactoryResetKey(uint8_t key)
{
    State &s = state();
    Lock lock(s.mutex);
    s.device.factoryResetKey = key;
}

void clearFactoryResetKey()
{
    State &s = state();
    Lock lock(s.mutex);
    s.device.factoryResetKey.reset();
}

int factoryResetCount()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.device.factoryResets;
}

output outputRecord(int channel, int group)
{
    State &s = state();
    Lock lock(s.mutex);
    return validChannel(channel) && validGroup(group) ? s.device.outputRecord(channel, group) : output {};
}

void setOutputRecord(int channel, const output &record, int group)
{
    State &s = state();
    Lock lock(s.mutex);
    if (validChannel(channel) && validGroup(group))
        s.device.outputRecord(channel, group) = record;
}

input inputRecord(int channel, int group)
{
    State &s = state();
    Lock lock(s.mutex);
    return validChannel(channel) && validGroup(group) ? s.device.inputRecord(channel, group) : input {};
}

void setInputRecord(int channel, const input &record, int group)
{
    State &s = state();
    Lock lock(s.mutex);
    if (validChannel(channel) && validGroup(group))
        s.device.inputRecord(channel, group) = record;
}

System systemRecord()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.device.system();
}

void setSystemRecord(const System &record)
{
    State &s = state();
    Lock lock(s.mutex);
    s.device.system() = record;
}

QByteArray groupName(int group)
{
    State &s = state();
    Lock lock(s.mutex);
    const uint8_t *slot = Records::groupName(s.device.system(), group);
    // Null for a group Records rejects. Otherwise the raw GroupNameSize bytes, zero padding
    // included.
    return slot ? QByteArray(reinterpret_cast<const char *>(slot), Records::GroupNameSize) : QByteArray();
}

void setGroupName(int group, const QByteArray &name)
{
    State &s = state();
    Lock lock(s.mutex);
    uint8_t *slot = Records::groupName(s.device.system(), group);
    if (!slot)
        return;
    // Cleared first so a shorter name leaves no old bytes; a longer one is truncated to
    // GroupNameSize.
    std::memset(slot, 0, Records::GroupNameSize);
    std::memcpy(slot, name.constData(), size_t(qMin(name.size(), int(Records::GroupNameSize))));
}

QByteArray lastMusicCommand()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.device.lastMusicCommand;
}

void setDeviceVolume(uint16_t mainVolCode)
{
    State &s = state();
    Lock lock(s.mutex);
    s.device.system().mainVol = mainVolCode;
}

void setDeviceMute(bool muted)
{
    State &s = state();
    Lock lock(s.mutex);
    // The stored flag is 0 when muted and 1 when not.
    s.device.system().MainvolMuteFlg = muted ? 0 : 1;
}

void setDeviceSource(uint8_t inputSource)
{
    State &s = state();
    Lock lock(s.mutex);
    s.device.system().inputSource = inputSource;
}

QByteArray firmwareImage(Firmware f)
{
    State &s = state();
    Lock lock(s.mutex);
    // Reads the per-family transfer record that writeFirmware fills.
    return s.device.transfer(family(f)).image;
}

int firmwareChunks(Firmware f)
{
    State &s = state();
    Lock lock(s.mutex);
    return s.device.transfer(family(f)).chunks;
}

bool firmwareFinished(Firmware f)
{
    State &s = state();
    Lock lock(s.mutex);
    return s.device.transfer(family(f)).finished;
}

// A deep copy: nothing the caller holds shares data with the log, so the
// device may go on appending in another thread whatever the caller does.
QVector<LoggedFrame> frameLog()
{
    State &s = state();
    Lock lock(s.mutex);
    QVector<LoggedFrame> copy;
    copy.reserve(int(s.log.size()));
    for (const LoggedFrame &entry : s.log)
        copy.append({QByteArray(entry.frame.constData(), entry.frame.size()), entry.receivedNs,
                     QByteArray(entry.answer.constData(), entry.answer.size())});
    return copy;
}

void clearFrameLog()
{
    State &s = state();
    Lock lock(s.mutex);
    s.log.clear();
}

void setFrameLogLimit(int frames)
{
    State &s = state();
    Lock lock(s.mutex);
    s.logLimit = frames;
    // Trims at once when the limit is non-negative. For example, a log of 10 with a limit of 3
    // loses its 7 oldest entries.
    while (frames >= 0 && int(s.log.size()) > frames)
        s.log.pop_front();
}

bool waitForFrames(int count, int timeoutMs)
{
    State &s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    // The predicate is tested before waiting, so a count already reached (or a count of 0 or
    // below) returns true at once. Spurious wakeups re-test it.
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return int(s.log.size()) >= count; });
}

void addFault(const Fault &f)
{
    State &s = state();
    Lock lock(s.mutex);
    // Appending keeps the order that take relies on.
    s.faults.push_back(f);
}

int faultsLeft()
{
    State &s = state();
    Lock lock(s.mutex);
    // Counts faults with hits still left, whatever their kind.
    return int(s.faults.size());
}

void rejectNextFrames(int n, const FrameMatch &frame)
{
    addFault(fault(FaultKind::Reject, frame, n));
}

void corruptNextChecksum(int n, const FrameMatch &frame)
{
    addFault(fault(FaultKind::CorruptChecksum, frame, n));
}

void corruptNextTrailer(int n, const FrameMatch &frame)
{
    addFault(fault(FaultKind::CorruptTrailer, frame, n));
}

void delayNextAnswers(int ms, int n, const FrameMatch &frame)
{
    Fault f = fault(FaultKind::Delay, frame, n);
    f.ms = ms;
    addFault(f);
}

void dropNextAnswers(int n, const FrameMatch &frame)
{
    addFault(fault(FaultKind::Drop, frame, n));
}

void resizeNextAnswer(int payloadBytes, const FrameMatch &frame)
{
    // Always a single hit.
    Fault f = fault(FaultKind::Resize, frame, 1);
    f.size = payloadBytes;
    addFault(f);
}

void failNextWrites(int n)
{
    Fault f = fault(FaultKind::FailWrite, {}, n);
    // An index of -1 hits any slice. The empty match also hits reports that carry no header.
    f.index = -1;
    addFault(f);
}

void setReportTime(std::chrono::microseconds perReport)
{
    State &s = state();
    Lock lock(s.mutex);
    // receiveReport uses this both as the delay of the first answer report and as the spacing
    // between reports.
    s.reportTime = perReport;
}

void injectFrame(const QByteArray &frame)
{
    State &s = state();
    Lock lock(s.mutex);
    // Every slice is ready at once. The device never sees these reports and they are not logged.
    for (const QByteArray &report : DeviceFrame::reports(frame))
        deliverReport(s, {report, Clock::now()});
}

void injectReport(const QByteArray &report)
{
    State &s = state();
    Lock lock(s.mutex);
    // deliverReport pads or cuts the report to ReportBytes.
    deliverReport(s, {report, Clock::now()});
}

int droppedReports()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.dropped;
}

int misuseCount()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.misuses.size();
}

QStringList misuses()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.misuses;
}

void clearMisuse()
{
    State &s = state();
    Lock lock(s.mutex);
    s.misuses.clear();
}

int initCount()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.inits;
}

int exitCount()
{
    State &s = state();
    Lock lock(s.mutex);
    return s.exits;
}

} // namespace simhid
