#include "deviceLink.h"

#include "linkLog.h"
#include "messageSendingThread.h"
#include "usbThread.h"

DeviceLink::DeviceLink(const Settings &settings, Judge judge, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_judge(std::move(judge))
    , m_usb(new UsbThread(this))
    , m_sender(new MessageSendingThread(this, &m_queue, m_usb, settings.timeoutSec))
{
    m_usb->m_vendorId = Protocol::VendorId;
    m_usb->m_productId = Protocol::ProductId;
    m_sender->m_intervalMs = settings.intervalMs;
    m_sender->setResendAfterLoss(!settings.strict);

    connect(m_usb, &UsbThread::sig_ReportReceived, this, &DeviceLink::receiveReport, Qt::QueuedConnection);
    // What a loss or a reopen means for the frame in flight the sender tells
    // itself, in its own thread, by the connection the frame went out on.
    connect(m_usb, &UsbThread::sig_UsbConnect, this, &DeviceLink::connected);
    connect(m_usb, &UsbThread::sig_UsbDisconnect, this, &DeviceLink::disconnected);
    connect(m_sender, &MessageSendingThread::sig_AnswerLost, this, [this] { fail("设备在传输中断开"); });
    connect(m_usb, &UsbThread::sig_UsbSendError, this, &DeviceLink::sendFailed);

    connect(m_sender, &MessageSendingThread::sig_TaskProgress, this, &DeviceLink::taskProgress,
            Qt::DirectConnection);
    connect(m_sender, &MessageSendingThread::sig_MissionCompleted, this, &DeviceLink::missionCompleted);
    // In the sender's thread: an owner that queues its poll directly wakes nobody.
    connect(m_sender, &MessageSendingThread::Sig_SendLightData, this, &DeviceLink::idlePass,
            Qt::DirectConnection);
    connect(m_sender, &MessageSendingThread::sig_SendTimeout, this, [this] {
        // A time-out queued before a stop belongs to a link that is over.
        if (m_running)
            emit timedOut();
    });
}

DeviceLink::~DeviceLink()
{
    blockSignals(true);
    stop();
    delete m_sender;
    delete m_usb;
}

bool DeviceLink::start()
{
    if (m_running)
        return false;
    // The connection is announced while the device opens; its handshake must be queued.
    m_running = true;
    if (!m_usb->startWork()) {
        m_running = false;
        return false;
    }
    m_sender->startWork();
    return true;
}

bool DeviceLink::accessDenied() const
{
    return m_usb->accessDenied();
}

bool DeviceLink::stop()
{
    m_running = false;
    m_sender->stopWork();
    m_usb->stopWork();
    return m_usb->state() != 0;
}

bool DeviceLink::enqueue(const QByteArray &frame)
{
    if (frame.isEmpty() || !m_running || (m_settings.strict && m_usb->state() != 0))
        return false;
    m_queue.enqueue(Message(frame));
    return true;
}

void DeviceLink::resetAssembly()
{
    m_assembler.reset();
}

bool DeviceLink::takeConnection()
{
    if (m_usb->state() != 0)
        return false;
    resetAssembly();
    return true;
}

void DeviceLink::receiveReport(const ReceivedReport &report)
{
    receive(report.bytes, report.writes, report.at);
}

void DeviceLink::receive(const QByteArray &report, quint64 writes, FrameAssembler::Clock::time_point at)
{
    const MessageSendingThread::InFlight inFlight = m_sender->inFlight();
    const FrameAssembler::Result result = m_assembler.push(report, at, writes);
    // An answer to the frame in flight began after its last slice went out,
    // and only its first answer counts: the device may repeat one, or send
    // one unasked ahead of it.
    const quint64 tag = result == FrameAssembler::Result::Oversized ? writes : m_assembler.pendingTag();
    const bool toInFlight = inFlight.number != 0 && inFlight.number != m_answered && tag >= inFlight.sentAfter;

    switch (result) {
    case FrameAssembler::Result::Dropped:
    case FrameAssembler::Result::Incomplete:
        return;
    case FrameAssembler::Result::Abandoned:
        // An answer broken off: asked again, like a corrupt one.
        qCDebug(lcLink) << "残帧已丢弃";
        if (toInFlight)
            answerBroken(inFlight.number, "回应中断");
        return;
    case FrameAssembler::Result::Oversized:
        qCWarning(lcLink) << "帧长度超出" << FrameAssembler::MaxPayload;
        [[fallthrough]];
    case FrameAssembler::Result::ChecksumError:
        qCDebug(lcLink) << "校验";
        emit errorResponse(ChecksumError);
        if (toInFlight)
            answerBroken(inFlight.number, "回应已损坏");
        return;
    case FrameAssembler::Result::Frame:
        break;
    }

    // A copy: a receiver may run a nested event loop that feeds more reports.
    const FrameAssembler::Frame frame = m_assembler.frame();
    if (frame.frameType == ErrorResponse) {
        qCDebug(lcLink) << "错误回应";
        emit errorResponse(ErrorResponse);
        if (toInFlight)
            answerInFlight(inFlight.number, false);
        return;
    }
    if (frame.frameType != CorrectResponse && frame.frameType != DataResponse) {
        if (toInFlight)
            m_usb->awaitAnswer();
        return;
    }
    if (frame.frameType == CorrectResponse)
        qCDebug(lcLink) << "正确回应";
    switch (m_judge(frame, toInFlight ? inFlight.message.bytes() : QByteArray())) {
    case Verdict::Accepted:
        // What answers no frame in flight acknowledges nothing.
        if (toInFlight) {
            emit correctResponse();
            answerInFlight(inFlight.number, true);
        }
        break;
    case Verdict::Resend:
        if (toInFlight)
            answerInFlight(inFlight.number, false);
        break;
    case Verdict::Ignored:
        // Something the device sent before its answer.
        if (toInFlight)
            m_usb->awaitAnswer();
        break;
    case Verdict::Failed:
        fail("意外的回应");
        break;
    }
}

void DeviceLink::answerInFlight(quint64 number, bool correct)
{
    m_answered = number;
    m_sender->answer(number, correct ? MessageSendingThread::Answer::Correct : MessageSendingThread::Answer::Error);
}

void DeviceLink::answerBroken(quint64 number, const char *why)
{
    if (m_settings.strict)
        fail(why);
    else
        answerInFlight(number, false);
}

void DeviceLink::fail(const char *why)
{
    if (!m_running)
        return;
    qCWarning(lcLink) << why;
    emit failed();
}
