#pragma once

// What the areas share when they build their part of the window's form.

#include <QFont>
#include <QString>
#include <QWidget>

namespace FormParts {

// A widget under its object name, which the style sheet, the window's index
// and the other windows find it by.
template <typename T>
T *named(QWidget *parent, const char *name)
{
    T *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QFont pointFont(const QWidget *w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    return f;
}

}
