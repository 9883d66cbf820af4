#pragma once

#include "codeSpinBox.h"

#include <QDoubleSpinBox>

// Main volume. The value is the device code 0..120, shown as -60.0..0.0 dB
// in 0.5 dB steps. Unlike the other boxes it takes a step itself before
// reporting it, so the title bar's slider can follow the box.
class main_channel_volume_DoubleSpinBox_control : public CodeSpinBox<QDoubleSpinBox>
{
    Q_OBJECT

public:
    explicit main_channel_volume_DoubleSpinBox_control(QWidget *parent = nullptr);

    static constexpr int MinCode = 0;
    static constexpr int MaxCode = 120;

signals:
    void editingFinished(double val);

protected:
    void reportEdit(double code) override;
    void stepBy(int steps) override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;
};
