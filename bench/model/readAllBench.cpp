// The read-all after the device is recognised (system blocks, group names,
// ten output records, speaker types: 21 frames), against the simulated device
// with USB-like timing: every report takes 1 ms each way. Printed beside its
// floor, measured in the same run: 21 x the sender's pause after each answer
// + plain hidapi round trips of the same frames (write, then the whole answer).
// Twice: the message model alone, and the main window built as the tool
// builds it (style sheet, high-DPI scaling) and connected, where every answer
// is also shown; there the GUI thread's share is split up: its processor
// time, the plot's full replots and the window's paints.

#include "deviceEditor.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "messageModel.h"
#include "quelmomain.h"
#include "simhid.h"

#include <benchmark/benchmark.h>
#include <hidapi/hidapi.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QPushButton>
#include <QTimer>
#include <qcustomplot.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Adds to each frame's floor once; for the 21 frames of readAllFrames that is 21 x 0.01 = 0.21 s
// on top of the plain round trips.
constexpr int SenderIntervalMs = 10; // MessageSendingThread's default pause
// One HID report; plainRoundTrips reads into a buffer of this size and counts each full read as
// this many bytes of the answer.
constexpr int ReportSize = 64;

// Resetting the task counter lets the completion check in BM_ReadAllAtConnect count only this
// batch. The reads are queued in the same order as readAllFrames, ending with SysData2, so the
// floor covers the same exchanges.
void queueReadAll(MessageModel &model)
{
    model.m_taskCount = 0;
    for (ChannelId id : {SysData1, SysData3, SysData4, SysData5})
        model.ReadSystemBlock(id);
    model.ReadUserGroupNames();
    for (uint8_t channel = 0; channel < 10; ++channel)
        model.ReadOutput(channel);
    model.ReadSystemBlock(SysData2);
}

// Builds the frames the floor is measured with: 4 system blocks, 6 group-name reads, 10 output
// reads and SysData2, 21 in all, none with a payload.
QVector<QByteArray> readAllFrames()
{
    QVector<QByteArray> frames;
    auto read = [&](int user, DataType type, int channel, int dataId) {
        frames << Protocol::buildFrame(ReadFrame, UserId(user), type, ChannelId(channel), DataID(dataId), nullptr, 0);
    };
    for (ChannelId id : {SysData1, SysData3, SysData4, SysData5})
        read(0, SystemData, id, 0);
    // Each group-name read goes out as that group's user id, 1 to 6.
    for (int group = 1; group <= 6; ++group)
        read(group, SystemData, SysUserGroupName, 0);
    for (int channel = 0; channel < 10; ++channel)
        read(0, OutputData, channel, ReadMark);
    read(0, SystemData, SysData2, 0);
    return frames;
}

// Events are taken in slices of up to 10 ms, so the wait can run about one slice past the timeout.
// Nothing tells the caller which way it ended, so callers check the condition again.
void waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Processor time of the calling thread only; the benchmarks run on the GUI thread, so that is the
// thread it measures.
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Seconds for one write-and-wait-for-the-whole-answer exchange of every frame.
double plainRoundTrips(hid_device *device, const QVector<QByteArray> &frames)
{
    const auto start = Clock::now();
    unsigned char buffer[ReportSize];
    for (const QByteArray &frame : frames) {
        for (const QByteArray &report : Protocol::outputReports(frame))
            hid_write(device, reinterpret_cast<const unsigned char *>(report.constData()), size_t(report.size()));
        // Stays -1 until the first full report of the answer arrives; reads that return fewer
        // bytes are skipped.
        int expected = -1;
        int received = 0;
        while (expected < 0 || received < expected) {
            if (hid_read(device, buffer, ReportSize) != ReportSize)
                continue;
            if (expected < 0)
                expected = (buffer[12] | (buffer[13] << 8)) + Protocol::FrameOverhead;
            received += ReportSize;
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ReadAllAtConnect(benchmark::State &state)
{
    simhid::reset();
    simhid::setReportTime(std::chrono::milliseconds(1));
    const QVector<QByteArray> frames = readAllFrames();
    double readAllSeconds = 0;
    double floorSeconds = 0;
    double cpuSeconds = 0;

    for (auto _ : state) {
        // A handle of its own, closed before the model starts, so the floor is taken while nothing
        // else reads the device.
        hid_device *device = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
        if (!device) {
            state.SkipWithError("simulated device did not open");
            return;
        }
        const double answers = plainRoundTrips(device, frames);
        hid_close(device);
        const double floor = frames.size() * (SenderIntervalMs / 1000.0) + answers;
        // Processor time counted from here includes building and starting the model.
        const double cpuBefore = threadCpuSeconds();

        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        QEventLoop loop;
        Clock::time_point connected;
        double elapsed = -1;
        // The read-all is queued only once the link reports a connection, and the timer starts
        // there, so opening the device is not timed.
        QObject::connect(&model, &MessageModel::sig_UsbConnect, &loop, [&] {
            connected = Clock::now();
            queueReadAll(model);
        });
        QObject::connect(&model, &MessageModel::sig_MissionCompleted, &loop, [&] {
            // The run counts as done only when all 21 tasks are counted and nothing is left
            // queued. Any earlier signal leaves the loop running.
            if (model.m_taskCount == 21 && model.m_queue.size() == 0) {
                elapsed = std::chrono::duration<double>(Clock::now() - connected).count();
                loop.quit();
            }
        });
        // If the read-all hangs, the loop quits after 30 s with elapsed still -1, and the
        // iteration is skipped below.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        if (!model.start()) {
            state.SkipWithError("link did not start");
            return;
        }
        loop.exec();
        model.stop();
        if (elapsed < 0) {
            state.SkipWithError("read-all did not complete");
            return;
        }
        state.SetIterationTime(elapsed);
        readAllSeconds += elapsed;
        floorSeconds += floor;
        cpuSeconds += threadCpuSeconds() - cpuBefore;
    }
    const double n = double(state.iterations());
    state.counters["readAll_ms"] = 1000 * readAllSeconds / n;
    state.counters["floor_ms"] = 1000 * floorSeconds / n;
    state.counters["gui_thread_cpu_ms"] = 1000 * cpuSeconds / n;
    // A ratio of the summed times, not the mean of per-iteration ratios.
    state.counters["ratio"] = readAllSeconds / floorSeconds; // target: at most 1.1
}
BENCHMARK(BM_ReadAllAtConnect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Counts the paints of the window's widgets, and times the plot's full replots.
class GuiWork : public QObject
{
public:
    explicit GuiWork(QCustomPlot *plot)
    {
        // Only replots that QCustomPlot signals are timed, from beforeReplot to afterReplot.
        connect(plot, &QCustomPlot::beforeReplot, this, [this] { m_replot.start(); });
        connect(plot, &QCustomPlot::afterReplot, this, [this] {
            ++replots;
            replotSeconds += m_replot.nsecsElapsed() / 1e9;
        });
        // Installed on the application, so every paint event in the process passes through here
        // while this object lives.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            const QWidget *widget = qobject_cast<QWidget *>(receiver);
            // Paints are grouped by the class of the receiver's top-level window; a receiver that
            // is not a widget is counted under "?".
            ++paintsByWindow[widget ? widget->window()->metaObject()->className() : "?"];
        }
        // Returning false never stops the event from reaching its receiver.
        return false;
    }

    int paints = 0;
    QMap<QString, int> paintsByWindow;
    int replots = 0;
    double replotSeconds = 0;

private:
    QElapsedTimer m_replot;
};

// What the device holds, unlike what it held the round before: each read
// shows every channel anew.
void changeDevice(int round)
{
    for (int c = 0; c < 10; ++c) {
        output record = simhid::outputRecord(c);
        for (int k = 0; k < 31; ++k)
            record.EQ[k].level = uint16_t(600 + ((k * 5 + c + round) % 13 - 6) * 10);
        // Ranges from 20 to 80; channel 0 in round 1 gets 20 + 10 x 1 = 30.
        record.hFreq = uint16_t(20 + 10 * ((c + round) % 7));
        simhid::setOutputRecord(c, record);
    }
}

// Connected and idle: nothing queued for half a second.
bool settled(m_widget *window)
{
    waitFor([window] { return window->ui.LinkButton->isChecked(); }, 10000);
    QElapsedTimer idle;
    idle.start();
    waitFor([&] {
        // A queue of one entry still counts as idle; more than one restarts the half second.
        if (window->m_model->m_queue.size() > 1)
            idle.restart();
        return idle.elapsed() > 500;
    }, 30000);
    // Reports only the link state: a queue that never went idle within 30 s still returns true.
    return window->ui.LinkButton->isChecked();
}

// The window's read-all (its progress dialog, every record shown), with the
// floor taken while the window's link is stopped.
void BM_ReadAllWithWindow(benchmark::State &state)
{
    simhid::reset();
    simhid::setReportTime(std::chrono::milliseconds(1));
    const QVector<QByteArray> frames = readAllFrames();
    // One window serves every iteration; each iteration stops and restarts its link rather than
    // building it anew.
    auto window = std::make_unique<m_widget>(1);
    window->show();
    window->ConnectDevice();
    if (!settled(window.get())) {
        state.SkipWithError("the window did not connect");
        return;
    }
    double readAllSeconds = 0, floorSeconds = 0, cpuSeconds = 0, replotSeconds = 0;
    int paints = 0, replots = 0, round = 0;
    QMap<QString, int> paintsByWindow;
    for (auto _ : state) {
        // The first click stops the link, so the floor below is taken on a handle of its own. The
        // second click reconnects.
        window->on_LinkButton_clicked();
        waitFor([&window] { return !window->m_model->m_running; }, 10000);
        hid_device *device = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
        if (!device) {
            state.SkipWithError("simulated device did not open");
            return;
        }
        const double floor = frames.size() * (SenderIntervalMs / 1000.0) + plainRoundTrips(device, frames);
        hid_close(device);
        window->on_LinkButton_clicked();
        if (!settled(window.get())) {
            state.SkipWithError("the window did not connect again");
            return;
        }
        // The device is changed after the reconnect has settled, so only the timed read-all finds
        // the new values.
        changeDevice(round++);

        // Built per iteration, so its counts belong to this read-all only. Its destruction at the
        // end of the loop body removes the event filter.
        GuiWork work(window->ui.CurvePlot);
        QEventLoop loop;
        bool done = false;
        // A batch that ends badly, or the 30 s timeout, leaves done false, and the iteration is
        // skipped.
        QObject::connect(window->m_editor, &DeviceEditor::sig_BatchEnded, &loop, [&](bool ok, const QString &) {
            done = ok;
            loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // Timing starts only now, so the floor, the reconnect and the settling are not counted.
        const double cpuBefore = threadCpuSeconds();
        const Clock::time_point start = Clock::now();
        window->m_editor->readAll();
        loop.exec();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!done) {
            state.SkipWithError("the window's read-all did not end well");
            return;
        }
        state.SetIterationTime(elapsed);
        readAllSeconds += elapsed;
        floorSeconds += floor;
        cpuSeconds += threadCpuSeconds() - cpuBefore;
        paints += work.paints;
        for (auto it = work.paintsByWindow.constBegin(); it != work.paintsByWindow.constEnd(); ++it)
            paintsByWindow[it.key()] += it.value();
        replots += work.replots;
        replotSeconds += work.replotSeconds;
    }
    const double n = double(state.iterations());
    state.counters["readAll_ms"] = 1000 * readAllSeconds / n;
    state.counters["floor_ms"] = 1000 * floorSeconds / n;
    state.counters["ratio"] = readAllSeconds / floorSeconds;
    state.counters["gui_thread_cpu_ms"] = 1000 * cpuSeconds / n;
    state.counters["plot_full_replots"] = replots / n;
    state.counters["plot_full_replot_ms"] = 1000 * replotSeconds / n;
    state.counters["paints"] = paints / n;
    // The per-class counts are printed rather than stored as counters; each is an average per
    // read-all.
    for (auto it = paintsByWindow.constBegin(); it != paintsByWindow.constEnd(); ++it)
        std::printf("  paints per read-all in windows of class %s: %.1f\n", qPrintable(it.key()), it.value() / n);
}
BENCHMARK(BM_ReadAllWithWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    // Offscreen unless the environment names a platform already.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareApplication();
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    // QApplication takes its own options out of argc and argv first, so the benchmark library sees
    // only the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
