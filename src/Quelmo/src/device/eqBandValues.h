#pragma once

#include "eqBandRanges.h"

class CurveEq;
struct EqBand;

// An EQ band's codes as the record holds them, read and stored bounded.
namespace EqBandValues {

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
