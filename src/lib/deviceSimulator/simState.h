#pragma once

// Shared state of the simulated device and the handles that reach it.
// Internal to the simulator.

#include "simhid.h"
#include "simulatedDevice.h"

#include <hidapi/hidapi.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace simhid::detail {

using Clock = std::chrono::steady_clock;

struct PendingReport {
    QByteArray bytes; // 64 bytes
    Clock::time_point readyAt;
};

struct DeviceStrings {
    std::wstring product;
    std::wstring serial;
};

struct Faults {
    int reject = 0;
    int corruptChecksum = 0;
    int corruptTrailer = 0;
    int drop = 0;
    int delayCount = 0;
    int delayMs = 0;
    int resizePayload = -1;
    int failWrites = 0;
    int failOpens = 0;
};

struct State {
    std::mutex mutex;
    std::condition_variable changed; // reports queued, frames logged, unplug, close

    SimulatedDevice device;
    bool plugged = true;
    DeviceStrings strings;
    std::wstring globalError = L"Success";
    Faults faults;
    QVector<LoggedFrame> log;
    QStringList misuses;
    std::vector<hid_device *> open;
    std::atomic<int> globalBusy {0};
    int inits = 0;
    int exits = 0;
    int dropped = 0;
};

DeviceStrings defaultStrings();

// The one state of the process; never destroyed, so calls made during
// static destruction still find it.
State &state();

qint64 nowNs();
void recordMisuse(State &s, const QString &what); // lock held

// Output report (64 bytes of frame data) into the device; queues the answer.
void receiveReport(State &s, const QByteArray &report); // lock held
// Queues the frame's input reports on every live open handle.
void deliver(State &s, const QByteArray &frame, Clock::time_point readyAt); // lock held
void deliverReport(State &s, const QByteArray &report, Clock::time_point readyAt); // lock held

} // namespace simhid::detail

struct hid_device_ {
    std::atomic<int> busy {0};
    bool closed = false;
    bool gone = false; // the device was unplugged while this handle was open
    bool nonblocking = false;
    std::deque<simhid::detail::PendingReport> inbox;
    std::optional<simhid::detail::DeviceStrings> cached; // filled by the first string read
    std::wstring error = L"Success";
};
