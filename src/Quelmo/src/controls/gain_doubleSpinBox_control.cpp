#include "gain_doubleSpinBox_control.h"

gain_doubleSpinBox_control::gain_doubleSpinBox_control(QWidget *parent)
    : CodeSpinBox(parent, SelectOnFocusIn | EnabledClicksOnly | ClickClearsSuffix)
{
    setSingleStep(0.1);
    setDecimals(1);
}

double gain_doubleSpinBox_control::getGain() const
{
    return (value() - 600) / 10;
}

void gain_doubleSpinBox_control::reportEdit(double code)
{
    emit editingFinished(code);
}

void gain_doubleSpinBox_control::clicked()
{
    emit sig_clicked();
}

void gain_doubleSpinBox_control::stepBy(int steps)
{
    reportStepWithin(steps, MinCode, MaxCode);
}

double gain_doubleSpinBox_control::valueFromText(const QString &text) const
{
    // The owners' range is wider than the device's so that typed dB values
    // pass the number check; the code itself must stay within the device range.
    return qBound<double>(MinCode, locale().toDouble(text) * 10 + 600, MaxCode);
}

QString gain_doubleSpinBox_control::textFromValue(double value) const
{
    return locale().toString((value - 600) / 10, 'f', 1);
}
