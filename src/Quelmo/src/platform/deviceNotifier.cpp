/*
 * Reports hidraw devices arriving and leaving, either from udev's monitor or by comparing hidapi
 * enumerations once a second. start tries udev first when the default source is Automatic. With
 * udev, a socket notifier on the monitor's descriptor drives readUdevEvent, and m_udevDevices
 * keeps node-to-id pairs so removals can report ids. Otherwise m_present holds the last
 * enumeration, and pollEnumeration emits the differences. The destructor releases the udev
 * handles.
 */
#include "deviceNotifier.h"

#include "hidapiGlobal.h"
#include "quelmoConstants.h"

#include <QFile>
#include <QSocketNotifier>

#include <hidapi/hidapi.h>
#include <libudev.h>

namespace {

DeviceNotifier::Source &defaultSource()
{
    // Shared by every notifier; a change affects only notifiers started afterwards.
    static DeviceNotifier::Source source = DeviceNotifier::Source::Automatic;
    return source;
}
}

DeviceNotifier::DeviceNotifier(QObject *parent) : QObject(parent)
{
    // Only started by start when udev is not used.
    m_pollTimer.setInterval(1000);
    connect(&m_pollTimer, &QTimer::timeout, this, &DeviceNotifier::pollEnumeration);
}

DeviceNotifier::~DeviceNotifier()
{
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

void DeviceNotifier::setDefaultSource(Source source)
{
    defaultSource() = source;
}

bool DeviceNotifier::start()
{
    // start never returns false: whenever udev is skipped or fails, the enumeration fallback runs.
    if (defaultSource() == Source::Automatic && startUdev())
        return true;
    // The first enumeration is taken before polling, so devices already present are not reported
    // as arrivals by the first poll.
    m_present = enumerate();
    m_pollTimer.start();
    return true;
}

bool DeviceNotifier::startUdev()
{
    // Without the daemon the kernel events are never passed on to monitors.
    if (!QFile::exists(QStringLiteral("/run/udev/control")))
        return false;
    m_udev = udev_new();
    if (!m_udev)
        return false;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // On any setup failure both handles are released and set to null. usesUdev then reports false,
    // and the destructor does not unref them a second time.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        udev_unref(m_udev);
        m_udev = nullptr;
        return false;
    }

    // Devices present now can be removed later: remember their names.
    udev_enumerate *enumeration = udev_enumerate_new(m_udev);
    udev_enumerate_add_match_subsystem(enumeration, "hidraw");
    udev_enumerate_scan_devices(enumeration);
    udev_list_entry *entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
    {
        udev_device *device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        UsbIds ids;
        // Only nodes whose ids parse are remembered, of any vendor. The udev path does not filter
        // for the signal processor.
        if (const char *node = udev_device_get_devnode(device); node && udevIds(device, &ids))
            m_udevDevices.insert(QString::fromLocal8Bit(node), ids);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumeration);

    m_socketNotifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_socketNotifier, &QSocketNotifier::activated, this, &DeviceNotifier::readUdevEvent);
    return true;
}

bool DeviceNotifier::udevIds(udev_device *device, UsbIds *ids)
{
    // The ids are read from the nearest hid ancestor of the hidraw device.
    udev_device *hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    const char *hidId = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    if (!hidId)
        return false;
    // HID_ID is "<bus>:<vendor>:<product>", each in hexadecimal.
    const QStringList parts = QString::fromLatin1(hidId).split(QLatin1Char(':'));
    if (parts.size() != 3)
        return false;
    bool vendorOk = false;
    bool productOk = false;
    // For "0003:00001234:00005678", vendor is 0x1234 and product 0x5678. A part above 0xFFFF or
    // not hexadecimal rejects the device.
    const unsigned vendor = parts.at(1).toUInt(&vendorOk, 16);
    const unsigned product = parts.at(2).toUInt(&productOk, 16);
    if (!vendorOk || !productOk || vendor > 0xFFFF || product > 0xFFFF)
        return false;
    *ids = {quint16(vendor), quint16(product)};
    return true;
}

void DeviceNotifier::readUdevEvent()
{
    udev_device *device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const QString action = QString::fromLatin1(udev_device_get_action(device));
    const char *nodeText = udev_device_get_devnode(device);
    const QString node = nodeText ? QString::fromLocal8Bit(nodeText) : QString();
    UsbIds ids;
    // A removal is reported only for a node recorded at start or at its arrival, since only those
    // have known ids.
    if (!node.isEmpty() && action == QLatin1String("add") && udevIds(device, &ids)) {
        m_udevDevices.insert(node, ids);
        emit deviceArrived(node, ids.vendorId, ids.productId);
    } else if (!node.isEmpty() && action == QLatin1String("remove") && m_udevDevices.contains(node)) {
        ids = m_udevDevices.take(node);
        emit deviceRemoved(node, ids.vendorId, ids.productId);
    }
    udev_device_unref(device);
}

DeviceNotifier::Devices DeviceNotifier::enumerate() const
{
    Devices found;
    hid_device_info *devices = HidapiGlobal::enumerate(Quelmo::VendorId, Quelmo::ProductId);
    // Only the signal processor's ids are enumerated, so polling never reports other devices.
    for (hid_device_info *d = devices; d; d = d->next)
        found.insert(QString::fromLocal8Bit(d->path), {d->vendor_id, d->product_id});
    HidapiGlobal::freeEnumeration(devices);
    return found;
}

void DeviceNotifier::pollEnumeration()
{
    const Devices now = enumerate();
    const Devices before = m_present;
    m_present = now;
    // Removals are compared against the previous set and emitted before arrivals.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!now.contains(it.key()))
            emit deviceRemoved(it.key(), it->vendorId, it->productId);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!before.contains(it.key()))
            emit deviceArrived(it.key(), it->vendorId, it->productId);
}
