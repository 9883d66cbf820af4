/*
 * Shows the volume code as dB and takes arrow steps itself, reporting each step that stays within
 * 0..120.
 */
#include "main_channel_volume_DoubleSpinBox_control.h"

main_channel_volume_DoubleSpinBox_control::main_channel_volume_DoubleSpinBox_control(QWidget *parent)
    : CodeSpinBox(parent, 0)
{
    setSingleStep(0.1);
    setDecimals(1);
}

void main_channel_volume_DoubleSpinBox_control::reportEdit(double code)
{
    emit editingFinished(code);
}

void main_channel_volume_DoubleSpinBox_control::stepBy(int steps)
{
    const double code = value() + steps * singleStep();
    // A step past either end is dropped rather than clamped, and reports nothing.
    if (code >= MinCode && code <= MaxCode) {
        setValue(code);
        emit editingFinished(value());
    }
}

double main_channel_volume_DoubleSpinBox_control::valueFromText(const QString &text) const
{
    // The inverse of textFromValue: a typed -20 gives (-20 + 60) * 2 = 80; anything below -60 is
    // held at 0.
    const double code = (locale().toDouble(text) + 60) * 2;
    return code < 0 ? 0 : code;
}

QString main_channel_volume_DoubleSpinBox_control::textFromValue(double value) const
{
    return locale().toString(value * 0.5 - 60, 'f', 1) + QLatin1String("dB");
}
