#pragma once

// Control of the simulated signal processor behind this library's hidapi
// functions. Every function is thread-safe and may be called while the link
// runs in other threads.

#include "deviceRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace simhid {

// Everything back to the start: plugged in, factory records and groups,
// default version, strings and guard byte, no faults, empty frame log and
// misuse list. Open handles stay open.
void reset();

// Presence. The device starts plugged in. Unplugging leaves open handles
// dead (reads and writes fail, strings read before still come from the
// cache); a replug needs a new hid_open.
void plug();
void unplug();
bool isPlugged();
int openHandleCount();
// The next n hid_open calls fail although the device is present.
void failNextOpens(int n);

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
// Waits until the log holds at least count frames; false on time-out.
bool waitForFrames(int count, int timeoutMs);

// Fault scripting. Each applies to the next frames (or writes) in order and
// is used up by them.
void rejectNextFrames(int n);                 // error response, the frame is not acted on
void corruptNextChecksum(int n = 1);          // answer with a wrong checksum byte
void corruptNextTrailer(int n = 1);           // answer with a wrong trailer
void delayNextAnswers(int ms, int n = 1);     // the answer becomes readable ms later
void dropNextAnswers(int n = 1);              // acted on, but no answer is sent
void resizeNextAnswer(int payloadBytes);      // next answer's payload cut or zero-padded to this size
void failNextWrites(int n);                   // hid_write returns -1, the report is lost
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
