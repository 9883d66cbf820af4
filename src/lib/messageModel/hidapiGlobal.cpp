#include "hidapiGlobal.h"

#include "linkLog.h"

#include <QFile>

#include <hidapi/hidapi.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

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


// Caller holds globalMutex(). hid_open fails on a node it may not open
// with errno EACCES, but hidapi does not promise to keep errno, so the
// enumerated nodes are asked as well.
bool presentButDenied(unsigned short vendorId, unsigned short productId, int openErrno)
{
    QStringList nodes;
    hid_device_info *devices = hid_enumerate(vendorId, productId);
    for (hid_device_info *d = devices; d; d = d->next)
        nodes << QString::fromLocal8Bit(d->path);
    hid_free_enumeration(devices);
    return !nodes.isEmpty() && (openErrno == EACCES || HidapiGlobal::anyDeniedByPermission(nodes));
}

}

hid_device *HidapiGlobal::open(unsigned short vendorId, unsigned short productId, QString *error, bool *denied)
{
    std::lock_guard<std::mutex> lock(globalMutex());
    if (denied)
        *denied = false;
    if (!ensureInitialised()) {
        if (error)
            *error = QStringLiteral("hid_init failed");
        return nullptr;
    }
    errno = 0;
    hid_device *device = hid_open(vendorId, productId, nullptr);
    const int openErrno = errno;
    if (device)
        return device;
    if (error) {
        const wchar_t *reason = hid_error(nullptr);
        *error = reason ? QString::fromWCharArray(reason) : QString();
    }
    if (denied)
        *denied = presentButDenied(vendorId, productId, openErrno);
    return nullptr;
}

bool HidapiGlobal::anyDeniedByPermission(const QStringList &nodes)
{
    for (const QString &node : nodes) {
        const QByteArray path = QFile::encodeName(node);
        if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES)
            return true;
    }
    return false;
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
