/*
 * Copies a device record's values into a channel's CurveEq without recalculating it; callers
 * recalculate. Band frequency and Q go through EqBandValues::shown, gain through shown and then
 * gainDb. Crossover codes are copied as they stand, and loadBands and loadCrossover each increase
 * m_recordLoads once.
 */
#include "curveRecords.h"

#include "curveeq.h"
#include "deviceRecords.h"
#include "eqBandValues.h"

namespace CurveRecords {

void loadBand(CurveEq &curve, int index, const EqBand &band)
{
    using namespace EqBandValues;
    curve.m_freq[index] = shown(Frequency, band);
    curve.m_q[index] = shown(Q, band);
    curve.m_gain[index] = gainDb(shown(Gain, band));
}

void loadBands(CurveEq &curve, const EqBand *bands, int count)
{
    for (int k = 0; k < count; ++k)
        loadBand(curve, k, bands[k]);
    ++curve.m_recordLoads;
}

void loadCrossover(CurveEq &curve, const output &record)
{
    ++curve.m_recordLoads;
    curve.m_hpFreq = record.hFreq;
    curve.m_hpType = record.hFilter;
    curve.m_hpSlope = record.hLevel;
    curve.m_lpFreq = record.lFreq;
    curve.m_lpType = record.lFilter;
    curve.m_lpSlope = record.lLevel;
}

void loadOutput(CurveEq &curve, const output &record)
{
    // loadBand is called directly rather than loadBands, so a full output load increases
    // m_recordLoads once, in loadCrossover.
    for (int k = 0; k < Records::OutputBands; ++k)
        loadBand(curve, k, record.EQ[k]);
    loadCrossover(curve, record);
}

}
