/*
 * Holds the simulator's single process-wide state and carries an output report through it.
 * takeWriteFaults decides what a write suffers before the report is handed in. receiveReport joins
 * slices into a frame through SimulatedDevice, lets queued faults alter or suppress the answer,
 * logs the exchange and cuts the answer into timed reports. deliverReport then queues those
 * reports on every live open handle. Faults are looked up by take in the order they were added,
 * each counting down its skip and times. The functions that take a State expect its mutex held,
 * and they wake waiters on State::changed after changing queues or presence.
 */
#include "simState.h"

#include "deviceFrame.h"

#include <algorithm>


namespace simhid::detail {

namespace {

// Cap on unread reports per handle; past it, deliverReport counts a drop instead of queuing.
constexpr int MaxUnreadReports = 64;

// A frame with no addressing (bytes that could not start one) is hit only
// by faults that name nothing.
bool matches(const FrameMatch &m, const std::optional<DeviceFrame::Header> &h)
{
    if (!h)
        return !m.frameType && !m.dataType && !m.channelId && !m.dataId && !m.userId;
    // Each field that is set must equal the header's field. For example, a FrameMatch with only
    // dataType set hits every frame of that data type on any channel.
    return (!m.frameType || *m.frameType == h->type) && (!m.dataType || *m.dataType == h->data)
        && (!m.channelId || *m.channelId == h->channel) && (!m.dataId || *m.dataId == h->id)
        && (!m.userId || *m.userId == h->user);
}

// The first fault of this kind that hits, used up by one hit.
template<typename Hits>
std::optional<Fault> take(State &s, FaultKind kind, const std::optional<DeviceFrame::Header> &h, Hits hits)
{
    // Faults are scanned in insertion order, so the earliest matching fault of a kind wins.
    for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
        if (it->kind != kind || !matches(it->frame, h) || !hits(*it))
            continue;
        // A skipping fault spends this frame's pass and the scan goes on, so a later fault of the
        // same kind can still hit this frame.
        if (it->skip > 0) {
            --it->skip;
            continue;
        }
        // Copied before the count-down so the caller keeps the parameters even when the entry is
        // erased.
        const Fault fault = *it;
        // A fault added with times 0 or below still hits once, because the check follows the hit.
        if (--it->times <= 0)
            s.faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

// Matches on addressing alone, whatever the fault's index.
std::optional<Fault> take(State &s, FaultKind kind, const std::optional<DeviceFrame::Header> &h)
{
    return take(s, kind, h, [](const Fault &) { return true; });
}

QByteArray resized(const QByteArray &answer, int payloadBytes)
{
    const DeviceFrame::Header h = DeviceFrame::header(answer).value_or(DeviceFrame::Header());
    // A negative size gives an empty payload and a size above 0xFFFF is capped. A 10-byte payload
    // resized to 16 keeps its 10 bytes plus 6 zeros; resized to 4 it keeps the first 4.
    const int size = qBound(0, payloadBytes, 0xFFFF);
    QByteArray payload = DeviceFrame::payload(answer).left(size);
    payload.append(QByteArray(size - payload.size(), '\0'));
    return DeviceFrame::build(h.type, h.user, h.data, h.channel, h.id, payload);
}

QVector<QByteArray> reportsOf(const QByteArray &bytes)
{
    // Bytes with no parsable header count as one raw report, cut to ReportBytes; deliverReport
    // pads them.
    return DeviceFrame::header(bytes) ? DeviceFrame::reports(bytes)
                                      : QVector<QByteArray> {bytes.left(DeviceFrame::ReportBytes)};
}

} // namespace

DeviceStrings defaultStrings()
{
    return {L"NVX-462 USB DSP", L"SIM000001"};
}

State &state()
{
    // A function-local static is initialised once, even with concurrent first calls.
    static State *s = [] {
        auto *created = new State;
        created->strings = defaultStrings();
        return created;
    }();
    return *s;
}

qint64 nowNs()
{
    // Same steady clock as replugAt and readyAt, so log times compare with report times.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void recordMisuse(State &s, const QString &what)
{
    s.misuses.append(what);
}

void freeClosedHandles(State &s)
{
    // A call marks its handle busy until after it has let go of the lock.
    auto freed = [](hid_device *dev) {
        // A handle still marked busy stays in the list and is retried on the next call.
        if (dev->busy.load() > 0)
            return false;
        delete dev;
        return true;
    };
    s.closed.erase(std::remove_if(s.closed.begin(), s.closed.end(), freed), s.closed.end());
}

bool plugged(State &s)
{
    // A due replug is applied only when presence is asked for. For example, 600 ms after
    // unplug(500) this returns true and clears replugAt.
    if (!s.plugged && s.replugAt && Clock::now() >= *s.replugAt) {
        s.plugged = true;
        s.replugAt.reset();
    }
    return s.plugged;
}

void unplug(State &s, int replugMs)
{
    s.plugged = false;
    s.replugAt.reset();
    // A negative replugMs leaves the device out until plug().
    if (replugMs >= 0)
        s.replugAt = Clock::now() + std::chrono::milliseconds(replugMs);
    // Drops a half-assembled frame so slices from before the unplug are never joined with later
    // ones.
    s.device.resetAssembly();
    // Handles stay in the open list but are dead; their unread reports are discarded.
    for (hid_device *dev : s.open) {
        dev->gone = true;
        dev->inbox.clear();
    }
    s.changed.notify_all();
}

void deliverReport(State &s, const PendingReport &report)
{
    PendingReport padded = report;
    // Cut or zero-padded to ReportBytes; for example, a 10-byte injected report gets trailing
    // zeros.
    padded.bytes = report.bytes.left(DeviceFrame::ReportBytes).leftJustified(DeviceFrame::ReportBytes, '\0');
    for (hid_device *dev : s.open) {
        if (dev->gone)
            continue;
        // Checked per handle, so one full reader does not stop delivery to the others, and each
        // handle's loss is counted.
        if (int(dev->inbox.size()) >= MaxUnreadReports) {
            ++s.dropped; // the kernel drops a report when the reader's buffer is full
            continue;
        }
        dev->inbox.push_back(padded);
    }
    s.changed.notify_all();
}

WriteFaults takeWriteFaults(State &s, const QByteArray &report)
{
    // Mid-frame, the frame's own header is matched and slice is the 0-based index of this slice.
    // Otherwise the report is taken as the start of a frame, slice 0.
    std::optional<DeviceFrame::Header> h = s.device.assembling();
    const int slice = h ? s.device.slicesReceived() : 0;
    if (!h)
        h = DeviceFrame::header(report);
    auto atSlice = [slice](const Fault &f) { return f.index < 0 || f.index == slice; };
    WriteFaults faults;
    // Unplug is checked first and returns alone, so fail and stall faults are not used up by that
    // write.
    if (const std::optional<Fault> gone = take(s, FaultKind::UnplugAtWrite, h, atSlice)) {
        faults.unplug = true;
        faults.replugMs = gone->replugMs;
        return faults;
    }
    faults.fail = take(s, FaultKind::FailWrite, h, atSlice).has_value();
    // A failing write does not use up a stall fault.
    if (!faults.fail) {
        if (const std::optional<Fault> stall = take(s, FaultKind::StallWrite, h, atSlice))
            faults.stall = std::chrono::milliseconds(stall->ms);
    }
    return faults;
}

void receiveReport(State &s, const QByteArray &report)
{
    std::optional<DeviceFrame::Header> h = s.device.assembling();
    // Counts this slice too, so the first slice of a new frame gives 1.
    const int slices = (h ? s.device.slicesReceived() : 0) + 1;
    if (!h)
        h = DeviceFrame::header(report);
    // Taken before the device consumes the report, because completing a frame clears the assembly.
    // An index of 2 fires on the second slice.
    const std::optional<Fault> unplugMidFrame =
        take(s, FaultKind::UnplugAfterSlice, h, [slices](const Fault &f) { return f.index == slices; });

    // Empty while slices are still due; otherwise the whole frame, or the raw bytes that could not
    // start one.
    if (const std::optional<QByteArray> frame = s.device.receiveReport(report)) {
        const std::optional<DeviceFrame::Header> fh = DeviceFrame::header(*frame);
        auto hit = [&](FaultKind kind) { return take(s, kind, fh); };

        QByteArray answer;
        // A rejected frame never reaches answer(), so the device state is left unchanged.
        if (hit(FaultKind::Reject))
            answer = SimulatedDevice::errorResponse(*frame);
        else
            answer = s.device.answer(*frame);
        // Replace, then Resize, then the corruptions, so the corruptions land on the final bytes.
        if (const auto f = hit(FaultKind::Replace))
            answer = f->bytes;
        if (const auto f = hit(FaultKind::Resize))
            answer = resized(answer, f->size);
        const int len = DeviceFrame::header(answer).value_or(DeviceFrame::Header()).length;
        // The byte is flipped with XOR 0xFF so it always differs. The size check skips answers too
        // short to hold it.
        if (hit(FaultKind::CorruptChecksum) && answer.size() > 14 + len)
            answer[14 + len] = char(answer.at(14 + len) ^ 0xFF);
        if (hit(FaultKind::CorruptTrailer) && answer.size() > 15 + len)
            answer[15 + len] = char(0x55);
        // A dropped answer is still logged, with an empty answer field.
        const bool drop = hit(FaultKind::Drop).has_value();
        // A limit of 0 disables the log, a negative one keeps everything, and a positive one trims
        // the oldest entries.
        if (s.logLimit != 0) {
            s.log.push_back({*frame, nowNs(), drop ? QByteArray() : answer});
            if (s.logLimit > 0 && int(s.log.size()) > s.logLimit)
                s.log.pop_front();
        }

        // The first report is due one report time from now, and spacing defaults to the same pace.
        Clock::time_point at = Clock::now() + s.reportTime;
        Clock::duration spacing = s.reportTime;
        if (const auto f = hit(FaultKind::Delay))
            at += std::chrono::milliseconds(f->ms);
        if (const auto f = hit(FaultKind::SpaceReports))
            spacing = std::chrono::milliseconds(f->ms);
        // Every kind is taken for each completed frame, so a fault is used up even when the drop
        // or unplug path ignores it.
        const std::optional<Fault> stall = hit(FaultKind::StallReport);
        const std::optional<Fault> precede = hit(FaultKind::Precede);
        const bool twice = hit(FaultKind::Duplicate).has_value();
        const std::optional<Fault> unplugMidAnswer = hit(FaultKind::UnplugAfterReport);

        // An index of 0 or below unplugs before any report is queued.
        if (unplugMidAnswer && unplugMidAnswer->index <= 0) {
            unplug(s, unplugMidAnswer->replugMs);
        } else if (!drop && !unplugMidFrame) {
            QVector<PendingReport> out;
            if (precede) {
                for (const QByteArray &r : reportsOf(precede->bytes))
                    out.append({r, at});
            }
            const QVector<QByteArray> answerReports = reportsOf(answer);
            // The duplicate copy continues the timing from where the first copy ended; the stall
            // and unplug marks apply to the first copy only.
            for (int copy = 0; copy < (twice ? 2 : 1); ++copy) {
                for (int i = 0; i < answerReports.size(); ++i) {
                    PendingReport r {answerReports[i], at};
                    // The stall delays this report and all that follow. With report time 0, index
                    // 1 and 50 ms, report 0 is ready now and reports 1 onward are ready 50 ms
                    // later.
                    if (copy == 0 && stall && i == stall->index)
                        at += std::chrono::milliseconds(stall->ms);
                    r.readyAt = at;
                    if (copy == 0 && unplugMidAnswer
                        && i == qMin(unplugMidAnswer->index, int(answerReports.size())) - 1) {
                        r.unplugOnceRead = true;
                        r.replugMs = unplugMidAnswer->replugMs;
                    }
                    out.append(r);
                    at += spacing;
                }
            }
            for (const PendingReport &r : out)
                deliverReport(s, r);
        }
    }
    // Runs after any completed frame was acted on and answered. unplug also discards an incomplete
    // assembly.
    if (unplugMidFrame)
        unplug(s, unplugMidFrame->replugMs);
    // Notifies even when nothing was queued, so waitForFrames sees a newly logged frame.
    s.changed.notify_all();
}

} // namespace simhid::detail
