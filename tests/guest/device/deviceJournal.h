#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class SimulatedDevice;

// What the device took in, written where the test reads it: every frame
// (wall-clock time in ns and hex, one a line, flushed at once), the records
// the test checks after each write, and the firmware image once a transfer
// finished.
class DeviceJournal
{
public:
    explicit DeviceJournal(const QString &folder);

    void frame(const QByteArray &bytes);
    void note(const QString &line);
    void state(SimulatedDevice &device);

private:
    void replace(const QString &name, const QByteArray &content);

    QString m_folder;
    QFile m_frames;
    bool m_firmwareWritten = false;
};
