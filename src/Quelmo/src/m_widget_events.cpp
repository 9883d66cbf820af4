// Window events: the maximise button's look, keyboard moves between channels,
// keeping the lock mask and the side panel in place, screen changes.

#include "m_widget.h"
#include "m_widget_form.h"

#include "channel_volume_DoubleSpinBox_control.h"
#include "globaltables.h"
#include "masklayer.h"
#include "slidingsidebar.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>

int extractNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QRegularExpressionMatchIterator it = digits.globalMatch(text);
    while (it.hasNext()) {
        bool ok = false;
        const int value = it.next().captured(0).toInt(&ok, 10);
        if (ok)
            return value;
    }
    return 0;
}

bool compareObjectNameNumber(QObject* a, QObject* b)
{
    return extractNumber(a->objectName()) < extractNumber(b->objectName());
}

bool m_widget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        ui->MaxButton->setProperty("type", isMaximized() ? "max" : "normal");
        ui->MaxButton->style()->unpolish(ui->MaxButton);
        ui->MaxButton->style()->polish(ui->MaxButton);
        ui->MaxButton->update();
    }
    if (event->type() != QEvent::KeyPress)
        return CFramelessWindow::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent*>(event)->key();
    const QString type = watched->property("type").toString();
    // The current channel's button carries "focus" and a linked partner's
    // "Link" instead of "channel"; all of them are select buttons.
    const bool selectButton = type == QLatin1String("channel") || type == QLatin1String("focus")
        || type == QLatin1String("Link");
    if (selectButton && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        const int next = key == Qt::Key_Tab ? (g_currentChannel + 1) % 10 : (g_currentChannel + 9) % 10;
        if (next < m_channelButtons.size())
            m_channelButtons[next]->setChecked(true);
        return true;
    }
    if (type == QLatin1String("VolSpinBox") && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        const int i = watched->property("index").toInt();
        const int next = key == Qt::Key_Tab ? (i + 1) % 10 : (i + 9) % 10;
        if (next >= 0 && next < m_volSpinBoxes.size())
            m_volSpinBoxes[next]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return CFramelessWindow::eventFilter(watched, event);
}

void m_widget::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ShiftModifier) && event->key() == Qt::Key_1) {
        qDebug() << "Shift + 数字1 被按下";
        return;
    }
    CFramelessWindow::keyPressEvent(event);
}

void m_widget::moveEvent(QMoveEvent* event)
{
    CFramelessWindow::moveEvent(event);
    if (m_maskLayer)
        m_maskLayer->refitToParent();
}

void m_widget::placeSidebar()
{
    if (!m_sidebar)
        return;
    m_sidebar->recalcGeometry();
    const int offset = m_sidebar->isShown() ? m_sidebar->getOffset() + m_sidebar->width() : 0;
    m_sidebar->setGeometry(width() - offset, m_sidebar->getTop(), m_sidebar->width(), m_sidebar->getHeight());
}

void m_widget::resizeEvent(QResizeEvent* event)
{
    CFramelessWindow::resizeEvent(event);
    if (m_sidebar) {
        if (isMaximized())
            QTimer::singleShot(0, this, [this] { placeSidebar(); });
        else
            placeSidebar();
    }
    if (m_maskLayer)
        m_maskLayer->refitToParent();
}

void m_widget::changeEvent(QEvent* event)
{
    CFramelessWindow::changeEvent(event);
}

void m_widget::OnLogicalDotsPerInchChanged(double dpi)
{
    qDebug() << "dpi scale" << (m_startDpi > 0 ? dpi / m_startDpi : 0.0);
}
