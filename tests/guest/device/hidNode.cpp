#include "hidNode.h"

#include <linux/uhid.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

std::runtime_error failure(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

bool readable(int fd, int timeoutMs)
{
    pollfd p {fd, POLLIN, 0};
    const int n = poll(&p, 1, timeoutMs);
    if (n < 0 && errno != EINTR)
        throw failure("poll");
    return n > 0;
}

void writeEvent(int fd, const uhid_event &ev)
{
    if (write(fd, &ev, sizeof ev) != ssize_t(sizeof ev))
        throw failure("write /dev/uhid");
}

} // namespace

QByteArray vendorReportDescriptor()
{
    static const unsigned char desc[] = {
        0x06, 0x00, 0xFF, // Usage Page (Vendor 0xFF00)
        0x09, 0x01,       // Usage (1)
        0xA1, 0x01,       // Collection (Application)
        0x15, 0x00,       //   Logical Minimum (0)
        0x26, 0xFF, 0x00, //   Logical Maximum (255)
        0x75, 0x08,       //   Report Size (8)
        0x95, 0x40,       //   Report Count (64)
        0x09, 0x01,       //   Usage (1)
        0x81, 0x02,       //   Input (Data, Var, Abs)
        0x95, 0x40,       //   Report Count (64)
        0x09, 0x01,       //   Usage (1)
        0x91, 0x02,       //   Output (Data, Var, Abs)
        0xC0,             // End Collection
    };
    return QByteArray(reinterpret_cast<const char *>(desc), sizeof desc);
}

GadgetNode::GadgetNode(const QString &path)
{
    m_fd = open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        throw failure("open " + path.toStdString());
}

GadgetNode::~GadgetNode()
{
    close(m_fd);
}

QByteArray GadgetNode::readReport(int timeoutMs)
{
    if (!readable(m_fd, timeoutMs))
        return {};
    QByteArray report(ReportBytes, '\0');
    const ssize_t n = read(m_fd, report.data(), report.size());
    if (n < 0) {
        if (errno == EAGAIN || errno == EINTR)
            return {};
        throw failure("read gadget");
    }
    report.resize(int(n));
    return report;
}

bool GadgetNode::writeReport(const QByteArray &report)
{
    // Non-blocking: while the gadget is unbound no one reads, and a waiting
    // write would keep the program from the next frame after a replug.
    for (int tries = 0; tries < 200; ++tries) {
        const ssize_t n = write(m_fd, report.constData(), report.size());
        if (n == report.size())
            return true;
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p {m_fd, POLLOUT, 0};
        poll(&p, 1, 10);
    }
    return false;
}

UhidNode::UhidNode()
{
    m_fd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        throw failure("open /dev/uhid");
    uhid_event ev {};
    ev.type = UHID_CREATE2;
    std::strcpy(reinterpret_cast<char *>(ev.u.create2.name), "Quelmo simulated signal processor");
    const QByteArray desc = vendorReportDescriptor();
    std::memcpy(ev.u.create2.rd_data, desc.constData(), size_t(desc.size()));
    ev.u.create2.rd_size = uint16_t(desc.size());
    ev.u.create2.bus = 0x03; // BUS_USB
    ev.u.create2.vendor = 0x0483;
    ev.u.create2.product = 0x5750;
    writeEvent(m_fd, ev);
}

UhidNode::~UhidNode()
{
    uhid_event ev {};
    ev.type = UHID_DESTROY;
    // Closing destroys the device as well; the explicit event only makes it prompt.
    [[maybe_unused]] const ssize_t n = write(m_fd, &ev, sizeof ev);
    close(m_fd);
}

QByteArray UhidNode::readReport(int timeoutMs)
{
    if (!readable(m_fd, timeoutMs))
        return {};
    uhid_event ev {};
    if (read(m_fd, &ev, sizeof ev) < 0) {
        if (errno == EAGAIN || errno == EINTR)
            return {};
        throw failure("read /dev/uhid");
    }
    if (ev.type != UHID_OUTPUT || ev.u.output.size == 0)
        return {};
    const char *data = reinterpret_cast<const char *>(ev.u.output.data);
    int size = ev.u.output.size;
    // No report ids: the leading byte is the 0 that hidraw writes carry.
    if (data[0] == 0) {
        ++data;
        --size;
    }
    return QByteArray(data, size);
}

bool UhidNode::writeReport(const QByteArray &report)
{
    uhid_event ev {};
    ev.type = UHID_INPUT2;
    ev.u.input2.size = uint16_t(report.size());
    std::memcpy(ev.u.input2.data, report.constData(), size_t(report.size()));
    return write(m_fd, &ev, sizeof ev) == ssize_t(sizeof ev);
}
