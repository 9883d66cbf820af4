#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

class QSocketNotifier;
struct udev;
struct udev_device;
struct udev_monitor;

// Tells arrival and removal of HID devices: the hidraw node's path and the
// device's USB ids.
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

signals:
    void deviceArrived(const QString &path, quint16 vendorId, quint16 productId);
    void deviceRemoved(const QString &path, quint16 vendorId, quint16 productId);

private:
    struct UsbIds {
        quint16 vendorId = 0;
        quint16 productId = 0;
    };
    // hidraw node -> the ids of its device
    using Devices = QMap<QString, UsbIds>;

    bool startUdev();
    void readUdevEvent();
    static bool udevIds(udev_device *device, UsbIds *ids);
    void pollEnumeration();
    Devices enumerate() const;

    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_socketNotifier = nullptr;
    // A removal event no longer has the parent's ids, so they are
    // remembered from the arrival.
    Devices m_udevDevices;

    QTimer m_pollTimer;
    Devices m_present;
};
