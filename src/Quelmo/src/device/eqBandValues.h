#pragma once

#include "eqBandRanges.h"

struct EqBand;

// An EQ band's codes as the record holds them, read and stored bounded.
namespace EqBandValues {

// The record's code of the field, bounded.
int shown(Field field, const EqBand &band);
void store(Field field, EqBand &band, int code);
// Brings every code of the band into the ranges: a band an edit writes
// goes out as the controls show it.
void bound(EqBand &band);

}
