#include "screenconstrainfilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A window manager frames and places a window after it is shown, passing
// it through places it does not keep; a resize sent meanwhile can make it
// keep the window's own top left and put the title bar above it. So a
// framed window is fitted once it has stood still this long with its frame
// known, and looked at again after every later move or resize for as long
// as it is shown, however late the window manager's last one comes. A
// window manager may insist on a place of its own: a fit it undoes, putting
// the window back where the fit took it from, is tried again only so often.
constexpr int SettleMs = 100;
constexpr int InsistedFits = 2;
// While the window manager has not framed the window yet (none may run),
// it is looked at this often at most.
constexpr int FramePolls = 50;
const char kSettleTimer[] = "quelmoSettleTimer";
// On the timer: where the last fit took the window from, the fits the
// window manager undid and the looks for a frame, in this showing.
const char kFittedFrom[] = "quelmoFittedFrom";
const char kUndoneFits[] = "quelmoUndoneFits";
const char kFramePolls[] = "quelmoFramePolls";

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

// The window's size within the room its title bar and borders leave in the
// area, as far as its minimum size allows, and the place of its frame
// inside the area, or its top left inside where it is still larger.
QRect fitted(QWidget *window, const QRect &area)
{
    const QSize frame = decoration(window);
    const QSize size = window->size().boundedTo(area.size() - frame).expandedTo(window->minimumSize());
    const QSize outer = size + frame;
    const QPoint pos = window->pos();
    const int x = qMax(area.left(), qMin(pos.x(), area.right() - outer.width()));
    const int y = qMax(area.top(), qMin(pos.y(), area.bottom() - outer.height()));
    return QRect(QPoint(x, y), size);
}

bool isFramed(QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

QTimer *settleTimer(QWidget *window)
{
    return window->findChild<QTimer *>(QLatin1String(kSettleTimer), Qt::FindDirectChildrenOnly);
}

void settle(QWidget *window, QTimer *timer)
{
    const QRect area = availableArea(window);
    if (!window->isVisible() || area.isEmpty())
        return;
    if (decoration(window).isNull()) {
        const int polls = timer->property(kFramePolls).toInt();
        if (polls < FramePolls) {
            timer->setProperty(kFramePolls, polls + 1);
            timer->start();
        }
        return;
    }
    const QRect current(window->pos(), window->size());
    const QRect target = fitted(window, area);
    if (target == current)
        return;
    if (current == timer->property(kFittedFrom).toRect()) {
        const int undone = timer->property(kUndoneFits).toInt() + 1;
        timer->setProperty(kUndoneFits, undone);
        if (undone > InsistedFits)
            return;
    }
    timer->setProperty(kFittedFrom, current);
    window->resize(target.size());
    window->move(target.topLeft());
}

void startSettling(QWidget *window)
{
    QTimer *timer = settleTimer(window);
    if (!timer) {
        timer = new QTimer(window);
        timer->setObjectName(QLatin1String(kSettleTimer));
        timer->setSingleShot(true);
        timer->setInterval(SettleMs);
        QObject::connect(timer, &QTimer::timeout, window, [window, timer] { settle(window, timer); });
    }
    timer->setProperty(kFittedFrom, QRect());
    timer->setProperty(kUndoneFits, 0);
    timer->setProperty(kFramePolls, 0);
    timer->start();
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
        QTimer::singleShot(0, widget, [widget] { constrain(widget); });
        if (isFramed(widget))
            startSettling(widget);
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        if (QTimer *timer = settleTimer(widget); timer && widget->isVisible())
            timer->start();
    } else if (event->type() == QEvent::Hide) {
        if (QTimer *timer = settleTimer(widget))
            timer->stop();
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
    const QRect target = fitted(window, area);
    window->resize(target.size());
    // A window nobody has placed is placed by the window manager; its place
    // is known once it is framed (settle), and moving it here would pin it
    // to a corner.
    if (window->testAttribute(Qt::WA_Moved))
        window->move(target.topLeft());
}
