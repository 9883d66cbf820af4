#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

// A value box that commits with Return hands the focus to its window, so
// that the window's keys (the mute keys) work again. The window still takes
// the keyboard moves that start from that box (Tab to the next box, the
// arrows through a grid of boxes) until the focus moves on.
namespace FocusRelease {

inline constexpr char Property[] = "focusReleasedBy";

inline void record(QWidget *window, QObject *box)
{
    window->setProperty(Property, QVariant::fromValue(QPointer<QObject>(box)));
}

// Null once the box is gone, or when no box handed the focus over.
inline QObject *releasedBy(const QWidget *window)
{
    return window->property(Property).value<QPointer<QObject>>();
}

inline void forget(QWidget *window)
{
    window->setProperty(Property, QVariant());
}

}
