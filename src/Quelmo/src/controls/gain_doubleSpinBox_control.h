#pragma once

#include "codeSpinBox.h"
#include "eqBandRanges.h"

#include <QDoubleSpinBox>

// Equaliser band gain. The value is the device code 400..800, shown as
// -20.0..+20.0 dB in 0.1 dB steps.
class gain_doubleSpinBox_control : public CodeSpinBox<QDoubleSpinBox>
{
    Q_OBJECT

public:
    explicit gain_doubleSpinBox_control(QWidget *parent = nullptr);

    static constexpr int MinCode = EqBandValues::GainMin;
    static constexpr int MaxCode = EqBandValues::GainMax;

    // The gain in dB of the current code.
    double getGain() const;

    // Last value committed by the owner's handler; the box never reads it.
    double m_lastValue = 0;

signals:
    void sig_clicked();
    void editingFinished(double val);

protected:
    void reportEdit(double code) override;
    void clicked() override;
    void stepBy(int steps) override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
};
