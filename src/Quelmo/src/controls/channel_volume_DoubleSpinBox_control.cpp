/*
 * Volume box that works on the device code: typed decibels become codes, codes are shown in dB,
 * and a step reports only while it stays within 0..600.
 */
#include "channel_volume_DoubleSpinBox_control.h"

channel_volume_DoubleSpinBox_control::channel_volume_DoubleSpinBox_control(QWidget *parent)
    : CodeSpinBox(parent, SelectOnFocusIn | SelectAtPress)
{
    setSingleStep(0.1);
    setDecimals(1);
}

void channel_volume_DoubleSpinBox_control::reportEdit(double code)
{
    emit editingFinished(code);
}

void channel_volume_DoubleSpinBox_control::focusInEvent(QFocusEvent *event)
{
    emit sig_Clicked();
    CodeSpinBox::focusInEvent(event);
}

void channel_volume_DoubleSpinBox_control::stepBy(int steps)
{
    reportStepWithin(steps, MinCode, MaxCode);
}

double channel_volume_DoubleSpinBox_control::valueFromText(const QString &text) const
{
    // A typed -12.5 gives (-12.5 + 60) * 10 = 475; anything below -60 would be negative and is
    // held at 0.
    const double code = (locale().toDouble(text) + 60) * 10;
    return code < 0 ? 0 : code;
}

QString channel_volume_DoubleSpinBox_control::textFromValue(double value) const
{
    // Code 475 shows as 475 / 10 - 60 = -12.5dB.
    return locale().toString(value / 10 - 60, 'f', 1) + QLatin1String("dB");
}
