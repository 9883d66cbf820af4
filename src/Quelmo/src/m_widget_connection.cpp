#include "m_widget.h"

#include "appLog.h"
#include "carPicture.h"
#include "customprogressdialog.h"
#include "deviceEditor.h"
#include "deviceNotifier.h"
#include "m_widget_form.h"
#include "modalbox.h"
#include "quelmoConstants.h"
#include "titleBar.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

bool isSignalProcessor(quint16 vendorId, quint16 productId)
{
    return vendorId == Quelmo::VendorId && productId == Quelmo::ProductId;
}

}

bool m_widget::ConnectDevice()
{
    if (m_editor->startLink())
        return true;
    // Told once the window is up; without a device there is nothing to tell.
    if (m_editor->accessDenied())
        QTimer::singleShot(0, this, &m_widget::tellAccessDenied);
    return false;
}

void m_widget::registerDevice()
{
    m_deviceNotifier = new DeviceNotifier(this);
    connect(m_deviceNotifier, &DeviceNotifier::deviceArrived, this, &m_widget::handleDeviceArrival);
    connect(m_deviceNotifier, &DeviceNotifier::deviceRemoved, this, &m_widget::handleDeviceRemoval);
    if (m_deviceNotifier->start())
        qCDebug(lcWindow) << "注册成功";
    else
        qCWarning(lcWindow) << "注册失败！";
}

void m_widget::handleDeviceArrival(const QString &path, quint16 vendorId, quint16 productId)
{
    if (!isSignalProcessor(vendorId, productId) || !m_autoConnect)
        return;
    // Once per arrival: the model's retries while access is denied tell nothing.
    if (!m_editor->startLink() && m_editor->accessDenied())
        QTimer::singleShot(0, this, &m_widget::tellAccessDenied);
    qCDebug(lcWindow) << "USB插入" << path;
}

void m_widget::handleDeviceRemoval(const QString &path, quint16 vendorId, quint16 productId)
{
    if (!isSignalProcessor(vendorId, productId))
        return;
    // Edits still queued go with the link; a batch tells its own loss.
    const int unsent = m_editor->dropUnsentEdits();
    m_editor->stopLink();
    emit m_progressDialog->sig_Stop();
    qCDebug(lcWindow) << "USB拔出" << path;
    if (unsent > 0) {
        const QString text = tr("设备已断开，最近的 %1 项更改可能未到达设备。").arg(unsent);
        QTimer::singleShot(0, this, [text] { ModalBox::warning(tr("警告"), text); });
    }
}

void m_widget::on_LinkButton_clicked()
{
    setFocus();
    if (m_editor->linkRunning()) {
        m_titleBar->showLinkState(LinkState::Disconnected);
        m_editor->stopLink();
        emit m_progressDialog->sig_Stop();
        return;
    }
    m_titleBar->showLinkState(LinkState::Connecting);
    if (m_editor->startLink())
        return;
    m_titleBar->showLinkState(LinkState::Disconnected);
    showConnectFailure();
}

void m_widget::showConnectFailure()
{
    if (m_editor->accessDenied()) {
        tellAccessDenied();
        return;
    }
    ModalBox::warning(tr("警告"), tr("无法连接到设备!"));
}

// A box already open says it: an arrival or a press meanwhile adds none.
void m_widget::tellAccessDenied()
{
    if (m_tellingAccessDenied)
        return;
    m_tellingAccessDenied = true;
    ModalBox::warning(tr("警告"),
                      tr("设备已接入，但当前用户没有访问权限。\n"
                         "请以管理员身份安装 udev 规则（见 README：packaging/60-quelmo.rules），"
                         "然后重新插拔设备。"));
    m_tellingAccessDenied = false;
}

void m_widget::slot_UsbConnect()
{
    qCDebug(lcWindow) << "m_widget::slot_UsbConnect()" << "in Thread:" << QThread::currentThreadId();
    qCDebug(lcWindow) << "slot_UsbConnect 已连接";
    m_titleBar->showLinkState(LinkState::Connected);
    ReadAllDeviceData();
}

void m_widget::ReadAllDeviceData()
{
    m_carPicture->hideAll();
    // A hidden box that held the focus passes it on to the next box.
    setFocus();

    m_editor->readAll();
}

void m_widget::connectBatches()
{
    m_progressDialog->follow(m_editor);
    // Told once the signal's emitter has returned: a time-out is reported
    // while the link stops itself.
    connect(m_editor, &DeviceEditor::sig_BatchEnded, this, [](bool, const QString &message) {
        if (!message.isEmpty())
            ModalBox::warning(tr("警告"), message);
    }, Qt::QueuedConnection);
    connect(m_editor, &DeviceEditor::sig_DeviceNotAnswering, this,
            [](const QString &message) { ModalBox::warning(tr("警告"), message); }, Qt::QueuedConnection);
}

void m_widget::slot_UsbDisconnect()
{
    if (m_titleBar) {
        m_titleBar->showLinkState(LinkState::Disconnected);
        setFocus();
    }
    emit m_progressDialog->sig_Stop();
}

void m_widget::slot_VersionError()
{
    m_titleBar->showLinkState(LinkState::Disconnected);
    setFocus();
    m_progressDialog->slot_Stop();
    qCDebug(lcWindow) << "版本错误";
    // The version text as sent, without the padding and control bytes.
    const QString sent = m_editor->deviceVersion();
    QString version;
    for (const QChar c : sent)
        version += c.isPrint() ? c : QLatin1Char(' ');
    version = version.simplified();
    const QString text = tr("所连接的设备不是本工具配置的型号（设备版本：“%1”）。工具没有读取或更改它的设置，"
                            "窗口中的通道显示为未知，直到读取到正确的设备。")
                             .arg(version);
    QTimer::singleShot(0, this, [text] { ModalBox::warning(tr("警告"), text); });
}
