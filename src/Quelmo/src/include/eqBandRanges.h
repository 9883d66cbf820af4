#pragma once

#include "globaltables.h"

#include <QtGlobal>

// The device's ranges of an EQ band's codes, shared by the boxes that show
// them and the edit layer that stores them. Records from the device may hold
// codes outside them (a Q code 0, a frequency 0); they are shown, drawn and
// compared bounded, and every edit stores and sends a bounded code.
namespace EqBandValues {

constexpr int FreqMin = 20;
constexpr int FreqMax = 20000;
constexpr int QMin = g_qCodeMin;
constexpr int QMax = g_qCodeMax;
constexpr int GainMin = 400;
constexpr int GainMax = 800;
constexpr int GainZero = 600;
// The Q code of a graphic-mode or reset band.
constexpr int QDefault = 14;

enum Field { Frequency, Q, Gain };

inline int minimum(Field field)
{
    return field == Frequency ? FreqMin : field == Q ? QMin : GainMin;
}

inline int maximum(Field field)
{
    return field == Frequency ? FreqMax : field == Q ? QMax : GainMax;
}

inline int bounded(Field field, int code)
{
    return qBound(minimum(field), code, maximum(field));
}

inline double gainDb(int code)
{
    return (code - GainZero) / 10.0;
}

}
