#include "hidapiGlobal.h"

#include "linkLog.h"

#include <hidapi/hidapi.h>

#include <cstdlib>
#include <mutex>

namespace {

std::mutex &globalMutex()
{
    static std::mutex mutex;
    return mutex;
}

enum class Library { NotStarted, Ready, Finished };
Library g_library = Library::NotStarted;

void exitOnce()
{
    std::lock_guard<std::mutex> lock(globalMutex());
    hid_exit();
    g_library = Library::Finished;
}

// Caller holds globalMutex(). The exit handler is registered after hid_init
// returns, so it runs before the destructors of anything hid_init created.
// A failed hid_init is tried again on the next call.
bool ensureInitialised()
{
    if (g_library != Library::NotStarted)
        return g_library == Library::Ready;
    if (hid_init() != 0) {
        qCWarning(lcLink) << "hid_init failed:" << QString::fromWCharArray(hid_error(nullptr));
        return false;
    }
    g_library = Library::Ready;
    std::atexit(exitOnce);
    return true;
}

}

hid_device *HidapiGlobal::open(unsigned short vendorId, unsigned short productId, QString *error)
{
    std::lock_guard<std::mutex> lock(globalMutex());
    if (!ensureInitialised()) {
        if (error)
            *error = QStringLiteral("hid_init failed");
        return nullptr;
    }
    hid_device *device = hid_open(vendorId, productId, nullptr);
    if (!device && error) {
        const wchar_t *reason = hid_error(nullptr);
        *error = reason ? QString::fromWCharArray(reason) : QString();
    }
    return device;
}

hid_device_info *HidapiGlobal::enumerate(unsigned short vendorId, unsigned short productId)
{
    std::lock_guard<std::mutex> lock(globalMutex());
    if (!ensureInitialised())
        return nullptr;
    return hid_enumerate(vendorId, productId);
}

void HidapiGlobal::freeEnumeration(hid_device_info *devices)
{
    std::lock_guard<std::mutex> lock(globalMutex());
    hid_free_enumeration(devices);
}
