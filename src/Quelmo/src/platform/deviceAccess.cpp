/*
 * Tells whether a signal processor enumerated by hidapi has a node the user may not open.
 * presentButNotPermitted collects the enumerated paths, and anyDeniedByPermission tests each for
 * read and write access.
 */
#include "deviceAccess.h"

#include "hidapiGlobal.h"
#include "quelmoConstants.h"

#include <QFile>

#include <cerrno>
#include <hidapi/hidapi.h>
#include <unistd.h>

namespace DeviceAccess {

bool anyDeniedByPermission(const QStringList &nodes)
{
    for (const QString &node : nodes) {
        const QByteArray path = QFile::encodeName(node);
        // Only EACCES counts, so a node that has vanished (ENOENT) is not taken for a denial.
        if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES)
            return true;
    }
    return false;
}

bool presentButNotPermitted()
{
    QStringList nodes;
    hid_device_info *devices = HidapiGlobal::enumerate(Quelmo::VendorId, Quelmo::ProductId);
    for (hid_device_info *d = devices; d; d = d->next)
        nodes << QString::fromLocal8Bit(d->path);
    HidapiGlobal::freeEnumeration(devices);
    return anyDeniedByPermission(nodes);
}

}
