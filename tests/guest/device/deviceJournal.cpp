/*
 * Keeps a folder of files that a test reads while the simulated device runs. frames.log is opened
 * once for appending and gets one timestamped line for each received frame or note, flushed at
 * once. records.txt is rewritten whole on each call to state. The DSP firmware image is written
 * once for each transfer that finishes. The constructor ends the program if the log cannot be
 * opened. Whole-file writes go through replace, whose QSaveFile commit swaps in the finished file,
 * so a reader does not see a partly written one.
 */
#include "deviceJournal.h"

#include "deviceFrame.h"
#include "simulatedDevice.h"

#include <QDir>
#include <QSaveFile>

#include <ctime>

namespace {

// CLOCK_REALTIME gives wall-clock time rather than a monotonic count, so log lines can be lined up
// with other timestamps; seconds times 1e9 plus nanoseconds fits easily in a qint64.
qint64 wallClockNs()
{
    timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

DeviceJournal::DeviceJournal(const QString &folder) : m_folder(folder), m_frames(QDir(folder).filePath("frames.log"))
{
    if (!m_frames.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(m_frames.fileName()));
}

void DeviceJournal::frame(const QByteArray &bytes)
{
    // The addressing decoded, so that a shell script can follow the exchange.
    const DeviceFrame::Header h = DeviceFrame::header(bytes).value_or(DeviceFrame::Header());
    // A frame whose header does not decode is still logged, with a default-constructed Header's
    // fields; type prints as two hex digits, the rest in decimal, then the whole frame in hex.
    const QString fields = QStringLiteral(" type=%1 user=%2 data=%3 ch=%4 id=%5 len=%6 ")
                               .arg(h.type, 2, 16, QLatin1Char('0'))
                               .arg(h.user)
                               .arg(h.data)
                               .arg(h.channel)
                               .arg(h.id)
                               .arg(h.length);
    m_frames.write(QByteArray::number(wallClockNs()) + fields.toLatin1() + bytes.toHex() + '\n');
    m_frames.flush();
}

void DeviceJournal::note(const QString &line)
{
    // The " # " after the timestamp tells a note line from a frame line.
    m_frames.write(QByteArray::number(wallClockNs()) + " # " + line.toUtf8() + '\n');
    m_frames.flush();
}

void DeviceJournal::state(SimulatedDevice &device)
{
    QByteArray text;
    for (int ch = 0; ch < Records::OutputChannels; ++ch) {
        const output &o = device.outputRecord(ch, 0);
        text += QStringLiteral("out%1.mute=%2\nout%1.gain=%3\n").arg(ch).arg(o.mute).arg(o.gain).toUtf8();
    }
    const System &s = device.system();
    text += QStringLiteral("mainVol=%1\nMainvolMuteFlg=%2\n").arg(s.mainVol).arg(s.MainvolMuteFlg).toUtf8();
    replace("records.txt", text);

    SimulatedDevice::FirmwareTransfer &t = device.transfer(SimulatedDevice::Firmware::Dsp);
    // A transfer under way clears the flag, so the next finished transfer is written again;
    // without the flag every later state call would rewrite the same image.
    if (t.stage != 0) {
        m_firmwareWritten = false;
    } else if (t.finished && !m_firmwareWritten) {
        replace("firmware-dsp.bin", t.image);
        m_firmwareWritten = true;
    }
}

void DeviceJournal::replace(const QString &name, const QByteArray &content)
{
    QSaveFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        qWarning("cannot write %s", qPrintable(file.fileName()));
}
