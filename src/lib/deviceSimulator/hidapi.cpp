// Our definitions of the hidapi functions the link uses, over the simulated
// device. They behave as hidapi 0.13.1's hidraw backend does on Linux where
// the link can tell: a read returns -1 once the device is gone, strings come
// from a per-handle cache filled by the first string read, a write takes a
// 65-byte report with report id 0.

#include "simState.h"

#include "protocol.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <thread>

using namespace simhid::detail;

namespace {

// Marks a call on a handle. A second call that starts while one is still
// running on the same handle is misuse: hidapi's calls on one handle are not
// safe against each other. The yield widens the window in which an
// unserialised caller is caught.
class HandleCall
{
public:
    HandleCall(hid_device *dev, const char *function)
        : m_dev(dev), m_lock(state().mutex, std::defer_lock)
    {
        // The busy count rises before the mutex is taken, so a second call still waiting for the
        // lock already counts as overlapping and is recorded.
        const int before = dev ? dev->busy.fetch_add(1) : 0;
        m_lock.lock();
        State &s = state();
        // A null handle is never usable and, with m_dev null, the destructor leaves the counts
        // alone.
        if (!dev) {
            recordMisuse(s, QStringLiteral("%1 on a null handle").arg(QLatin1String(function)));
            return;
        }
        if (before > 0)
            recordMisuse(s, QStringLiteral("%1 while another call runs on the handle").arg(QLatin1String(function)));
        // A closed handle still took a busy count, which the destructor gives back.
        if (dev->closed) {
            recordMisuse(s, QStringLiteral("%1 on a closed handle").arg(QLatin1String(function)));
            return;
        }
        m_usable = true;
    }
    ~HandleCall()
    {
        // The mutex is released before the yield and the decrement, so another thread can get in
        // while this call still counts as busy.
        if (m_lock.owns_lock())
            m_lock.unlock();
        if (m_dev) {
            std::this_thread::yield();
            m_dev->busy.fetch_sub(1);
        }
    }
    bool usable() const { return m_usable; }
    std::unique_lock<std::mutex> &lock() { return m_lock; }

private:
    hid_device *m_dev;
    std::unique_lock<std::mutex> m_lock;
    bool m_usable = false;
};

// The same for the global calls, which must not run at once either.
class GlobalCall
{
public:
    explicit GlobalCall(const char *function) : m_lock(state().mutex, std::defer_lock)
    {
        // The same counting as HandleCall, over one count shared by all global calls.
        const int before = state().globalBusy.fetch_add(1);
        m_lock.lock();
        if (before > 0)
            recordMisuse(state(), QStringLiteral("%1 while another global hidapi call runs").arg(QLatin1String(function)));
    }
    ~GlobalCall()
    {
        m_lock.unlock();
        std::this_thread::yield();
        state().globalBusy.fetch_sub(1);
    }

private:
    std::unique_lock<std::mutex> m_lock;
};

wchar_t *wideCopy(const std::wstring &text)
{
    // Zero-filled with room for a terminator; hid_free_enumeration releases it with free.
    auto *copy = static_cast<wchar_t *>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    std::wmemcpy(copy, text.c_str(), text.size());
    return copy;
}

int copyString(hid_device *dev, const char *function, std::wstring DeviceStrings::*which, wchar_t *string,
               size_t maxlen)
{
    HandleCall call(dev, function);
    if (!call.usable())
        return -1;
    // Checked only once the handle is usable; a bad buffer sets the handle's error.
    if (!string || !maxlen) {
        dev->error = L"Zero buffer/length";
        return -1;
    }
    // The first successful string read copies the strings into the handle. After that, strings
    // still read while the device is gone; before that, a gone device fails.
    if (!dev->cached) {
        if (dev->gone) {
            dev->error = L"No such device";
            return -1;
        }
        dev->cached = state().strings;
    }
    std::wcsncpy(string, ((*dev->cached).*which).c_str(), maxlen);
    // wcsncpy does not terminate a source of maxlen or more, so the last slot is forced. Example:
    // maxlen 4 with "ABCDE" gives "ABC".
    string[maxlen - 1] = L'\0';
    dev->error = L"Success";
    return 0;
}

} // namespace

int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    GlobalCall call("hid_init");
    // Only counted; it always succeeds.
    ++state().inits;
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    GlobalCall call("hid_exit");
    ++state().exits;
    // Closed handles stay allocated until here, so a call on a closed handle can still be recorded
    // as misuse rather than touching freed memory.
    freeClosedHandles(state());
    return 0;
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    GlobalCall call("hid_enumerate");
    State &s = state();
    // A zero vendor or product id matches any; a nonzero one must match exactly.
    if (!plugged(s) || (vendor_id && vendor_id != Protocol::VendorId)
        || (product_id && product_id != Protocol::ProductId))
        return nullptr;
    auto *info = static_cast<hid_device_info *>(std::calloc(1, sizeof(hid_device_info)));
    // strdup memory, released with free by hid_free_enumeration.
    info->path = strdup("/dev/hidraw-simulated");
    info->vendor_id = Protocol::VendorId;
    info->product_id = Protocol::ProductId;
    info->serial_number = wideCopy(s.strings.serial);
    info->release_number = 0x0100;
    info->manufacturer_string = wideCopy(L"");
    info->product_string = wideCopy(s.strings.product);
    info->interface_number = 0;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info *devs)
{
    // Walks the next chain. The one node made by hid_enumerate has next null, since calloc zeroes
    // it.
    while (devs) {
        hid_device_info *next = devs->next;
        std::free(devs->path);
        std::free(devs->serial_number);
        std::free(devs->manufacturer_string);
        std::free(devs->product_string);
        std::free(devs);
        devs = next;
    }
}

HID_API_EXPORT hid_device *HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                 const wchar_t *serial_number)
{
    GlobalCall call("hid_open");
    State &s = state();
    // Unlike enumeration, both ids must match exactly. A null serial matches any device.
    if (!plugged(s) || vendor_id != Protocol::VendorId || product_id != Protocol::ProductId
        || (serial_number && s.strings.serial != serial_number)) {
        s.globalError = L"No HID devices with requested VID/PID found in the system.";
        return nullptr;
    }
    // failOpens fails that many opens, one per attempt; accessDenied fails each open while set.
    // Example: failOpens 2 fails two opens and lets the third succeed.
    if (s.failOpens > 0 || s.accessDenied) {
        if (s.failOpens > 0)
            --s.failOpens;
        s.globalError = L"Failed to open a device with path '/dev/hidraw-simulated': Permission denied";
        errno = EACCES;
        return nullptr;
    }
    auto *dev = new hid_device;
    s.open.push_back(dev);
    s.globalError = L"Success";
    return dev;
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device *dev)
{
    // A null handle returns here without being recorded as misuse.
    if (!dev)
        return;
    HandleCall call(dev, "hid_close");
    if (!call.usable())
        return;
    State &s = state();
    // Pending reports and cached strings are dropped, and the handle moves from the open list to
    // the closed list. The notify wakes a blocked read so it returns -1.
    dev->closed = true;
    dev->inbox.clear();
    dev->cached.reset();
    s.open.erase(std::remove(s.open.begin(), s.open.end(), dev), s.open.end());
    s.closed.push_back(dev);
    s.changed.notify_all();
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device *dev, int nonblock)
{
    HandleCall call(dev, "hid_set_nonblocking");
    if (!call.usable())
        return -1;
    dev->nonblocking = nonblock != 0;
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device *dev, const unsigned char *data, size_t length)
{
    HandleCall call(dev, "hid_write");
    if (!call.usable())
        return -1;
    State &s = state();
    // Only a report of exactly OutputReportSize bytes with report id 0 is accepted. The id is
    // logged as -1 when there is no first byte.
    if (!data || length != size_t(Protocol::OutputReportSize) || data[0] != 0) {
        recordMisuse(s, QStringLiteral("hid_write of %1 bytes, report id %2")
                            .arg(length)
                            .arg(data && length ? int(data[0]) : -1));
        dev->error = L"Invalid argument";
        return -1;
    }
    // The report id is dropped, and the ReportSize bytes after it form the report.
    const QByteArray report(reinterpret_cast<const char *>(data) + 1, Protocol::ReportSize);
    // A write to a gone device draws no injected faults.
    const WriteFaults faults = dev->gone ? WriteFaults() : takeWriteFaults(s, report);
    // Pulled out just as the report was on its way: hidraw's write fails.
    if (faults.unplug)
        unplug(s, faults.replugMs);
    // A bus transfer (or a stalled endpoint) takes its time without holding
    // up the rest of the simulator.
    const Clock::duration busy = s.reportTime + faults.stall;
    // The mutex is released while sleeping so other calls and the simulator can proceed. The busy
    // count stays raised, so another call on this handle meanwhile is still misuse. A failing
    // write returns at once.
    if (busy > Clock::duration::zero() && !faults.fail) {
        call.lock().unlock();
        std::this_thread::sleep_for(busy);
        call.lock().lock();
    }
    // Checked after the sleep, since the device may have been unplugged during it.
    if (dev->gone) {
        dev->error = L"No such device";
        return -1;
    }
    if (faults.fail) {
        dev->error = L"Input/output error";
        return -1;
    }
    // Only a successful write reaches the simulated device. The return value counts the report id
    // byte as well.
    receiveReport(s, report);
    dev->error = L"Success";
    return int(length);
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device *dev, unsigned char *data, size_t length,
                                                 int milliseconds)
{
    HandleCall call(dev, "hid_read_timeout");
    if (!call.usable())
        return -1;
    State &s = state();
    // Only a positive timeout sets a deadline; a negative one waits without limit.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(qMax(milliseconds, 0));
    for (;;) {
        if (dev->gone || dev->closed) {
            dev->error = L"hid_read_timeout: unexpected poll error (device disconnected)";
            return -1;
        }
        const Clock::time_point now = Clock::now();
        // A queued report is not delivered before its readyAt, which lets replies arrive late.
        if (!dev->inbox.empty() && dev->inbox.front().readyAt <= now) {
            const PendingReport report = dev->inbox.front();
            dev->inbox.pop_front();
            // The copy is cut to the caller's buffer and the rest of the report is lost. Example:
            // a 64-byte report read into 32 bytes returns 32.
            const size_t n = qMin(length, size_t(report.bytes.size()));
            std::memcpy(data, report.bytes.constData(), n);
            dev->error = L"Success";
            // The unplug happens after this report is handed over, so the report still arrives.
            if (report.unplugOnceRead)
                unplug(s, report.replugMs);
            return int(n);
        }
        // A zero timeout polls, returning 0 when no report is ready.
        if (milliseconds == 0)
            return 0;
        Clock::time_point until = milliseconds > 0 ? deadline : Clock::time_point::max();
        if (milliseconds > 0 && now >= deadline)
            return 0;
        // Wakes at the next report's readyAt when that comes before the deadline.
        if (!dev->inbox.empty())
            until = std::min(until, dev->inbox.front().readyAt);
        // The wait releases the mutex. A close, an unplug or a new report notifies it, and the
        // loop checks everything again.
        if (until == Clock::time_point::max())
            s.changed.wait(call.lock());
        else
            s.changed.wait_until(call.lock(), until);
    }
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device *dev, unsigned char *data, size_t length)
{
    // The flag is read under the mutex, then the call delegates with 0 (poll) or -1 (wait without
    // limit).
    bool nonblocking = false;
    if (dev) {
        std::lock_guard<std::mutex> lock(state().mutex);
        nonblocking = dev->nonblocking;
    }
    return hid_read_timeout(dev, data, length, nonblocking ? 0 : -1);
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return copyString(dev, "hid_get_product_string", &DeviceStrings::product, string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return copyString(dev, "hid_get_serial_number_string", &DeviceStrings::serial, string, maxlen);
}

HID_API_EXPORT const wchar_t *HID_API_CALL hid_error(hid_device *dev)
{
    // With a null handle, the error comes from the last global call that set one, such as
    // hid_open.
    if (!dev) {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().globalError.c_str();
    }
    // A closed handle is recorded as misuse, but its last error is still returned. The pointer
    // stays valid until the next call on the handle changes the error.
    HandleCall call(dev, "hid_error");
    return dev->error.c_str();
}
