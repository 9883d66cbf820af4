#pragma once

// A main window connected to the simulated device through the real link
// threads, the device holding known settings that differ from the factory's.

#include "CustomComboBox.h"
#include "InputSpinBox.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "globaltables.h"
#include "customprogressdialog.h"
#include "deviceFrames.h"
#include "deviceRecords.h"
#include "m_widget_form.h"
#include "m_widget.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "modalbox.h"
#include "simhid.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>

namespace StripTest {

struct Write {
    int dataType;
    int channel;
    int block;
    QByteArray payload;
};

inline bool operator==(const Write& a, const Write& b)
{
    return a.dataType == b.dataType && a.channel == b.channel && a.block == b.block && a.payload == b.payload;
}

inline QString describe(const Write& w)
{
    return QStringLiteral("{type %1 ch %2 block %3 %4}")
        .arg(w.dataType).arg(w.channel).arg(w.block)
        .arg(QString::fromLatin1(w.payload.toHex(' ')));
}

// For QCOMPARE, which frees the text.
inline char* toString(const Write& w)
{
    return QTest::toString(describe(w));
}

// Device settings used by every test: channel c has gain 300 + 20 c, every
// third channel muted, odd channels inverted; main volume 80, main mute on,
// source coaxial (4).
inline int deviceGain(int c) { return 300 + 20 * c; }
inline bool deviceMuted(int c) { return c % 3 == 0; }
inline bool deviceInverted(int c) { return c % 2 == 1; }

inline void prepareDevice()
{
    simhid::reset();
    for (int c = 0; c < 10; ++c) {
        output record = Records::factoryOutput(c);
        record.gain = static_cast<uint16_t>(deviceGain(c));
        record.mute = deviceMuted(c) ? 0 : 1;
        record.polar = deviceInverted(c) ? 1 : 0;
        record.hFreq = static_cast<uint16_t>(100 + c);
        simhid::setOutputRecord(c, record);
    }
    System system = Records::factorySystem();
    system.mainVol = 80;
    system.MainvolMuteFlg = 0;
    system.inputSource = 4;
    simhid::setSystemRecord(system);
}

inline QByteArray levelBlock(const output& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.block(31)), 8);
}

inline QByteArray block144(const System& s)
{
    return QByteArray(reinterpret_cast<const char*>(&s), 8);
}

inline QByteArray block151(const System& s)
{
    return QByteArray(reinterpret_cast<const char*>(&s) + 48, 8);
}

using DeviceFrames::isStatusPoll;

// Writes the device received, in order, after the first `from` log entries.
inline QList<Write> writesSince(int from)
{
    QList<Write> writes;
    const QVector<simhid::LoggedFrame> log = simhid::frameLog();
    for (int i = from; i < log.size(); ++i) {
        const QByteArray& f = log[i].frame;
        if (f.size() < 16 || uint8_t(f[4]) != WriteFrame)
            continue;
        const int len = uint8_t(f[12]) | (uint8_t(f[13]) << 8);
        writes.append({uint8_t(f[7]), uint8_t(f[8]), uint8_t(f[9]), f.mid(14, len)});
    }
    return writes;
}

inline int pollsSince(int from)
{
    int n = 0;
    const QVector<simhid::LoggedFrame> log = simhid::frameLog();
    for (int i = from; i < log.size(); ++i)
        n += isStatusPoll(log[i].frame) ? 1 : 0;
    return n;
}

// Status polls go out only while the queue is empty and one at a time, so
// once two polls have reached the device after a point, every frame queued
// before that point has been sent and its answer handled.
inline bool settle(int timeoutMs = 10000)
{
    const int from = simhid::frameLog().size();
    QElapsedTimer timer;
    timer.start();
    while (pollsSince(from) < 2) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    QCoreApplication::processEvents();
    return true;
}

inline CustomComboBox* source(m_widget* window)
{
    return window->ui.Main_Sour_comboBox;
}

inline CustomComboBox* source(const std::unique_ptr<m_widget>& window)
{
    return source(window.get());
}

inline int logSize() { return simhid::frameLog().size(); }

// Waits until a window that is connecting has read the device's settings and
// its progress dialog has closed, then makes the window active again.
inline void awaitReadAll(m_widget* window, int fromLogEntry = 0)
{
    const QString connected = QStringLiteral("已连接");
    QElapsedTimer timer;
    timer.start();
    while (window->ui.LinkButton->text() != connected && timer.elapsed() < 10000)
        QTest::qWait(10);
    // The read-all is queued when the device is recognised; block 145 comes last.
    while (timer.elapsed() < 20000) {
        bool read145 = false;
        const QVector<simhid::LoggedFrame> log = simhid::frameLog();
        for (int i = fromLogEntry; i < log.size(); ++i) {
            const QByteArray& f = log[i].frame;
            const simhid::LoggedFrame& entry = log[i];
            if (f.size() >= 16 && uint8_t(f[4]) == ReadFrame && uint8_t(f[8]) == SysData2 && !entry.answer.isEmpty())
                read145 = true;
        }
        if (read145)
            break;
        QTest::qWait(10);
    }
    settle();
    // The progress dialog of the read-all took the activation; give it back.
    timer.restart();
    while (window->m_progressDialog && window->m_progressDialog->isVisible() && timer.elapsed() < 10000)
        QTest::qWait(10);
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the window did not become active");
}

// Collects the texts of the message boxes shown while it lives; each box
// counts as closed.
class Told
{
public:
    Told()
    {
        ModalBox::setHook([this](QMessageBox& box) { texts.append(box.text()); });
    }
    ~Told() { ModalBox::clearHook(); }
    QStringList texts;
};

// The next `times` reads of the record are answered with too few bytes: the
// link asks four times before it takes the record as unreadable.
inline void shortReads(DataType type, int id, int times = 4)
{
    simhid::Fault fault;
    fault.kind = simhid::FaultKind::Resize;
    fault.size = 2;
    fault.times = times;
    fault.frame.frameType = ReadFrame;
    fault.frame.dataType = type;
    fault.frame.channelId = uint8_t(id);
    simhid::addFault(fault);
}

// The device refuses every write of the data type's record `id`, so the link
// gives the frame up and stops.
inline void refuseWrites(DataType type, int id)
{
    simhid::FrameMatch match;
    match.frameType = WriteFrame;
    match.dataType = type;
    match.channelId = uint8_t(id);
    simhid::rejectNextFrames(1000, match);
}

inline void shortenTimeout(m_widget* window, int ms = 500)
{
    window->m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(ms));
}

// Builds a window and connects it; the device's settings are then shown.
// adjustDevice changes the prepared device before the window connects.
inline std::unique_ptr<m_widget> connectedWindow(const std::function<void()>& adjustDevice = {})
{
    prepareDevice();
    if (adjustDevice)
        adjustDevice();
    auto window = std::make_unique<m_widget>(1);
    window->show();
    window->ConnectDevice();
    awaitReadAll(window.get());
    return window;
}

}
