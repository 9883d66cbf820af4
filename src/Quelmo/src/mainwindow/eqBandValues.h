#pragma once

#include "globaltables.h"

#include <QtGlobal>

class CurveEq;
struct EqBand;

// The device's ranges of an EQ band's codes. Records from the device may
// hold codes outside them (a Q code 0, a frequency 0); they are shown, drawn
// and compared bounded, and every edit stores and sends a bounded code.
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

// The record's code of the field, bounded.
int shown(Field field, const EqBand &band);
void store(Field field, EqBand &band, int code);
// Brings every code of the band into the ranges: a band an edit writes
// goes out as the controls show it.
void bound(EqBand &band);

// Copies the band's bounded codes into band `index` of the curve (not
// recalculated).
void loadIntoCurve(CurveEq &curve, int index, const EqBand &band);

}
