#pragma once

#include "codeSpinBox.h"

#include <QDoubleSpinBox>

// Equaliser band Q. The value is the device Q code 4..295, shown as its Q
// from the Q table; Q falls as the code rises.
class qvalue_doubleSpinBox_control : public CodeSpinBox<QDoubleSpinBox>
{
    Q_OBJECT

public:
    explicit qvalue_doubleSpinBox_control(QWidget *parent = nullptr);

    // Last value committed by the owner's handler; the box never reads it.
    double m_lastValue = 0;

signals:
    void sig_clicked();
    void editingFinished(double val);

protected:
    void reportEdit(double code) override;
    void clicked() override;
    void wheelEvent(QWheelEvent *event) override;
    void stepBy(int steps) override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
};
