#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

class QSocketNotifier;
struct udev;
struct udev_device;
struct udev_monitor;

// Tells arrival and removal of HID device interfaces. Each is named
// "HID#VID_xxxx&PID_xxxx#<node>", so one test of the name serves every
// source of notifications.
//
// It listens to udev's hidraw events. Where no udev daemon runs, and when
// the enumeration mode is chosen (builds on the simulated device), it
// compares the signal processor's enumeration once a second instead.
class DeviceNotifier : public QObject
{
    Q_OBJECT

public:
    enum class Source { Automatic, Enumeration };

    explicit DeviceNotifier(QObject *parent = nullptr);
    ~DeviceNotifier() override;

    // The source new notifiers use; builds on the simulated device choose
    // Enumeration before the first window is built.
    static void setDefaultSource(Source source);

    // Begins listening; false when no notification source could be had.
    bool start();
    bool usesUdev() const { return m_monitor != nullptr; }

    static QString interfaceName(unsigned short vendorId, unsigned short productId,
                                 const QString &node);

signals:
    void deviceArrived(const QString &interfaceName);
    void deviceRemoved(const QString &interfaceName);

private:
    bool startUdev();
    void readUdevEvent();
    QString udevInterfaceName(udev_device *device) const;
    void pollEnumeration();
    QSet<QString> enumerate() const;

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_socketNotifier = nullptr;
    // hidraw node -> interface name; a removal event no longer has the
    // parent's ids, so they are remembered from the arrival.
    QMap<QString, QString> m_udevNames;

    QTimer m_pollTimer;
    QSet<QString> m_present;
};
