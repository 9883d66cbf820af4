#pragma once

#include <QByteArray>
#include <QString>

// The device side of a kernel HID device with one 64-byte input and one
// 64-byte output report and no report ids: a USB gadget's /dev/hidgN, or a
// device this program creates through /dev/uhid.
class HidNode
{
public:
    static constexpr int ReportBytes = 64;

    virtual ~HidNode() = default;
    // Waits up to timeoutMs for the next output report the host wrote; an
    // empty array on time-out. Throws std::runtime_error when the node fails.
    virtual QByteArray readReport(int timeoutMs) = 0;
    // Queues one input report; false when the host cannot take it now (the
    // gadget is unbound).
    virtual bool writeReport(const QByteArray &report) = 0;
};

// The gadget function's node, served as it is; binding and unbinding the
// gadget happen outside this program.
class GadgetNode : public HidNode
{
public:
    explicit GadgetNode(const QString &path);
    ~GadgetNode() override;
    QByteArray readReport(int timeoutMs) override;
    bool writeReport(const QByteArray &report) override;

private:
    int m_fd = -1;
};

// A uhid device 0483:5750 on bus USB, created when constructed and destroyed
// with the object. uhid passes the report-id byte 0 of each output report
// through; it is stripped here as usbhid strips it.
class UhidNode : public HidNode
{
public:
    UhidNode();
    ~UhidNode() override;
    QByteArray readReport(int timeoutMs) override;
    bool writeReport(const QByteArray &report) override;

private:
    int m_fd = -1;
};

// The report descriptor both share: vendor page, one 64-byte input and
// one 64-byte output report, no report ids.
QByteArray vendorReportDescriptor();
