#pragma once

#include <QStringList>

// hidraw nodes belong to root unless the udev rule grants the seat's user
// access; this tells that case apart from an absent device.
namespace DeviceAccess {

// Whether one of the nodes exists but the current user may not open it.
bool anyDeniedByPermission(const QStringList &nodes);

// Whether the signal processor is enumerated but cannot be opened for lack
// of permission.
bool presentButNotPermitted();

}
