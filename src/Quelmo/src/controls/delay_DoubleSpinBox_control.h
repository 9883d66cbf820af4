#pragma once

#include "codeSpinBox.h"

#include <QDoubleSpinBox>

// Display unit of the delay boxes.
enum DelayUnit : int {
    DelayUnitCm = 0,
    DelayUnitMs = 1,
    DelayUnitInch = 2,
};

// Channel delay. The value is the device code 0..960, samples at 48 kHz,
// shown in the unit of m_unit.
class delay_DoubleSpinBox_control : public CodeSpinBox<QDoubleSpinBox>
{
    Q_OBJECT

public:
    explicit delay_DoubleSpinBox_control(QWidget *parent = nullptr);

    static constexpr int MinCode = 0;
    static constexpr int MaxCode = 960;

    // A DelayUnit. Owners set it directly, then call setValue(value()) to redraw.
    int m_unit = DelayUnitMs;

    // Last value committed by the owner's handler; the box never reads it.
    double m_lastValue = 0;

signals:
    void editingFinished(double val);
    void sig_Clicked();

protected:
    void reportEdit(double code) override;
    void clicked() override;
    void on_timer() override;
    void stepBy(int steps) override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
};
