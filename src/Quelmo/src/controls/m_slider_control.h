#pragma once

#include <QWidget>

#include "ui_m_slider_control.h"

// A slider coupled with a number box, 0..100. Either one moving emits
// ValueChange once.
class m_slider_control : public QWidget
{
    Q_OBJECT

public:
    explicit m_slider_control(QWidget *parent = nullptr);

    int getValue() const;
    void setValue(int value);
    // A level the device could not be read for: no position, no number.
    void showUnknown(bool unknown);

signals:
    void ValueChange(int val);

private:
    void couple(int value);

    Ui::m_slider_control m_ui;
};
