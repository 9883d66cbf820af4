#pragma once

#include "codeSpinBox.h"

#include <QSpinBox>

// Equaliser band frequency in Hz (also the number box of m_slider_control).
class frequency_spinbox_control : public CodeSpinBox<QSpinBox>
{
    Q_OBJECT

public:
    explicit frequency_spinbox_control(QWidget *parent = nullptr);

    // Last value committed by the owner's handler; the box never reads it.
    int m_lastValue = 0;

signals:
    void sig_clicked();
    void editingFinished(int val);

protected:
    void reportEdit(int code) override;
    void clicked() override;
    void stepBy(int steps) override;
};
