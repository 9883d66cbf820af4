#include "screenconstrainfilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Set on a shown window until its frame is known: a window manager frames a
// window after it is shown, and the frame must fit on the screen too.
const char kFramePending[] = "quelmoFramePending";

QRect availableArea(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The title bar and borders; none while a window manager is still framing
// the window, when its frame may read smaller than the window.
QSize decoration(QWidget *window)
{
    return (window->frameGeometry().size() - window->size()).expandedTo(QSize(0, 0));
}

// The room left for the window itself inside its title bar and borders.
QSize roomInside(QWidget *window, const QRect &area)
{
    return area.size() - decoration(window);
}

}

bool ScreenConstrainFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    if (event->type() == QEvent::Show) {
        widget->setProperty(kFramePending, !widget->windowFlags().testFlag(Qt::FramelessWindowHint));
        QTimer::singleShot(0, widget, [widget] { constrain(widget); });
    } else if (event->type() == QEvent::Move && widget->property(kFramePending).toBool()
               && !decoration(widget).isNull()) {
        // While the window manager frames it, the window passes through
        // places it does not keep, so only its size is fitted now.
        widget->setProperty(kFramePending, false);
        QTimer::singleShot(0, widget, [widget] {
            const QRect area = availableArea(widget);
            if (!area.isEmpty())
                widget->resize(widget->size().boundedTo(roomInside(widget, area)));
        });
    }
    return false;
}

void ScreenConstrainFilter::constrain(QWidget *window)
{
    if (!window->isWindow())
        return;
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    window->resize(window->size().boundedTo(roomInside(window, area)));
    // A window nobody has placed is placed by the window manager, inside
    // the area; moving it here would pin it to a corner.
    if (!window->testAttribute(Qt::WA_Moved))
        return;

    // A minimum size may have kept it larger: then its top left stays in.
    const QSize outer = window->size() + decoration(window);
    const QPoint pos = window->pos();
    const int x = qMax(area.left(), qMin(pos.x(), area.right() - outer.width()));
    const int y = qMax(area.top(), qMin(pos.y(), area.bottom() - outer.height()));
    window->move(x, y);
}
