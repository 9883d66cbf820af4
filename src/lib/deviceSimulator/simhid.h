#pragma once

// Control of the simulated signal processor behind this library's hidapi
// functions. Every function is thread-safe and may be called while the link
// runs in other threads.

#include "deviceRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <cstdint>
#include <optional>

namespace simhid {

// Everything back to the start: plugged in, factory records and groups,
// default version, strings and guard byte, no faults, answers at once,
// empty and unbounded frame log, empty misuse list. Open handles stay open; closed ones are
// freed (until then a call on one is recorded as misuse).
void reset();

// Presence. The device starts plugged in. Unplugging leaves open handles
// dead (reads and writes fail, strings read before still come from the
// cache); a replug needs a new hid_open. A replug time plugs it in again
// that long after.
void plug();
void unplug(int replugMs = -1);
bool isPlugged();
int openHandleCount();
// The next n hid_open calls fail although the device is present.
void failNextOpens(int n);
// While denied, the device is enumerated but every hid_open fails as on a
// hidraw node only root may open: null, errno EACCES, hidapi's "Permission
// denied" message. Giving access (false) is what a seat's access list does.
void setAccessDenied(bool denied);

// Identity.
void setVersion(const QByteArray &text);
QByteArray version();
void setProductString(const QString &text);
void setSerialNumber(const QString &text);
// The guard byte the factory-reset command must carry; without one set the
// device takes the "FactoryResetKey" setting of the settings store, as the
// tool does.
void setFactoryResetKey(uint8_t key);
void clearFactoryResetKey();
int factoryResetCount();

// Records; group 0 is the live settings, 1..6 the stored preset groups.
output outputRecord(int channel, int group = 0);
void setOutputRecord(int channel, const output &record, int group = 0);
input inputRecord(int channel, int group = 0);
void setInputRecord(int channel, const input &record, int group = 0);
System systemRecord();
void setSystemRecord(const System &record);
QByteArray groupName(int group); // 16 bytes
void setGroupName(int group, const QByteArray &name);
QByteArray lastMusicCommand();

// Changes made with the device's own knob and buttons; the status answer reports them.
void setDeviceVolume(uint16_t mainVolCode);
void setDeviceMute(bool muted);
void setDeviceSource(uint8_t inputSource);

// Firmware transfers: the image received since the last Start1 command.
enum class Firmware { Dsp, Ctrl };
QByteArray firmwareImage(Firmware family);
int firmwareChunks(Firmware family);
bool firmwareFinished(Firmware family);

// Frames the device received, oldest first, with the time they completed on
// the monotonic clock (std::chrono::steady_clock, nanoseconds) and the answer
// it built (empty when none was sent). Bytes that could not start a frame
// appear as they came.
struct LoggedFrame {
    QByteArray frame;
    qint64 receivedNs = 0;
    QByteArray answer;
};
QVector<LoggedFrame> frameLog();
void clearFrameLog();
// Keeps only the newest `frames` entries from now on (0: none, negative: all,
// as after a reset). A long run that reads no log, as the demo, keeps none.
void setFrameLogLimit(int frames);
// Waits until the log holds at least count frames; false on time-out.
bool waitForFrames(int count, int timeoutMs);

// Which frames a fault hits: by the frame's addressing, each field left
// unset matching anything. An idle link polls the status all the time, so a
// fault meant for a request names it.
struct FrameMatch {
    std::optional<uint8_t> frameType;
    std::optional<uint8_t> dataType;
    std::optional<uint8_t> channelId;
    std::optional<uint8_t> dataId;
    std::optional<uint8_t> userId;
};

enum class FaultKind {
    Reject,            // error response, the frame is not acted on
    CorruptChecksum,   // the answer's checksum byte is wrong
    CorruptTrailer,    // the answer's trailer is wrong
    Resize,            // the answer's payload cut or zero-padded to `size` bytes
    Replace,           // acted on, but answered with `bytes` (a frame) instead
    Precede,           // `bytes` (a frame, or one raw report) come just before the answer
    Duplicate,         // the answer comes twice
    Delay,             // the answer becomes readable `ms` later
    SpaceReports,      // the answer's reports come `ms` apart
    StallReport,       // report `index` of the answer (and what follows it) comes `ms` later
    Drop,              // acted on, but no answer is sent
    UnplugAfterReport, // unplugged once `index` reports of the answer were read (0: before any)
    UnplugAfterSlice,  // unplugged once `index` slices of the frame arrived (acted on when complete)
    FailWrite,         // the write of slice `index` fails (-1 for any slice), the report is lost
    StallWrite,        // the write of slice `index` (-1 for any) takes `ms` before it goes through
    UnplugAtWrite,     // unplugged as the write of slice `index` (-1 for any) begins: that write fails
};

struct Fault {
    FaultKind kind = FaultKind::Reject;
    FrameMatch frame;
    int times = 1;     // matching frames (writes, for the write faults) it hits
    int skip = 0;      // matching frames (writes) it lets pass first
    int ms = 0;
    int index = 0;
    int size = 0;
    QByteArray bytes;
    int replugMs = -1; // the unplug faults: plugged in again this long after, unless negative
};

// Faults apply in the order they were added; each is used up by the frames
// (or writes) it hit.
void addFault(const Fault &fault);
int faultsLeft();

// Shorthands for faults on the next n frames that match.
void rejectNextFrames(int n, const FrameMatch &frame = {});
void corruptNextChecksum(int n = 1, const FrameMatch &frame = {});
void corruptNextTrailer(int n = 1, const FrameMatch &frame = {});
void delayNextAnswers(int ms, int n = 1, const FrameMatch &frame = {});
void dropNextAnswers(int n = 1, const FrameMatch &frame = {});
void resizeNextAnswer(int payloadBytes, const FrameMatch &frame = {});
void failNextWrites(int n);                   // the next n hid_write calls fail, whatever they carry

// Every report the device exchanges takes this long each way, as on a real
// bus: a write returns after it, an answer's reports follow each other at
// this pace. Zero (the default) answers at once.
void setReportTime(std::chrono::microseconds perReport);

// Unasked input: a frame (sliced into reports) or one raw report (padded to 64 bytes).
void injectFrame(const QByteArray &frame);
void injectReport(const QByteArray &report);
int droppedReports(); // input reports lost because 64 were already unread

// Misuse of hidapi seen so far: two calls at once on one handle, a call on a
// closed or unknown handle, a write that is not 65 bytes with report id 0,
// two global calls (init, open, enumerate, exit) at once.
int misuseCount();
QStringList misuses();
void clearMisuse();
int initCount();
int exitCount();

} // namespace simhid
