#include "screenconstrainfilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

bool ScreenConstrainFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            QTimer::singleShot(0, widget, [widget] { constrain(widget); });
    }
    return false;
}

void ScreenConstrainFilter::constrain(QWidget *window)
{
    if (!window->isWindow())
        return;
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();

    const int width = qMin(window->width(), area.width());
    const int height = qMin(window->height(), area.height());
    window->resize(width, height);

    const QPoint pos = window->pos();
    const int x = qMax(area.left(), qMin(pos.x(), area.right() - window->width()));
    const int y = qMax(area.top(), qMin(pos.y(), area.bottom() - window->height()));
    window->move(x, y);
}
