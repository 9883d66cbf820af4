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
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace simhid::detail {

using Clock = std::chrono::steady_clock;

struct PendingReport {
    QByteArray bytes; // 64 bytes
    Clock::time_point readyAt;
    bool unplugOnceRead = false;
    int replugMs = -1;
};

struct DeviceStrings {
    std::wstring product;
    std::wstring serial;
};

struct State {
    std::mutex mutex;
    std::condition_variable changed; // reports queued, frames logged, unplug, close

    SimulatedDevice device;
    bool plugged = true;
    std::optional<Clock::time_point> replugAt;
    DeviceStrings strings;
    std::wstring globalError = L"Success";
    std::list<Fault> faults;
    int failOpens = 0;
    bool accessDenied = false;
    Clock::duration reportTime {};
    std::deque<LoggedFrame> log;
    int logLimit = -1; // newest frames kept; negative: all
    QStringList misuses;
    std::vector<hid_device *> open;
    std::vector<hid_device *> closed; // kept until a reset, so a call on one is caught, not a crash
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
// Frees the closed handles that no call is still leaving.
void freeClosedHandles(State &s); // lock held

// Whether the device is plugged in now, a due replug taken into account.
bool plugged(State &s); // lock held
void unplug(State &s, int replugMs); // lock held

// What a write of this output report (64 bytes of frame data) must suffer
// before it reaches the device.
struct WriteFaults {
    bool fail = false;
    bool unplug = false;
    int replugMs = -1;
    Clock::duration stall {};
};
WriteFaults takeWriteFaults(State &s, const QByteArray &report); // lock held

// Output report into the device; queues the answer.
void receiveReport(State &s, const QByteArray &report); // lock held
// Queues input reports on every live open handle.
void deliverReport(State &s, const PendingReport &report); // lock held

} // namespace simhid::detail

struct hid_device_ {
    std::atomic<int> busy {0};
    bool closed = false;
    bool gone = false; // the device was unplugged while this handle was open
    bool nonblocking = false;
    // Not a deque: an empty deque still holds a block, and every closed
    // handle is kept until hid_exit.
    std::list<simhid::detail::PendingReport> inbox;
    std::optional<simhid::detail::DeviceStrings> cached; // filled by the first string read
    std::wstring error = L"Success";
};
