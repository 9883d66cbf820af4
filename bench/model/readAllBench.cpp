// The read-all after the device is recognised (system blocks, group names,
// ten output records, speaker types: 21 frames), against the simulated device
// with USB-like timing: every report takes 1 ms each way. Printed beside its
// floor, measured in the same run: 21 x the sender's pause after each answer
// + plain hidapi round trips of the same frames (write, then the whole answer).

#include "messageModel.h"
#include "simhid.h"

#include <benchmark/benchmark.h>
#include <hidapi/hidapi.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int SenderIntervalMs = 10; // MessageSendingThread's default pause
constexpr int ReportSize = 64;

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

QVector<QByteArray> readAllFrames()
{
    QVector<QByteArray> frames;
    auto read = [&](int user, DataType type, int channel, int dataId) {
        frames << Protocol::buildFrame(ReadFrame, UserId(user), type, ChannelId(channel), DataID(dataId), nullptr, 0);
    };
    for (ChannelId id : {SysData1, SysData3, SysData4, SysData5})
        read(0, SystemData, id, 0);
    for (int group = 1; group <= 6; ++group)
        read(group, SystemData, SysUserGroupName, 0);
    for (int channel = 0; channel < 10; ++channel)
        read(0, OutputData, channel, ReadMark);
    read(0, SystemData, SysData2, 0);
    return frames;
}

// Seconds for one write-and-wait-for-the-whole-answer exchange of every frame.
double plainRoundTrips(hid_device *device, const QVector<QByteArray> &frames)
{
    const auto start = Clock::now();
    unsigned char buffer[ReportSize];
    for (const QByteArray &frame : frames) {
        for (const QByteArray &report : Protocol::outputReports(frame))
            hid_write(device, reinterpret_cast<const unsigned char *>(report.constData()), size_t(report.size()));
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

    for (auto _ : state) {
        hid_device *device = hid_open(Protocol::VendorId, Protocol::ProductId, nullptr);
        if (!device) {
            state.SkipWithError("simulated device did not open");
            return;
        }
        const double answers = plainRoundTrips(device, frames);
        hid_close(device);
        const double floor = frames.size() * (SenderIntervalMs / 1000.0) + answers;

        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        QEventLoop loop;
        Clock::time_point connected;
        double elapsed = -1;
        QObject::connect(&model, &MessageModel::sig_UsbConnect, &loop, [&] {
            connected = Clock::now();
            queueReadAll(model);
        });
        QObject::connect(&model, &MessageModel::sig_MissionCompleted, &loop, [&] {
            if (model.m_taskCount == 21 && model.m_queue.size() == 0) {
                elapsed = std::chrono::duration<double>(Clock::now() - connected).count();
                loop.quit();
            }
        });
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
    }
    const double n = double(state.iterations());
    state.counters["readAll_ms"] = 1000 * readAllSeconds / n;
    state.counters["floor_ms"] = 1000 * floorSeconds / n;
    state.counters["ratio"] = readAllSeconds / floorSeconds; // target: at most 1.1
}
BENCHMARK(BM_ReadAllAtConnect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
