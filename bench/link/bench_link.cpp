// The device link against the simulated device: what an open, idle link
// costs in processor time, and how fast a report the device queues reaches
// the GUI thread.

#include "hidapiGlobal.h"
#include "linkDriver.h"
#include "messageSendingThread.h"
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
#include <ctime>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds MeasuredTime(3);

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void runEventLoopFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(int(duration.count()), &loop, &QEventLoop::quit);
    loop.exec();
}

// Share of one core the whole process used while `work` ran for MeasuredTime.
template<typename Work>
double cpuPercent(Work work)
{
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = Clock::now();
    work();
    const double cpu = processCpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    return 100.0 * cpu / wall;
}

double g_plainLoopPercent = 0;

// Reference: the read loop without any pause, on a handle of its own.
void BM_PlainNonBlockingLoopCpu(benchmark::State &state)
{
    simhid::reset();
    for (auto _ : state) {
        hid_device *device = HidapiGlobal::open(Protocol::VendorId, Protocol::ProductId);
        if (!device) {
            state.SkipWithError("simulated device did not open");
            return;
        }
        hid_set_nonblocking(device, 1);
        std::atomic<bool> running{true};
        g_plainLoopPercent = cpuPercent([&] {
            std::thread reader([&] {
                unsigned char report[Protocol::ReportSize];
                while (running)
                    hid_read(device, report, sizeof report);
            });
            std::this_thread::sleep_for(MeasuredTime);
            running = false;
            reader.join();
        });
        hid_close(device);
    }
    state.counters["cpu_percent"] = g_plainLoopPercent;
}

// Both threads running and the device open; with the argument 1 the status
// is polled on every idle pass, as the message model does.
void BM_IdleLinkCpu(benchmark::State &state)
{
    simhid::reset();
    double percent = 0;
    for (auto _ : state) {
        LinkDriver link;
        if (state.range(0)) {
            QObject::connect(link.sender, &MessageSendingThread::Sig_SendLightData, &link, [&link] {
                link.send(Protocol::buildFrame(ReadFrame, LiveUser, SystemData, SysLightData, WholeRecord,
                                               nullptr, 0));
            });
        }
        if (!link.start()) {
            state.SkipWithError("simulated device did not open");
            return;
        }
        runEventLoopFor(std::chrono::milliseconds(200));
        percent = cpuPercent([] { runEventLoopFor(MeasuredTime); });
        link.stop();
    }
    state.counters["cpu_percent"] = percent;
    state.counters["plain_loop_cpu_percent"] = g_plainLoopPercent;
}

// Latency from the moment a report is readable until the GUI thread's
// receiver of sig_DataReceived (queued, as the model connects it) has it.
class ReportLatency
{
public:
    ReportLatency()
    {
        m_usb.m_vendorId = Protocol::VendorId;
        m_usb.m_productId = Protocol::ProductId;
        QObject::connect(&m_usb, &UsbThread::sig_DataReceived, &m_loop, [this] {
            m_received = Clock::now();
            m_loop.quit();
        }, Qt::QueuedConnection);
        m_usb.startWork();
    }
    ~ReportLatency() { m_usb.stopWork(); }

    bool open() const { return m_usb.state() == 0; }
    UsbThread &usb() { return m_usb; }

    // Waits for the next report; `readableAt` is when it became readable.
    void measure(benchmark::State &state, Clock::time_point readableAt)
    {
        m_loop.exec();
        const double seconds = std::chrono::duration<double>(m_received - readableAt).count();
        m_latencies.push_back(seconds);
        state.SetIterationTime(std::max(seconds, 0.0));
    }

    void report(benchmark::State &state)
    {
        std::sort(m_latencies.begin(), m_latencies.end());
        state.counters["median_ms"] = m_latencies[m_latencies.size() / 2] * 1e3;
        state.counters["p90_ms"] = m_latencies[m_latencies.size() * 9 / 10] * 1e3;
    }

private:
    UsbThread m_usb;
    QEventLoop m_loop;
    Clock::time_point m_received;
    std::vector<double> m_latencies;
};

// The device's answer to a frame just written, readable after the given
// number of milliseconds.
void BM_AnswerToDataReceived(benchmark::State &state)
{
    simhid::reset();
    ReportLatency latency;
    if (!latency.open()) {
        state.SkipWithError("simulated device did not open");
        return;
    }
    const QByteArray frame = Protocol::buildFrame(ReadFrame, LiveUser, SystemData, SysLightData, WholeRecord,
                                                  nullptr, 0);
    const auto delay = std::chrono::milliseconds(state.range(0));
    for (auto _ : state) {
        // Let the reader fall back to its quiet pace, as between user edits.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (delay.count())
            simhid::delayNextAnswers(int(delay.count()));
        latency.usb().SendData(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size());
        latency.measure(state, Clock::now() + delay);
    }
    latency.report(state);
}

// A report nobody asked for (the device sends none): the reader's quiet pace.
void BM_UnaskedReportToDataReceived(benchmark::State &state)
{
    simhid::reset();
    ReportLatency latency;
    if (!latency.open()) {
        state.SkipWithError("simulated device did not open");
        return;
    }
    const QByteArray report(Protocol::ReportSize, '\x5a');
    for (int i = 0; state.KeepRunning(); ++i) {
        // Land anywhere in the reader's quiet pause.
        std::this_thread::sleep_for(std::chrono::microseconds(120000 + 4300 * (i % 12)));
        const auto queued = Clock::now();
        simhid::injectReport(report);
        latency.measure(state, queued);
    }
    latency.report(state);
}

}

BENCHMARK(BM_PlainNonBlockingLoopCpu)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleLinkCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_AnswerToDataReceived)->Arg(0)->Arg(3)->Iterations(100)->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnaskedReportToDataReceived)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
