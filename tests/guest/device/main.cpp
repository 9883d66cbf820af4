// Presents the simulated signal processor as a kernel HID device, so that
// the packaged tool reaches it through hidraw, udev and Debian's hidapi:
//   quelmo-guest-device --gadget /dev/hidg0 --journal DIR
//   quelmo-guest-device --uhid --journal DIR
//   quelmo-guest-device --descriptor     (the report descriptor, for a gadget's configfs)
// SIGHUP unplugs: the node is closed (a uhid device destroyed) and a
// half-received frame is lost, as on a device losing power; SIGUSR1 plugs
// in again (the gadget, bound again by the caller, is reopened). The
// records survive, as in the device's flash. SIGTERM ends it.

#include "deviceFrame.h"
#include "deviceJournal.h"
#include "hidNode.h"
#include "protocol.h"
#include "simulatedDevice.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

volatile std::sig_atomic_t g_unplug = 0;
volatile std::sig_atomic_t g_plug = 0;
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int sig)
{
    if (sig == SIGHUP)
        g_unplug = 1;
    else if (sig == SIGUSR1)
        g_plug = 1;
    else
        g_stop = 1;
}

int usage()
{
    std::fprintf(stderr, "usage: quelmo-guest-device (--gadget NODE | --uhid) --journal DIR | --descriptor\n");
    return 2;
}

using NodeFactory = std::function<std::unique_ptr<HidNode>()>;

// The gadget's node appears a moment after the gadget is bound.
std::unique_ptr<HidNode> openWithin(const NodeFactory &make, std::chrono::seconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        try {
            return make();
        } catch (const std::runtime_error &) {
            if (std::chrono::steady_clock::now() >= until)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

void answer(SimulatedDevice &device, HidNode &node, DeviceJournal &journal, const QByteArray &report)
{
    const std::optional<QByteArray> frame = device.receiveReport(report.leftJustified(HidNode::ReportBytes, '\0'));
    if (!frame)
        return;
    journal.frame(*frame);
    for (const QByteArray &r : DeviceFrame::reports(device.answer(*frame))) {
        if (!node.writeReport(r)) {
            journal.note("answer lost");
            break;
        }
    }
    const std::optional<DeviceFrame::Header> h = DeviceFrame::header(*frame);
    if (h && h->type == WriteFrame)
        journal.state(device);
}

void serve(const NodeFactory &make, DeviceJournal &journal)
{
    SimulatedDevice device;
    journal.state(device);
    std::unique_ptr<HidNode> node = make();
    while (!g_stop) {
        if (g_unplug) {
            g_unplug = 0;
            node.reset();
            device.resetAssembly();
            journal.note("unplugged");
        }
        if (g_plug) {
            g_plug = 0;
            if (!node)
                node = openWithin(make, std::chrono::seconds(10));
            journal.note("plugged");
        }
        if (!node) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const QByteArray report = node->readReport(100);
        if (!report.isEmpty())
            answer(device, *node, journal, report);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args == QStringList {"--descriptor"}) {
        const QByteArray desc = vendorReportDescriptor();
        return std::fwrite(desc.constData(), 1, size_t(desc.size()), stdout) == size_t(desc.size()) ? 0 : 1;
    }
    const int journalAt = args.indexOf("--journal");
    const int gadgetAt = args.indexOf("--gadget");
    if (journalAt < 0 || journalAt + 1 >= args.size())
        return usage();
    NodeFactory make;
    if (gadgetAt >= 0 && gadgetAt + 1 < args.size()) {
        const QString path = args.at(gadgetAt + 1);
        make = [path] { return std::make_unique<GadgetNode>(path); };
    } else if (args.contains("--uhid")) {
        make = [] { return std::make_unique<UhidNode>(); };
    } else {
        return usage();
    }
    for (int sig : {SIGHUP, SIGUSR1, SIGTERM, SIGINT})
        std::signal(sig, onSignal);
    DeviceJournal journal(args.at(journalAt + 1));
    try {
        serve(make, journal);
    } catch (const std::runtime_error &e) {
        std::fprintf(stderr, "quelmo-guest-device: %s\n", e.what());
        return 1;
    }
    return 0;
}
