#include "ChTypeButton.h"

#include <QMenu>
#include <QMouseEvent>

ChTypeButton::ChTypeButton(QWidget *parent)
    : QToolButton(parent)
{
}

void ChTypeButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QToolButton::mousePressEvent(event);
        return;
    }
    emit sig_buttonClick(true);
    if (!menu()) {
        QToolButton::mousePressEvent(event);
        return;
    }
    // Below the button, where a tool button's menu belongs; the menu moves
    // itself up where the screen ends.
    menu()->exec(mapToGlobal(QPoint(0, height())));
    // The menu took the release. Handing the press on now would let the
    // tool button's own popup open the menu a second time, and leave the
    // button drawn pressed with no release to come.
    setDown(false);
    event->accept();
}
