/*
 * Integer crossover box whose steps report a value clamped to its range, and which shows each
 * value followed by Hz.
 */
#include "InputSpinBox.h"

InputSpinBox::InputSpinBox(QWidget *parent)
    : CodeSpinBox(parent, 0)
{
    setSingleStep(1);
    setAlignment(Qt::AlignCenter);
}

void InputSpinBox::reportEdit(int code)
{
    emit editingFinished(code);
}

void InputSpinBox::stepBy(int steps)
{
    reportStepBounded(steps);
}

QString InputSpinBox::textFromValue(int value) const
{
    return QString::number(value) + QLatin1String("Hz");
}
