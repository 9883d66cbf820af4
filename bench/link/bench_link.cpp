// The device link against the simulated device: what an open, idle link
// costs, and how fast the last report of an answer is decoded. Each
// benchmark measures its own reference in the same run.

#include "deviceLink.h"
#include "hidapiGlobal.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "procUsage.h"
#include "protocol.h"
#include "simhid.h"
#include "usbThread.h"

#include <benchmark/benchmark.h>
#include <hidapi/hidapi.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using ProcUsage::processCpuSeconds;
using ProcUsage::threadWakeUps;

void runEventLoopFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(int(duration.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

int statusPolls()
{
    int polls = 0;
    for (const simhid::LoggedFrame &logged : simhid::frameLog())
        polls += uint8_t(logged.frame.at(Protocol::ChannelIdOffset)) == SysLightData ? 1 : 0;
    return polls;
}

// Share of one core the process used while a plain read loop (no pause at
// all) polls a handle of its own: the reference for an idle link.
double plainPollingLoopPercent(std::chrono::milliseconds duration)
{
    hid_device *device = HidapiGlobal::open(Protocol::VendorId, Protocol::ProductId);
    if (!device)
        return -1;
    hid_set_nonblocking(device, 1);
    std::atomic<bool> running {true};
    const double cpuBefore = processCpuSeconds();
    std::thread reader([&] {
        unsigned char report[Protocol::ReportSize];
        while (running)
            hid_read(device, report, sizeof report);
    });
    std::this_thread::sleep_for(duration);
    running = false;
    reader.join();
    const double percent = 100.0 * (processCpuSeconds() - cpuBefore) / std::chrono::duration<double>(duration).count();
    hid_close(device);
    return percent;
}

struct PollerFigures {
    double cpuPercent = -1;
    double wakeUpsPerPoll = 0;
};

// The plain blocking poller: one thread that sends the status poll, blocks in
// the read until the answer is there and sleeps the link's idle pass
// (10 + 50 + 10 ms) before the next, on a handle of its own. The least an
// idle link can cost: about one wake-up a poll, two with a bus that takes
// time per report.
PollerFigures plainBlockingPoller(std::chrono::milliseconds duration)
{
    hid_device *device = HidapiGlobal::open(Protocol::VendorId, Protocol::ProductId);
    if (!device)
        return {};
    const QByteArray poll = Protocol::buildFrame(ReadFrame, LiveUser, SystemData, ChannelId(SysLightData),
                                                 DataID(0), nullptr, 0);
    const QVector<QByteArray> reports = Protocol::outputReports(poll);
    int polls = 0;
    rusage used {};
    std::thread poller([&] {
        // Counted by the thread itself: an ended thread leaves /proc/self/task.
        rusage start {};
        getrusage(RUSAGE_THREAD, &start);
        const Clock::time_point end = Clock::now() + duration;
        unsigned char report[Protocol::ReportSize];
        while (Clock::now() < end) {
            for (const QByteArray &out : reports)
                hid_write(device, reinterpret_cast<const unsigned char *>(out.constData()), size_t(out.size()));
            if (hid_read_timeout(device, report, sizeof report, 1000) > 0)
                ++polls;
            std::this_thread::sleep_for(std::chrono::milliseconds(70));
        }
        getrusage(RUSAGE_THREAD, &used);
        used.ru_nvcsw -= start.ru_nvcsw;
        used.ru_utime.tv_sec -= start.ru_utime.tv_sec;
        used.ru_utime.tv_usec -= start.ru_utime.tv_usec;
        used.ru_stime.tv_sec -= start.ru_stime.tv_sec;
        used.ru_stime.tv_usec -= start.ru_stime.tv_usec;
    });
    poller.join();
    const double cpu = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec)
        + double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    PollerFigures figures;
    figures.cpuPercent = 100.0 * cpu / std::chrono::duration<double>(duration).count();
    figures.wakeUpsPerPoll = double(used.ru_nvcsw) / std::max(1, polls);
    hid_close(device);
    return figures;
}

// Wake-ups of the link's own threads, as QThread names them.
ProcUsage::ThreadFilter threadNamed(const char *prefix)
{
    return [prefix](const QString &, const QByteArray &name) { return name.startsWith(prefix); };
}

// The least an idle poll can wake the link's three threads: each once (the
// sender writes the poll, the reader reads its answer, the GUI thread takes it).
constexpr int WakeUpFloor = 3;

// The message model connected and idle: it polls the status on every idle
// pass, the device taking the argument's microseconds per report each way.
// Processor time and thread wake-ups per status poll over the whole run
// (all threads, and the GUI thread, the reader and the sender each) beside
// the floor of three, and the processor time between one status answer and
// the next (median and p99). Those windows are read when a status answer
// arrives, so measuring them wakes no thread.
void BM_IdleLinkWithStatusPoll(benchmark::State &state)
{
    simhid::reset();
    simhid::setReportTime(std::chrono::microseconds(state.range(0)));
    const double plain = plainPollingLoopPercent(std::chrono::milliseconds(1000));
    const PollerFigures blocking = plainBlockingPoller(std::chrono::milliseconds(5000));
    std::vector<double> windows;
    double cpuPercent = 0;
    double wakeUpsPerPoll = 0;
    double guiPerPoll = 0;
    double readerPerPoll = 0;
    double senderPerPoll = 0;
    for (auto _ : state) {
        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        if (!model.start()) {
            state.SkipWithError("simulated device did not open");
            return;
        }
        runEventLoopFor(std::chrono::milliseconds(500));
        double windowCpu = processCpuSeconds();
        Clock::time_point windowStart = Clock::now();
        const QMetaObject::Connection answered =
            QObject::connect(&model, &MessageModel::Sig_LightDataValueChange, [&] {
                const double cpu = processCpuSeconds();
                const Clock::time_point now = Clock::now();
                windows.push_back(100.0 * (cpu - windowCpu) / std::chrono::duration<double>(now - windowStart).count());
                windowCpu = cpu;
                windowStart = now;
            });
        simhid::clearFrameLog();
        const long long wakeBefore = threadWakeUps();
        const long long guiBefore = ProcUsage::mainThreadWakeUps();
        const long long readerBefore = threadWakeUps(threadNamed("UsbThread"));
        const long long senderBefore = threadWakeUps(threadNamed("MessageSending"));
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = Clock::now();
        runEventLoopFor(std::chrono::milliseconds(5000));
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        cpuPercent = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
        const double polls = std::max(1, statusPolls());
        wakeUpsPerPoll = double(threadWakeUps() - wakeBefore) / polls;
        guiPerPoll = double(ProcUsage::mainThreadWakeUps() - guiBefore) / polls;
        readerPerPoll = double(threadWakeUps(threadNamed("UsbThread")) - readerBefore) / polls;
        senderPerPoll = double(threadWakeUps(threadNamed("MessageSending")) - senderBefore) / polls;
        QObject::disconnect(answered);
        state.counters["polls_per_s"] = statusPolls() / wall;
        model.stop();
    }
    // The first window began before the first poll of the run.
    if (windows.size() > 1)
        windows.erase(windows.begin());
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["cpu_p50_percent"] = percentile(windows, 0.5);
    state.counters["cpu_p99_percent"] = percentile(windows, 0.99);
    state.counters["wakeups_per_poll"] = wakeUpsPerPoll;
    state.counters["wakeups_floor"] = WakeUpFloor;
    state.counters["gui_wakeups_per_poll"] = guiPerPoll;
    state.counters["reader_wakeups_per_poll"] = readerPerPoll;
    state.counters["sender_wakeups_per_poll"] = senderPerPoll;
    state.counters["plain_loop_cpu_percent"] = plain;
    state.counters["ratio_to_plain"] = cpuPercent / plain;
    state.counters["blocking_cpu_percent"] = blocking.cpuPercent;
    state.counters["blocking_wakeups_per_poll"] = blocking.wakeUpsPerPoll;
    state.counters["ratio_to_blocking"] = cpuPercent / blocking.cpuPercent;
    simhid::setReportTime(std::chrono::microseconds(0));
}

simhid::Fault spacedAnswers(int spacingMs)
{
    simhid::Fault spaced;
    spaced.kind = simhid::FaultKind::SpaceReports;
    spaced.frame.dataType = OutputData;
    spaced.ms = spacingMs;
    spaced.times = 1 << 30;
    return spaced;
}

// When the last of the answer's reports became readable: the device took
// the request at `receivedNs` and spaces the five reports.
Clock::time_point lastReportReadable(int spacingMs)
{
    return Clock::time_point(std::chrono::nanoseconds(simhid::frameLog().value(0).receivedNs))
        + std::chrono::milliseconds(4 * spacingMs);
}

// The same answers read by a plain loop on a handle of its own, without a
// link: polling with the given pause between empty reads (zero: none).
// With the reader's pause it shows how late this machine wakes a sleeping
// thread, which no reader can beat.
std::vector<double> plainReadLatencies(const QByteArray &request, int spacingMs, std::chrono::microseconds pause,
                                       int answers)
{
    std::vector<double> latencies;
    hid_device *device = HidapiGlobal::open(Protocol::VendorId, Protocol::ProductId);
    if (!device)
        return latencies;
    hid_set_nonblocking(device, 1);
    unsigned char report[Protocol::ReportSize];
    for (int i = 0; i < answers; ++i) {
        simhid::clearFrameLog();
        for (const QByteArray &out : Protocol::outputReports(request))
            hid_write(device, reinterpret_cast<const unsigned char *>(out.constData()), size_t(out.size()));
        int received = 0;
        while (received < 5) {
            if (hid_read(device, report, sizeof report) == Protocol::ReportSize)
                ++received;
            else if (pause.count() > 0)
                std::this_thread::sleep_for(pause);
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - lastReportReadable(spacingMs)).count());
    }
    hid_close(device);
    return latencies;
}

// From the moment the last report of a five-report answer is readable until
// the link has decoded the answer in this (the GUI) thread, with the
// device's reports the given milliseconds apart. Beside it the same answers
// read by a plain loop that polls without pause, and by one that sleeps a
// quarter millisecond between empty reads as the link's reader does.
void BM_LastReportToDecoded(benchmark::State &state)
{
    simhid::reset();
    const int spacingMs = int(state.range(0));
    simhid::addFault(spacedAnswers(spacingMs));
    const QByteArray read = Protocol::buildFrame(ReadFrame, LiveUser, OutputData, ChannelId(3), ReadMark, nullptr, 0);
    const int answers = int(state.max_iterations);
    const std::vector<double> busy = plainReadLatencies(read, spacingMs, std::chrono::microseconds(0), answers);
    const std::vector<double> paced = plainReadLatencies(read, spacingMs, std::chrono::microseconds(250), answers);
    if (busy.empty() || paced.empty()) {
        state.SkipWithError("simulated device did not open");
        return;
    }

    QEventLoop loop;
    Clock::time_point decoded;
    DeviceLink link({3, 10, false},
                    [&](const FrameAssembler::Frame &answer, const QByteArray &) {
                        if (answer.dataType == OutputData) {
                            decoded = Clock::now();
                            loop.quit();
                        }
                        return DeviceLink::Verdict::Accepted;
                    });
    if (!link.start()) {
        state.SkipWithError("simulated device did not open");
        return;
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        simhid::clearFrameLog();
        link.enqueue(read);
        loop.exec();
        const double ms = std::chrono::duration<double, std::milli>(decoded - lastReportReadable(spacingMs)).count();
        latencies.push_back(ms);
        state.SetIterationTime(std::max(ms, 0.0) / 1000.0);
        runEventLoopFor(std::chrono::milliseconds(30));
    }
    link.stop();
    state.counters["p50_ms"] = percentile(latencies, 0.5);
    state.counters["p99_ms"] = percentile(latencies, 0.99);
    state.counters["plain_busy_p50_ms"] = percentile(busy, 0.5);
    state.counters["plain_busy_p99_ms"] = percentile(busy, 0.99);
    state.counters["plain_paced_p50_ms"] = percentile(paced, 0.5);
    state.counters["plain_paced_p99_ms"] = percentile(paced, 0.99);
}

}

BENCHMARK(BM_IdleLinkWithStatusPoll)->ArgName("us_per_report")->Arg(0)->Arg(1000)->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_LastReportToDecoded)->Arg(1)->Arg(5)->Arg(10)->Iterations(200)->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
