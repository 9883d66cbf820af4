#pragma once

#include <QString>
#include <QStringList>

struct hid_device_;
typedef struct hid_device_ hid_device;
struct hid_device_info;

// hidapi's library-wide calls share state (its global error string, the
// backend's device list), so every caller in the process goes through here:
// one lock orders them, hid_init runs once on first use and hid_exit once at
// process exit. Calls on an open handle are the owner's business and are not
// serialised here.
namespace HidapiGlobal {

// Opens the first device with these ids, or returns null and, when asked,
// hidapi's reason in `error` and in `denied` whether the device is there
// but this user may not open it (hidraw nodes belong to root until a udev
// rule grants the seat's user access).
hid_device *open(unsigned short vendorId, unsigned short productId, QString *error = nullptr,
                 bool *denied = nullptr);

// Whether one of the nodes exists but the current user may not open it.
bool anyDeniedByPermission(const QStringList &nodes);

hid_device_info *enumerate(unsigned short vendorId, unsigned short productId);
void freeEnumeration(hid_device_info *devices);

}
