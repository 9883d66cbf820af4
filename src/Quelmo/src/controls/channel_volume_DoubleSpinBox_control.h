#pragma once

#include "codeSpinBox.h"

#include <QDoubleSpinBox>

// Output channel volume. The value is the device code 0..600, shown as
// -60.0..0.0 dB; edits are proposed through editingFinished(code) and the
// owner sets the value it stored.
class channel_volume_DoubleSpinBox_control : public CodeSpinBox<QDoubleSpinBox>
{
    Q_OBJECT

public:
    explicit channel_volume_DoubleSpinBox_control(QWidget *parent = nullptr);

    static constexpr int MinCode = 0;
    static constexpr int MaxCode = 600;

    // Last value committed by the owner's handler; the box never reads it.
    double m_lastValue = 0;

signals:
    void editingFinished(double val);
    void sig_Clicked();

protected:
    void reportEdit(double code) override;
    void focusInEvent(QFocusEvent *event) override;
    void stepBy(int steps) override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
};
