/*
 * Event tests: Return and keypad Enter both count as a commit, and only a left-button press counts
 * as a press.
 */
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

// Event tests shared by the device-code spin boxes.
namespace SpinBoxEvents {

inline bool isCommitKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

inline bool isLeftPress(const QEvent *event)
{
    return event->type() == QEvent::MouseButtonPress
        && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}

}
