// How long the window's event loop stalls while many frames come and go: the
// read-all and a ".dspAll" import, in the main window connected to the
// simulated device. A thread of its own pings the GUI thread every few
// milliseconds, as a window manager does, and the longest wait for an answer
// is the stall the user feels. Beside it the same pings in the window left
// idle, and a repaint of the whole window (built as the tool builds it:
// style sheet, high-DPI scaling), the longest single piece of work the loop
// does anyway. The verdict, a ratio to that peer in the same run: for each
// operation the median of its longest stalls at most one and a half whole
// repaints. Unless QT_QPA_PLATFORM names a platform, the run is on a virtual
// X server of its own, where each paint also goes to the server.

#include "deviceEditor.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "messageModel.h"
#include "modalbox.h"
#include "quelmomain.h"
#include "simhid.h"
#include "xvfbServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double StallPerRepaint = 1.5;
constexpr auto PingInterval = std::chrono::milliseconds(2);

std::unique_ptr<m_widget> g_window;
double g_repaintMs = 0; // median repaint of the whole window
std::vector<std::pair<std::string, double>> g_medianStalls; // per operation
bool g_boxShown = false;
bool g_failed = false; // an operation did not end well

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Pings the GUI thread from a thread of its own; each answer's delay is
// noted. A ping waits behind whatever the loop has to do first.
class Pinger
{
public:
    Pinger()
        : m_thread([this] {
              while (!m_stop) {
                  const Clock::time_point sent = Clock::now();
                  QMetaObject::invokeMethod(&m_receiver, [this, sent] { m_delays.push_back(ms(Clock::now() - sent)); },
                                            Qt::QueuedConnection);
                  std::this_thread::sleep_for(PingInterval);
              }
          })
    {
    }
    ~Pinger()
    {
        m_stop = true;
        m_thread.join();
        // Answers still under way would reach a receiver that is gone.
        QCoreApplication::removePostedEvents(&m_receiver);
    }

    double longestMs() const { return m_delays.empty() ? 0 : *std::max_element(m_delays.begin(), m_delays.end()); }

private:
    QObject m_receiver;
    std::vector<double> m_delays; // GUI thread only
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

// The window connected, its read-all done: nothing queued for a second.
bool settled()
{
    QElapsedTimer idle;
    idle.start();
    waitFor([&idle] {
        if (g_window->m_model->m_queue.size() > 1)
            idle.restart();
        return idle.elapsed() > 1000;
    }, 30000);
    return g_window->ui.LinkButton->isChecked();
}

bool prepareWindow()
{
    simhid::reset();
    g_window = std::make_unique<m_widget>(1);
    g_window->resize(1200, 690);
    g_window->show();
    g_window->ConnectDevice();
    waitFor([] { return g_window->ui.LinkButton->isChecked(); }, 10000);
    return g_window->ui.LinkButton->isChecked() && settled();
}

// Runs the operation's batch in the event loop to its end; the longest
// stall meanwhile in milliseconds, negative when it failed or timed out.
double longestStallDuring(const std::function<void()> &start)
{
    QEventLoop loop;
    bool done = false;
    const QMetaObject::Connection ended = QObject::connect(
        g_window->m_editor, &DeviceEditor::sig_BatchEnded, &loop, [&](bool ok, const QString &) {
            done = ok;
            loop.quit();
        });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    double longest = -1;
    {
        Pinger pinger;
        start();
        loop.exec();
        longest = pinger.longestMs();
    }
    QObject::disconnect(ended);
    if (!done || g_boxShown || !settled())
        return -1;
    return longest;
}

void report(benchmark::State &state, const std::vector<double> &stalls)
{
    state.counters["longest_stall_ms"] = *std::max_element(stalls.begin(), stalls.end());
    std::vector<double> sorted = stalls;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_longest_stall_ms"] = sorted[sorted.size() / 2];
    state.counters["median_stall_per_repaint"] = sorted[sorted.size() / 2] / g_repaintMs;
}

// The peer: the whole window repainted, median of a few.
double windowRepaintMs()
{
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const Clock::time_point start = Clock::now();
        g_window->repaint();
        times.push_back(ms(Clock::now() - start));
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_IdleWindow(benchmark::State &state)
{
    std::vector<double> stalls;
    for (auto _ : state) {
        Pinger pinger;
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        stalls.push_back(pinger.longestMs());
    }
    report(state, stalls);
}
BENCHMARK(BM_IdleWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

// What the device holds, unlike what it held the round before: each read
// shows every channel anew.
void changeDevice(int round)
{
    for (int c = 0; c < 10; ++c) {
        output record = simhid::outputRecord(c);
        for (int k = 0; k < 31; ++k)
            record.EQ[k].level = uint16_t(600 + ((k * 5 + c + round) % 13 - 6) * 10);
        record.gain = uint16_t(300 + 25 * ((c + round) % 9));
        record.hFreq = uint16_t(20 + 10 * ((c + round) % 7));
        simhid::setOutputRecord(c, record);
    }
    System system = simhid::systemRecord();
    system.mainVol = uint8_t(60 + round % 20);
    simhid::setSystemRecord(system);
}

void BM_ReadAll(benchmark::State &state)
{
    std::vector<double> stalls;
    int round = 0;
    for (auto _ : state) {
        changeDevice(round++);
        const double stall = longestStallDuring([] { g_window->m_editor->readAll(); });
        if (stall < 0) {
            g_failed = true;
            state.SkipWithError("the read-all did not end well");
            return;
        }
        stalls.push_back(stall);
    }
    report(state, stalls);
    g_medianStalls.emplace_back("read-all", state.counters["median_longest_stall_ms"]);
}
BENCHMARK(BM_ReadAll)->Iterations(10)->Unit(benchmark::kMillisecond);

// The connect button pressed twice: the link stopped, then started again,
// the version exchange and the read-all behind it.
void BM_ReconnectReadAll(benchmark::State &state)
{
    std::vector<double> stalls;
    int round = 0;
    for (auto _ : state) {
        g_window->on_LinkButton_clicked();
        waitFor([] { return !g_window->m_model->m_running; }, 10000);
        changeDevice(round++);
        const double stall = longestStallDuring([] { g_window->on_LinkButton_clicked(); });
        if (stall < 0) {
            g_failed = true;
            state.SkipWithError("the read-all after connecting did not end well");
            return;
        }
        stalls.push_back(stall);
    }
    report(state, stalls);
    g_medianStalls.emplace_back("reconnect and read-all", state.counters["median_longest_stall_ms"]);
}
BENCHMARK(BM_ReconnectReadAll)->Iterations(10)->Unit(benchmark::kMillisecond);

// A ".dspAll" file's contents: the live channels and six groups, each
// import unlike the one before, so every channel is shown anew.
void importAll(int round)
{
    const MessageModel *model = g_window->m_model;
    QVector<output> live;
    for (uint8_t c = 0; c < 10; ++c) {
        output record = *model->m_outputMap.value(c);
        for (int k = 0; k < 31; ++k)
            record.EQ[k].level = uint16_t(600 + ((k * 7 + c * 3 + round) % 17 - 8) * 10);
        record.gain = uint16_t(300 + 20 * ((c + round) % 10));
        live.append(record);
    }
    QVector<QVector<output>> groups(6, live);
    g_window->m_editor->importAll(*model->m_system, live, groups);
}

void BM_ImportAll(benchmark::State &state)
{
    std::vector<double> stalls;
    int round = 0;
    for (auto _ : state) {
        const double stall = longestStallDuring([round] { importAll(round); });
        ++round;
        if (stall < 0) {
            g_failed = true;
            state.SkipWithError("the import did not end well");
            return;
        }
        stalls.push_back(stall);
    }
    report(state, stalls);
    g_medianStalls.emplace_back(".dspAll import", state.counters["median_longest_stall_ms"]);
}
BENCHMARK(BM_ImportAll)->Iterations(5)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    std::unique_ptr<XvfbServer> server;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        server = std::make_unique<XvfbServer>();
        qputenv("QT_QPA_PLATFORM", server->display().isEmpty() ? "offscreen" : "xcb");
        qputenv("DISPLAY", server->display().toLatin1());
    }
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    prepareApplication();
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    // A box would wait for a user: the run fails instead.
    ModalBox::setHook([](QMessageBox &box) {
        g_boxShown = true;
        std::printf("message box: %s\n", qPrintable(box.text()));
    });
    if (!prepareWindow()) {
        std::printf("the window did not connect: nothing measured\n");
        return 1;
    }
    g_repaintMs = windowRepaintMs();
    std::printf("whole window repainted: median %.1f ms\n", g_repaintMs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    bool ok = !g_boxShown && !g_failed;
    for (const auto &[operation, stall] : g_medianStalls) {
        const double ratio = stall / g_repaintMs;
        std::printf("median longest stall during the %s: %.1f ms, %.2f whole-window repaints (at most %.1f wanted)\n",
                    operation.c_str(), stall, ratio, StallPerRepaint);
        ok = ok && ratio <= StallPerRepaint;
    }
    return ok ? 0 : 1;
}
