#pragma once

class CurveEq;
struct EqBand;
struct output;

// A record's values copied into a channel's response curve (not recalculated).
namespace CurveRecords {

// Band `index` of the curve, from the band's bounded codes.
void loadBand(CurveEq &curve, int index, const EqBand &band);
// The curve's first `count` bands, from the bands' bounded codes.
void loadBands(CurveEq &curve, const EqBand *bands, int count);
// The curve's two crossover filters, from the record.
void loadCrossover(CurveEq &curve, const output &record);
// The curve's bands and crossover filters, from the record.
void loadOutput(CurveEq &curve, const output &record);

}
