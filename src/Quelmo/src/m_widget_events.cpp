// Window events: the maximise button's look, keeping the lock mask and the
// side panel in place, screen changes (the strip moves between channels).

#include "m_widget.h"
#include "appLog.h"
#include "m_widget_form.h"

#include "channelStrip.h"
#include "masklayer.h"
#include "slidingsidebar.h"
#include "titleBar.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

// Returns the first run of digits that converts to an int. For example, "CH12AllPass_Button" gives
// 12. A name with no digits gives 0.
int extractNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QRegularExpressionMatchIterator it = digits.globalMatch(text);
    while (it.hasNext()) {
        bool ok = false;
        const int value = it.next().captured(0).toInt(&ok, 10);
        // A run too long for an int fails to convert, and the loop tries the next run.
        if (ok)
            return value;
    }
    return 0;
}

// Orders objects by the number in their names, so "CH2" comes before "CH10", which a plain string
// comparison would put first. Names with equal numbers, or with no number, compare as equal.
bool compareObjectNameNumber(QObject *a, QObject *b)
{
    return extractNumber(a->objectName()) < extractNumber(b->objectName());
}

bool m_widget::eventFilter(QObject *watched, QEvent *event)
{
    // The title bar's maximise look follows the state change whichever object is watched.
    if (event->type() == QEvent::WindowStateChange && m_titleBar)
        m_titleBar->showWindowState(isMaximized());
    // The select buttons take no focus; a click on one leaves it with the
    // window, where Tab and Backtab still move between channels.
    if (watched == this && event->type() == QEvent::KeyPress && m_strip) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            m_strip->selectNeighbour(key == Qt::Key_Tab);
            // Returning true consumes the key, so Qt's own focus movement never sees it.
            return true;
        }
    }
    return CFramelessWindow::eventFilter(watched, event);
}

void m_widget::keyPressEvent(QKeyEvent *event)
{
    // Shift+1 is logged and swallowed, and the base class never receives it.
    if ((event->modifiers() & Qt::ShiftModifier) && event->key() == Qt::Key_1) {
        qCDebug(lcWindow) << "Shift + 数字1 被按下";
        return;
    }
    CFramelessWindow::keyPressEvent(event);
}

void m_widget::moveEvent(QMoveEvent *event)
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
    // When the panel is shown, its left edge sits offset plus its width in from the right. For
    // example, with a window 1200 wide, an offset of 20 and a panel 300 wide, x = 1200 - 320 =
    // 880. When hidden, x equals width(), just past the right edge.
    const int offset = m_sidebar->isShown() ? m_sidebar->getOffset() + m_sidebar->width() : 0;
    m_sidebar->setGeometry(width() - offset, m_sidebar->getTop(), m_sidebar->width(), m_sidebar->getHeight());
}

void m_widget::resizeEvent(QResizeEvent *event)
{
    CFramelessWindow::resizeEvent(event);
    if (m_sidebar) {
        // When maximised, placement waits until the event loop's current pass has handled the
        // pending events.
        if (isMaximized())
            QTimer::singleShot(0, this, [this] { placeSidebar(); });
        else
            placeSidebar();
    }
    // The mask is refitted on a resize as well as on a move.
    if (m_maskLayer)
        m_maskLayer->refitToParent();
}

void m_widget::changeEvent(QEvent *event)
{
    CFramelessWindow::changeEvent(event);
}

void m_widget::OnLogicalDotsPerInchChanged(double dpi)
{
    // Logs the ratio to the dots per inch read at start, for example 144 / 96 = 1.5. It logs 0
    // when no starting value was recorded.
    qCDebug(lcWindow) << "dpi scale" << (m_startDpi > 0 ? dpi / m_startDpi : 0.0);
}
