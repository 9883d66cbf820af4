#include "delay_DoubleSpinBox_control.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SamplesPerMs = 48;
constexpr double MetresPerMs = (331 + 15) / 1000.0;
constexpr double FeetPerMetre = 3.2808;
constexpr double InchesPerFoot = 12;

// The largest shown values, reached at code 960.
constexpr double MaxCm = 692;
constexpr double MaxMs = 20;
constexpr double MaxInch = 272;

// A length is shown to the nearest whole unit and typed lengths take the
// nearest sample: a sample is 0.72 cm or 0.28 inch, so what was typed in
// either unit shows again as typed.
double wholeUnits(double x)
{
    return std::round(x);
}

}

delay_DoubleSpinBox_control::delay_DoubleSpinBox_control(QWidget *parent)
    : CodeSpinBox(parent, ClickClearsSuffix | KeepsCommitKey)
{
    setValue(0);
}

void delay_DoubleSpinBox_control::reportEdit(double code)
{
    emit editingFinished(code);
}

void delay_DoubleSpinBox_control::clicked()
{
    emit sig_Clicked();
}

void delay_DoubleSpinBox_control::on_timer()
{
    emit sig_Clicked();
    CodeSpinBox::on_timer();
}

void delay_DoubleSpinBox_control::stepBy(int steps)
{
    reportStepWithin(steps, MinCode, MaxCode);
}

double delay_DoubleSpinBox_control::valueFromText(const QString &text) const
{
    const double x = locale().toDouble(text);
    double code;
    switch (m_unit) {
    case DelayUnitCm:
        code = std::round(std::min(x, MaxCm) * SamplesPerMs / MetresPerMs / 100);
        break;
    case DelayUnitMs:
        code = std::min(x, MaxMs) * SamplesPerMs;
        break;
    case DelayUnitInch:
        code = std::round(std::min(x, MaxInch) * SamplesPerMs / MetresPerMs / FeetPerMetre / InchesPerFoot);
        break;
    default:
        code = x;
        break;
    }
    // Round to the box's resolution first: 692 cm must give 960, not 960.0000001.
    code = std::round(code * 1000) / 1000;
    if (code > MaxCode || code < MinCode)
        return value();
    return code;
}

QString delay_DoubleSpinBox_control::textFromValue(double value) const
{
    const double ms = int(value) / SamplesPerMs;
    switch (m_unit) {
    case DelayUnitCm:
        return locale().toString(wholeUnits(ms * MetresPerMs * 100), 'f', 0);
    case DelayUnitMs:
        return locale().toString(ms, 'f', 3);
    case DelayUnitInch:
        return locale().toString(wholeUnits(MetresPerMs * ms * FeetPerMetre * InchesPerFoot), 'f', 0);
    default:
        return locale().toString(value, 'f', 0);
    }
}
