/*
 * Forwards commits and clicks as this box's own signals, and sends arrow and wheel steps through
 * the base's bounded step report.
 */
#include "frequency_spinbox_control.h"

frequency_spinbox_control::frequency_spinbox_control(QWidget *parent)
    : CodeSpinBox(parent, SelectOnFocusIn | EnabledClicksOnly)
{
}

void frequency_spinbox_control::reportEdit(int code)
{
    emit editingFinished(code);
}

void frequency_spinbox_control::clicked()
{
    emit sig_clicked();
}

void frequency_spinbox_control::stepBy(int steps)
{
    reportStepBounded(steps);
}
