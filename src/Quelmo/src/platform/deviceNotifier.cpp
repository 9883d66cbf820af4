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
    static DeviceNotifier::Source source = DeviceNotifier::Source::Automatic;
    return source;
}
}

DeviceNotifier::DeviceNotifier(QObject *parent) : QObject(parent)
{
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

QString DeviceNotifier::interfaceName(unsigned short vendorId, unsigned short productId,
                                      const QString &node)
{
    return QStringLiteral("HID#VID_%1&PID_%2#%3")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'))
        .arg(node)
        .toUpper();
}

bool DeviceNotifier::start()
{
    if (defaultSource() == Source::Automatic && startUdev())
        return true;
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
        const QString name = udevInterfaceName(device);
        if (const char *node = udev_device_get_devnode(device); node && !name.isEmpty())
            m_udevNames.insert(QString::fromLocal8Bit(node), name);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumeration);

    m_socketNotifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_socketNotifier, &QSocketNotifier::activated, this, &DeviceNotifier::readUdevEvent);
    return true;
}

QString DeviceNotifier::udevInterfaceName(udev_device *device) const
{
    udev_device *hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    const char *node = udev_device_get_devnode(device);
    const char *hidId = hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr;
    if (!hidId || !node)
        return QString();
    // HID_ID is "<bus>:<vendor>:<product>", each in hexadecimal.
    const QStringList ids = QString::fromLatin1(hidId).split(QLatin1Char(':'));
    if (ids.size() != 3)
        return QString();
    bool vendorOk = false;
    bool productOk = false;
    const unsigned vendor = ids.at(1).toUInt(&vendorOk, 16);
    const unsigned product = ids.at(2).toUInt(&productOk, 16);
    if (!vendorOk || !productOk || vendor > 0xFFFF || product > 0xFFFF)
        return QString();
    return interfaceName(vendor, product, QString::fromLocal8Bit(node));
}

void DeviceNotifier::readUdevEvent()
{
    udev_device *device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const QString action = QString::fromLatin1(udev_device_get_action(device));
    const char *nodeText = udev_device_get_devnode(device);
    const QString node = nodeText ? QString::fromLocal8Bit(nodeText) : QString();
    if (action == QLatin1String("add")) {
        const QString name = udevInterfaceName(device);
        if (!name.isEmpty()) {
            m_udevNames.insert(node, name);
            emit deviceArrived(name);
        }
    } else if (action == QLatin1String("remove")) {
        const QString name = m_udevNames.take(node);
        if (!name.isEmpty())
            emit deviceRemoved(name);
    }
    udev_device_unref(device);
}

QSet<QString> DeviceNotifier::enumerate() const
{
    QSet<QString> names;
    hid_device_info *devices = HidapiGlobal::enumerate(Quelmo::VendorId, Quelmo::ProductId);
    for (hid_device_info *d = devices; d; d = d->next)
        names.insert(interfaceName(d->vendor_id, d->product_id, QString::fromLocal8Bit(d->path)));
    HidapiGlobal::freeEnumeration(devices);
    return names;
}

void DeviceNotifier::pollEnumeration()
{
    const QSet<QString> now = enumerate();
    const QSet<QString> before = m_present;
    m_present = now;
    for (const QString &name : before)
        if (!now.contains(name))
            emit deviceRemoved(name);
    for (const QString &name : now)
        if (!before.contains(name))
            emit deviceArrived(name);
}
