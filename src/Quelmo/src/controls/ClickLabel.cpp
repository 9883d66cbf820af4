/*
 * Emits sig_clicked(true) on a left press, then lets QLabel handle the press as usual.
 */
#include "ClickLabel.h"

#include <QMouseEvent>

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_clicked(true);
    QLabel::mousePressEvent(event);
}
