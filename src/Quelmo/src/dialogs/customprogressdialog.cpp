#include "customprogressdialog.h"

#include "deviceEditor.h"
#include "dialogLog.h"

#include <QPainter>

CustomProgressDialog::CustomProgressDialog(const QString &labelText, int minimum, int maximum,
                                           QWidget *parent)
    : QProgressDialog(labelText, QString(), minimum, maximum, parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setObjectName("CustomProgressDialog");
    setAutoReset(true);
    setMinimumWidth(400);
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_taskTotal = 0;
    connect(this, &CustomProgressDialog::sig_Start, this, &CustomProgressDialog::slot_Start);
    connect(this, &CustomProgressDialog::sig_Stop, this, &CustomProgressDialog::slot_Stop);
    // Hides the dialog and stops the base class's timer that would show it
    // on its own after the minimum duration.
    reset();
}

void CustomProgressDialog::slot_Start()
{
    // Requests made while the device is closed are dropped and counted as
    // nothing: no acknowledgement will come, so there is nothing to show.
    if (m_taskTotal <= 0) {
        m_taskTotal = 0;
        hide();
        return;
    }
    setValue(0);
    show();
}

void CustomProgressDialog::follow(DeviceEditor *editor)
{
    connect(editor, &DeviceEditor::sig_BatchStarted, this, [this](int total) {
        m_taskTotal = total;
        emit sig_Start();
    });
    connect(editor, &DeviceEditor::sig_BatchProgress, this, [this](int answered) { slot_taskProgress(answered); });
    connect(editor, &DeviceEditor::sig_BatchEnded, this, [this] { emit sig_Stop(); });
}

void CustomProgressDialog::slot_taskProgress(int val)
{
    if (m_taskTotal == 0)
        return;
    const int percent = qMin(val, m_taskTotal) * 100 / m_taskTotal;
    qCDebug(lcDialogs) << "slot_taskProgress val=" << val << "res=" << percent << "/" << m_taskTotal;
    setValue(percent);
    if (percent == 100) {
        m_taskTotal = 0;
        hide();
    }
}

void CustomProgressDialog::slot_Stop()
{
    m_taskTotal = 0;
    hide();
}

void CustomProgressDialog::paintEvent(QPaintEvent *)
{
    // Opaque over the whole rectangle: the window has an alpha channel, and
    // without a compositing window manager unpainted pixels would show black.
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1a, 0x21, 0x30));
    p.setPen(QColor(0, 160, 232));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
