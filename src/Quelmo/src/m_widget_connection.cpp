#include "m_widget.h"

#include "m_widget_form.h"

#include <QPushButton>

namespace {
const char kDeviceIds[] = "VID_0483&PID_5750";
}

bool m_widget::matchDevicePath(const QString &interfaceName, QString *instance)
{
    const QStringList parts = interfaceName.toUpper().split(QLatin1Char('#'));
    if (parts.size() < 3 || parts.at(1) != QLatin1String(kDeviceIds))
        return false;
    if (instance)
        *instance = parts.at(2);
    return true;
}

void m_widget::on_LinkButton_clicked()
{
}

void m_widget::slot_UsbConnect()
{
    ui->LinkButton->setEnabled(true);
    ui->LinkButton->setChecked(true);
    ui->LinkButton->setText(tr("已连接"));
}

void m_widget::slot_UsbDisconnect()
{
    ui->LinkButton->setEnabled(true);
    ui->LinkButton->setChecked(false);
    ui->LinkButton->setText(tr("未连接"));
}

void m_widget::slot_VersionError()
{
    slot_UsbDisconnect();
}

void m_widget::onTimeout()
{
    m_statusDisplayEnabled = 1;
}

void m_widget::holdStatusDisplay()
{
    m_statusDisplayEnabled = 0;
    m_statusTimer.start(1000);
}

void m_widget::DisconnectDevice()
{
}

void m_widget::connectWindowButtons()
{
    connect(ui->MinButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->MaxButton, &QPushButton::clicked, this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    connect(ui->CoseButton, &QPushButton::clicked, this, &QWidget::close);
}
