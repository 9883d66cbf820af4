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

void loadCrossover(CurveEq &curve, const output &record)
{
    curve.m_hpFreq = record.hFreq;
    curve.m_hpType = record.hFilter;
    curve.m_hpSlope = record.hLevel;
    curve.m_lpFreq = record.lFreq;
    curve.m_lpType = record.lFilter;
    curve.m_lpSlope = record.lLevel;
}

}
