// The running tool as a user runs it, on a virtual X server of the run's own
// (no window manager): quelmo-demo's launch to its first window on screen and
// its resident size once connected, each beside a plain Qt window's; and, in
// this process built as the demo builds it, the connected window's idle
// processor use and wake-ups per status poll beside an idle plain window, its
// memory over language switches and over connect/disconnect cycles.
// QT_QPA_PLATFORM=offscreen runs the in-process figures without X.

#include "deviceNotifier.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "mainwindowmanager.h"
#include "mapWatcher.h"
#include "messageModel.h"
#include "procUsage.h"
#include "quelmomain.h"
#include "simhid.h"
#include "xvfbServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString g_display; // the run's X server; empty offscreen
constexpr double SwitchHeapBudgetKb = 8;
std::vector<double> g_switchHeapKb; // live heap kept per language switch, one per repetition

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the event loop (which sleeps while nothing happens) until done, or
// for at most the time-out; windows deleted later are deleted meanwhile.
void waitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer check;
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done() || timer.elapsed() >= timeoutMs)
            loop.quit();
    });
    check.start(10);
    loop.exec();
}

void idleFor(int msecs)
{
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

// A field of /proc/<pid>/status or smaps_rollup, in kB.
double procKb(const QString &file, const QByteArray &field)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    }
    return -1;
}

double mb(double kb)
{
    return kb / 1024.0;
}

double liveHeapMb()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// ---- Other processes on the run's X server ----

// Each start in a home of its own: no settings, no instance lock left over.
class Launch
{
public:
    explicit Launch(const QString &program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), g_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        env.insert(QStringLiteral("TMPDIR"), m_home.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_started = Clock::now();
        m_process.start(program, QStringList());
        m_process.waitForStarted(10000);
    }
    ~Launch()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    Clock::time_point started() const { return m_started; }
    QString proc(const char *file) const
    {
        return QStringLiteral("/proc/%1/%2").arg(m_process.processId()).arg(QLatin1String(file));
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    Clock::time_point m_started;
};

// Launch to the first window mapped, in milliseconds; negative when none came.
double launchToFirstMap(const QString &program, MapWatcher &watcher)
{
    watcher.drain();
    Launch launch(program);
    const std::optional<Clock::time_point> mapped = watcher.nextMap(std::chrono::milliseconds(20000));
    return mapped ? ms(*mapped - launch.started()) : -1;
}

bool onX(benchmark::State &state)
{
    if (g_display.isEmpty()) {
        state.SkipWithError("no X server of the run's own (Xvfb missing, or QT_QPA_PLATFORM set)");
        return false;
    }
    return true;
}

// The demo and the plain window started in turns; the ratio is taken pair by
// pair, so a machine that slows down part of the way slows both alike.
void BM_LaunchToFirstMap(benchmark::State &state)
{
    if (!onX(state))
        return;
    MapWatcher watcher(g_display);
    if (!watcher.isConnected()) {
        state.SkipWithError("cannot watch the X server");
        return;
    }
    std::vector<double> demo, plain, ratios;
    for (auto _ : state) {
        for (int round = 0; round < state.range(0); ++round) {
            const double d = launchToFirstMap(QStringLiteral(QUELMO_DEMO_PROGRAM), watcher);
            const double p = launchToFirstMap(QStringLiteral(PLAIN_WINDOW_PROGRAM), watcher);
            if (d < 0 || p < 0) {
                state.SkipWithError("a window never came on screen");
                return;
            }
            demo.push_back(d);
            plain.push_back(p);
            ratios.push_back(d / p);
        }
    }
    state.counters["demo_ms"] = median(demo);
    state.counters["demo_min_ms"] = *std::min_element(demo.begin(), demo.end());
    state.counters["plain_ms"] = median(plain);
    state.counters["plain_min_ms"] = *std::min_element(plain.begin(), plain.end());
    state.counters["ratio_to_plain"] = median(ratios);
}
BENCHMARK(BM_LaunchToFirstMap)->ArgName("rounds")->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

// Resident and proportional set size once connected: the demo after its
// splash and main window are on screen and the read-all had time to end,
// the plain window once on screen.
void BM_ResidentAfterConnect(benchmark::State &state)
{
    if (!onX(state))
        return;
    MapWatcher watcher(g_display);
    std::vector<double> demoRss, demoPss, plainRss, plainPss;
    for (auto _ : state) {
        for (int round = 0; round < state.range(0); ++round) {
            {
                watcher.drain();
                Launch demo(QStringLiteral(QUELMO_DEMO_PROGRAM));
                const bool shown = watcher.nextMap(std::chrono::milliseconds(20000))  // the splash
                    && watcher.nextMap(std::chrono::milliseconds(20000));             // the window
                if (!shown) {
                    state.SkipWithError("the demo's window never came on screen");
                    return;
                }
                idleFor(5000);
                demoRss.push_back(mb(procKb(demo.proc("status"), "VmRSS")));
                demoPss.push_back(mb(procKb(demo.proc("smaps_rollup"), "Pss")));
            }
            watcher.drain();
            Launch plain(QStringLiteral(PLAIN_WINDOW_PROGRAM));
            watcher.nextMap(std::chrono::milliseconds(20000));
            idleFor(1000);
            plainRss.push_back(mb(procKb(plain.proc("status"), "VmRSS")));
            plainPss.push_back(mb(procKb(plain.proc("smaps_rollup"), "Pss")));
        }
    }
    state.counters["demo_rss_mb"] = median(demoRss);
    state.counters["demo_pss_mb"] = median(demoPss);
    state.counters["plain_rss_mb"] = median(plainRss);
    state.counters["plain_pss_mb"] = median(plainPss);
}
BENCHMARK(BM_ResidentAfterConnect)->ArgName("rounds")->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

// ---- This process, built as the demo builds it ----

std::unique_ptr<MainWindowManager> g_manager;

m_widget *window()
{
    return g_manager->mainWindow();
}

// Connected, the read-all done: nothing queued for a second.
bool settled(m_widget *w)
{
    waitFor([w] { return w->ui.LinkButton->isChecked(); }, 20000);
    QElapsedTimer idle;
    idle.start();
    waitFor([w, &idle] {
        if (w->m_model->m_queue.size() > 1)
            idle.restart();
        return idle.elapsed() > 1000;
    }, 60000);
    return w->ui.LinkButton->isChecked();
}

bool connectedWindow()
{
    if (!g_manager) {
        g_manager = std::make_unique<MainWindowManager>();
        g_manager->showMainWindow();
    }
    return settled(window());
}

struct Usage {
    double cpuSeconds = 0;
    long long wakeUps = 0; // voluntary context switches, all threads
};

Usage usage()
{
    return {ProcUsage::processCpuSeconds(), ProcUsage::processWakeUps()};
}

// The connected window left alone for the argument's seconds: the share of
// one core all threads used, and their wake-ups per status poll. Beside it a
// plain Qt window left alone in the same process for a fifth of that.
void BM_IdleConnectedWindow(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    double plainCpu = 0, plainWakeUps = 0;
    {
        QWidget plain;
        plain.resize(400, 300);
        plain.show();
        idleFor(1000);
        const Usage before = usage();
        const Clock::time_point start = Clock::now();
        idleFor(seconds * 200);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const Usage after = usage();
        plainCpu = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall;
        plainWakeUps = double(after.wakeUps - before.wakeUps) / wall;
    }
    if (!connectedWindow()) {
        state.SkipWithError("the window did not connect");
        return;
    }
    for (auto _ : state) {
        int polls = 0;
        const QMetaObject::Connection counting = QObject::connect(
            window()->m_model, &MessageModel::Sig_LightDataValueChange, [&polls] { ++polls; });
        const long long guiBefore = ProcUsage::mainThreadWakeUps();
        const long long xBefore = ProcUsage::xEventThreadWakeUps();
        const Usage before = usage();
        const Clock::time_point start = Clock::now();
        idleFor(seconds * 1000);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const Usage after = usage();
        QObject::disconnect(counting);
        state.counters["cpu_percent"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall;
        state.counters["wakeups_per_poll"] = double(after.wakeUps - before.wakeUps) / std::max(1, polls);
        state.counters["polls_per_s"] = polls / wall;
        state.counters["gui_thread_wakeups_per_s"] = (ProcUsage::mainThreadWakeUps() - guiBefore) / wall;
        state.counters["x_thread_wakeups_per_s"] = (ProcUsage::xEventThreadWakeUps() - xBefore) / wall;
    }
    state.counters["plain_window_cpu_percent"] = plainCpu;
    state.counters["plain_window_wakeups_per_s"] = plainWakeUps;
}
BENCHMARK(BM_IdleConnectedWindow)->ArgName("seconds")->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

// Resident size and live heap after each language switch, each new window
// connected and its read-all done: growth per switch from the third (by then
// each language has been shown once and the glyph and style caches hold its
// texts) to the last; and both again after half a minute's rest.
void BM_LanguageSwitches(benchmark::State &state)
{
    if (!connectedWindow()) {
        state.SkipWithError("the window did not connect");
        return;
    }
    const int switches = int(state.range(0));
    std::vector<double> rss, heap;
    for (auto _ : state) {
        for (int i = 0; i < switches; ++i) {
            QPointer<m_widget> old = window();
            g_manager->switchLanguage(1 + (old->m_language % 3));
            waitFor([&old] { return old.isNull(); }, 10000);
            if (!settled(window())) {
                state.SkipWithError("a new window did not connect");
                return;
            }
            rss.push_back(mb(procKb(QStringLiteral("/proc/self/status"), "VmRSS")));
            heap.push_back(liveHeapMb());
        }
    }
    // Font and style caches let go of what is unused on a timer of their own.
    idleFor(30000);
    state.counters["rss_settled_mb"] = mb(procKb(QStringLiteral("/proc/self/status"), "VmRSS"));
    state.counters["heap_settled_mb"] = liveHeapMb();
    const size_t from = std::min<size_t>(2, rss.size() - 1);
    const int counted = std::max(1, int(rss.size() - 1 - from));
    state.counters["rss_first_mb"] = rss.front();
    state.counters["rss_third_mb"] = rss[from];
    state.counters["rss_last_mb"] = rss.back();
    state.counters["rss_growth_per_switch_mb"] = (rss.back() - rss[from]) / counted;
    state.counters["heap_first_mb"] = heap.front();
    state.counters["heap_third_mb"] = heap[from];
    state.counters["heap_last_mb"] = heap.back();
    const double growthKb = 1024 * (heap.back() - heap[from]) / counted;
    state.counters["heap_growth_per_switch_kb"] = growthKb;
    g_switchHeapKb.push_back(growthKb);
    state.counters["windows_alive"] = QGuiApplication::allWindows().size();
    state.counters["widgets_alive"] = QApplication::allWidgets().size();
}
// The heap kept is noisy from run to run: the verdict takes the median of three.
BENCHMARK(BM_LanguageSwitches)->ArgName("switches")->Arg(10)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

// The connect button pressed twice per cycle: disconnected, then connected
// again with its read-all. Live heap after the first cycle and the last.
void BM_ConnectCycles(benchmark::State &state)
{
    if (!connectedWindow()) {
        state.SkipWithError("the window did not connect");
        return;
    }
    const int cycles = int(state.range(0));
    double heapFirst = 0, heapLast = 0, rssFirst = 0, rssLast = 0;
    for (auto _ : state) {
        for (int i = 0; i < cycles; ++i) {
            m_widget *w = window();
            w->on_LinkButton_clicked();
            waitFor([w] { return !w->m_model->m_running; }, 10000);
            w->on_LinkButton_clicked();
            if (!settled(w)) {
                state.SkipWithError("the window did not connect again");
                return;
            }
            const double heapNow = liveHeapMb();
            const double rssNow = mb(procKb(QStringLiteral("/proc/self/status"), "VmRSS"));
            if (i == 0) {
                heapFirst = heapNow;
                rssFirst = rssNow;
            }
            heapLast = heapNow;
            rssLast = rssNow;
        }
    }
    state.counters["heap_first_mb"] = heapFirst;
    state.counters["heap_last_mb"] = heapLast;
    state.counters["heap_growth_per_cycle_kb"] = 1024 * (heapLast - heapFirst) / std::max(1, cycles - 1);
    state.counters["rss_first_mb"] = rssFirst;
    state.counters["rss_last_mb"] = rssLast;
}
BENCHMARK(BM_ConnectCycles)->ArgName("cycles")->Arg(70)->Iterations(1)->Unit(benchmark::kSecond);

}

int main(int argc, char **argv)
{
    std::unique_ptr<XvfbServer> server;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        server = std::make_unique<XvfbServer>();
        g_display = server->display();
        qputenv("QT_QPA_PLATFORM", g_display.isEmpty() ? "offscreen" : "xcb");
        qputenv("DISPLAY", g_display.toLatin1());
    }
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    mapLargeBlocksApart();
    prepareApplication();
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    // As the demo's main: the simulated device plugged in, no frame log.
    simhid::plug();
    simhid::setFrameLogLimit(0);
    DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_manager.reset();
    if (g_switchHeapKb.empty())
        return 0;
    const double kept = median(g_switchHeapKb);
    std::printf("live heap kept per language switch: median %.1f kB of %zu repetitions (at most %.0f kB wanted)\n",
                kept, g_switchHeapKb.size(), SwitchHeapBudgetKb);
    return kept <= SwitchHeapBudgetKb ? 0 : 1;
}
