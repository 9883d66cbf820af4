#pragma once

#include <QObject>

class QWidget;

// Keeps every top-level window inside the available area of its screen
// when it is shown: too large windows are shrunk, off-screen ones moved in.
class ScreenConstrainFilter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override;

    static void constrain(QWidget *window);
};
