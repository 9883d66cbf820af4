#include "curveeq.h"

#include "globaltables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double SampleRate = 96000;
// The device's constants: 2 pi as it rounds it, and 2 pi / 96000.
constexpr double TwoPi = 6.2831852;
constexpr double RadiansPerHz = 6.544985e-5;
constexpr double Ln2 = 0.69314718;

constexpr int MinFreq = 20;
constexpr int MaxFreq = 20000;

// 1000 x 2^((k - 136) / 24) Hz, to a tenth below 100 Hz and to whole Hz above,
// with the device's own values at 15 points.
constexpr std::array<double, CurveEq::PointCount> Grid = {
    20, 20.3, 20.9, 21.5, 22.1, 22.7, 23.4, 24.1, 24.8, 25.5, 26.3, 27,
    27.8, 28.7, 29.5, 30.4, 31.3, 32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3,
    39.4, 40.5, 41.7, 42.9, 44.2, 45.5, 46.8, 48.2, 49.6, 51.1, 52.6, 54.1,
    55.7, 57.3, 59, 60.7, 62.5, 64.3, 66.2, 68.2, 70.2, 72.2, 74.3, 76.5,
    78.7, 81.1, 83.4, 85.9, 88.4, 91, 93.6, 96.4, 99.2, 102, 105, 108,
    111, 115, 118, 121, 125, 129, 132, 136, 140, 144, 149, 153,
    158, 162, 167, 172, 179, 182, 187, 193, 198, 204, 210, 216,
    223, 229, 236, 243, 250, 257, 265, 273, 281, 289, 297, 306,
    315, 324, 334, 344, 354, 364, 375, 386, 397, 409, 420, 433,
    445, 459, 472, 486, 500, 515, 530, 545, 561, 578, 595, 612,
    630, 648, 667, 687, 707, 728, 749, 771, 794, 817, 841, 866,
    891, 917, 944, 972, 1000, 1030, 1060, 1090, 1123, 1155, 1190, 1224,
    1260, 1297, 1335, 1374, 1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731,
    1782, 1834, 1888, 1943, 2000, 2059, 2119, 2181, 2245, 2311, 2378, 2448,
    2520, 2594, 2670, 2748, 2828, 2911, 2997, 3084, 3175, 3268, 3364, 3462,
    3564, 3668, 3776, 3886, 4000, 4117, 4238, 4362, 4490, 4621, 4757, 4896,
    5000, 5187, 5339, 5496, 5657, 5823, 5993, 6169, 6350, 6536, 6727, 6924,
    7127, 7336, 7551, 7772, 8000, 8234, 8476, 8724, 8980, 9243, 9514, 9792,
    10079, 10374, 10679, 10992, 11314, 11645, 11987, 12338, 12699, 13071, 13454, 13849,
    14254, 14672, 15102, 15545, 16000, 16469, 16951, 17448, 17959, 18486, 19027, 19585,
    20000,
};

struct GridTrig
{
    // cos w - 1, taken from the half angle so that it keeps its precision
    // at low frequencies, where it is tiny.
    std::array<double, CurveEq::PointCount> cosMinusOne;
    std::array<double, CurveEq::PointCount> sinSquared;

    GridTrig()
    {
        for (int k = 0; k < CurveEq::PointCount; ++k) {
            const double w = Grid[k] * TwoPi / SampleRate;
            const double half = std::sin(w / 2);
            cosMinusOne[k] = -2 * half * half;
            sinSquared[k] = std::sin(w) * std::sin(w);
        }
    }
};

const GridTrig &gridTrig()
{
    static const GridTrig trig;
    return trig;
}

// A biquad divided by a0, in the form the response needs. At angle w the
// numerator is b1 + (b0 + b2) cos w + j (b0 - b2) sin w, written as
// (b0 + b1 + b2) + (b0 + b2)(cos w - 1) + j (b0 - b2) sin w; the denominator
// likewise. The sums at w = 0 come from the design in closed form: there the
// plain form loses the response of a high-pass below its corner (and of a
// low-pass at a low corner) to cancellation.
struct Section
{
    double bAtDc, bSum, bDiff;
    double aAtDc, aSum, aDiff;
};

// bAtDc and aAtDc are b0 + b1 + b2 and a0 + a1 + a2.
Section makeSection(double b0, double b2, double bAtDc, double a0, double a2, double aAtDc)
{
    if (a0 == 0) {
        aAtDc += 1e-10;
        a0 = 1e-10;
    }
    return {bAtDc / a0, (b0 + b2) / a0, (b0 - b2) / a0, aAtDc / a0, (a0 + a2) / a0, (a0 - a2) / a0};
}

// 4 sin^2(w0 / 2): 2 - 2 cos w0 without the cancellation.
double twoMinusTwoCos(double w0)
{
    const double half = std::sin(w0 / 2);
    return 4 * half * half;
}

// ln x of a positive normal x, to about 1e-14: x = 2^e z with z in
// [sqrt(1/2), sqrt(2)), ln z = 2 atanh s with s = (z - 1) / (z + 1), |s| <=
// 0.172, summed to the s^15 term. Branch-free and with no 64-bit integer
// operation beyond the vector instructions' own, so a loop of it over the
// grid runs on vector registers; the library's logarithm, called point by
// point, took most of a recalculation.
inline double naturalLog(double x)
{
    constexpr uint64_t SqrtHalfBits = 0x3fe6a09e667f3bcdULL;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // The top 12 bits of the offset are e in two's complement.
    const uint64_t top = (bits - SqrtHalfBits) >> 52;
    const uint64_t zBits = bits - (top << 52);
    double z;
    std::memcpy(&z, &zBits, sizeof z);
    // e + 2048 as a double: its bits under the exponent of 2^52.
    const uint64_t biasedBits = 0x4330000000000000ULL | ((top + 2048) & 0xfff);
    double biased;
    std::memcpy(&biased, &biasedBits, sizeof biased);
    const double e = biased - (4503599627370496.0 + 2048);
    const double s = (z - 1) / (z + 1);
    const double s2 = s * s;
    const double series = 1 + s2 * (1.0 / 3 + s2 * (1.0 / 5 + s2 * (1.0 / 7 + s2 * (1.0 / 9
                        + s2 * (1.0 / 11 + s2 * (1.0 / 13 + s2 * (1.0 / 15)))))));
    return e * 0.6931471805599453 + 2 * s * series;
}

// Positive, finite and not subnormal: the inputs naturalLog takes.
inline bool isNormalPositive(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits - 0x0010000000000000ULL < 0x7ff0000000000000ULL - 0x0010000000000000ULL;
}

// 10 log10 x = 10 / ln 10 * ln x.
constexpr double DecibelsPerNeper = 4.342944819032518;

// Grid points rounded up to a whole number of vector lanes; the spare point
// is computed and dropped.
constexpr int PaddedPoints = CurveEq::PointCount + 1;

// out[k] = response in dB of the cascade of sections at grid point k.
void evaluate(const Section *sections, int count, double *out)
{
    const GridTrig &trig = gridTrig();
    double ratio[PaddedPoints];
    ratio[CurveEq::PointCount] = 1;
    // A band's single section, in a loop of its own that runs on vector registers.
    if (count == 1) {
        const Section x = sections[0];
        for (int k = 0; k < CurveEq::PointCount; ++k) {
            const double cm1 = trig.cosMinusOne[k];
            const double s2 = trig.sinSquared[k];
            const double nr = x.bAtDc + x.bSum * cm1;
            const double dr = x.aAtDc + x.aSum * cm1;
            ratio[k] = (nr * nr + x.bDiff * x.bDiff * s2) / (dr * dr + x.aDiff * x.aDiff * s2);
        }
    }
    for (int k = 0; count > 1 && k < CurveEq::PointCount; ++k) {
        const double cm1 = trig.cosMinusOne[k];
        const double s2 = trig.sinSquared[k];
        double num = 1;
        double den = 1;
        for (int i = 0; i < count; ++i) {
            const Section &x = sections[i];
            const double nr = x.bAtDc + x.bSum * cm1;
            const double dr = x.aAtDc + x.aSum * cm1;
            num *= nr * nr + x.bDiff * x.bDiff * s2;
            den *= dr * dr + x.aDiff * x.aDiff * s2;
        }
        ratio[k] = num / den;
    }
    double db[PaddedPoints];
    for (int k = 0; k < PaddedPoints; ++k)
        db[k] = DecibelsPerNeper * naturalLog(ratio[k]);
    bool normal = true;
    for (int k = 0; k < CurveEq::PointCount; ++k) {
        out[k] = db[k];
        normal = normal && isNormalPositive(ratio[k]);
    }
    // A zero of the response on a grid point, or a ratio beyond the range
    // of doubles: the library's logarithm gives -inf, inf or NaN as due.
    if (!normal) {
        for (int k = 0; k < CurveEq::PointCount; ++k) {
            if (!isNormalPositive(ratio[k]))
                out[k] = DecibelsPerNeper * std::log(ratio[k]);
        }
    }
}

// Every flat curve shares these 241 zeros: ten channels of 33 curves each,
// most of them flat on a device as it comes, would otherwise hold 0.6 MB of
// them. A curve that is calculated detaches from them as its points are
// written.
const QVector<double> &flatPoints()
{
    static const QVector<double> zeros(CurveEq::PointCount, 0.0);
    return zeros;
}

void fillFlat(QVector<double> &curve)
{
    curve = flatPoints();
}

using Factors = std::array<double, 4>;

// Per slope, the factors 1 / (2 Q) of the sections; at the odd orders
// (slopes 0, 2, 4, 6) the first one belongs to the first-order section.
constexpr std::array<Factors, 8> LinkwitzRileyFactors = {{
    {1, 0, 0, 0},
    {1, 0, 0, 0},
    {1, 0.70422535211, 0, 0},
    {0.70422535211, 0.70422535211, 0, 0},
    {1, 0.62, 0.62, 0},
    {1, 0.5, 0.5, 0},
    {1, 0.453134315, 0.92592592593, 0.453134315},
    {0.92592592593, 0.373134315, 0.92592592593, 0.373134315},
}};

constexpr std::array<Factors, 8> ButterworthFactors = {{
    {1, 0, 0, 0},
    {0.70422535, 0, 0, 0},
    {1, 0.5, 0, 0},
    {0.92592593, 0.38167939, 0, 0},
    {1, 0.8064616129, 0.3086417953, 0},
    {0.96153846, 0.70422535211, 0.2590673575, 0},
    {1, 0.90909090909, 0.625, 0.2222222222},
    {0.98039216, 0.83333333, 0.55555556, 0.1953125},
}};

constexpr std::array<Factors, 8> BesselHighPassFactors = {{
    {1, 0, 0, 0},
    {0.70422535, 0, 0, 0},
    {0.756, 0.72463768, 0, 0},
    {0.96153846, 0.61728395, 0, 0},
    {0.6656, 0.8928571428, 0.54347826, 0},
    {0.980392156, 0.819672131, 0.490196, 0},
    {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
    {0.98039216, 0.89285714, 0.70422535, 0.40650406},
}};

// The Bessel high-pass corner is divided by these; slope 0 keeps it.
constexpr std::array<double, 8> BesselHighPassDivisors = {
    1, 1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442, 1.5554981442, 1.5554981442, 1.679120141,
};

// Bessel low-pass, slopes 1..7: per section the pair (c1, c0) of the analog
// section 1 / (c0 s^2 + c1 s + 1); c1 = 0 is no section. Divisor 1 keeps the corner.
struct BesselLowPass
{
    double divisor;
    std::array<std::array<double, 2>, 4> sections;
};

constexpr std::array<BesselLowPass, 8> BesselLowPassTable = {{
    {1, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
    {1.3616541287, {{{1, 0.3333333333}, {0, 0}, {0, 0}, {0, 0}}}},
    {1.75567236868, {{{0.5693712514, 0.154812441}, {0.430628846, 0}, {0, 0}, {0, 0}}}},
    {2.1139176749, {{{0.369, 0.087858766}, {0.6278294896, 0.109408}, {0, 0}, {0, 0}}}},
    {1, {{{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}, {0, 0}}}},
    {1, {{{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}, {0, 0}}}},
    {1, {{{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}}},
    {3.17961723751, {{{0.117235677, 0.02064747}, {0.226516664, 0.0259273886},
                      {0.3067559, 0.0294683265}, {0.3494916166, 0.031272257}}}},
}};

bool isOddOrder(int slope)
{
    return slope % 2 == 0;
}

const Factors &factorsFor(int type, int slope, bool highPass)
{
    if (type == LinkwitzRiley)
        return LinkwitzRileyFactors[slope];
    if (type == Butterworth)
        return ButterworthFactors[slope];
    // The Bessel low-pass uses its own sections except at slope 0, where all
    // families are the same first-order filter.
    return highPass ? BesselHighPassFactors[slope] : LinkwitzRileyFactors[0];
}

// A filter the inputs don't describe (corner at its end, slope off or no
// such slope or family) is 0 dB.
bool isOff(int freq, int type, int slope, int offFreq)
{
    return freq == offFreq || slope < 0 || slope >= SlopeOff || type < LinkwitzRiley || type > Butterworth;
}

}

CurveEq::CurveEq()
{
    std::copy(g_isoBandFreqs.begin(), g_isoBandFreqs.end(), m_freq.begin());
    m_q.fill(10);
    m_gain.fill(0);
    m_freqGrid = QVector<double>(Grid.begin(), Grid.end());
    m_plotKeys = m_freqGrid;
    m_total.fill(0.0, PointCount);
    fillFlat(m_hpCurve);
    fillFlat(m_lpCurve);
    for (QVector<double> &curve : m_bandCurves)
        fillFlat(curve);
    m_bandFlat.fill(true);
    Recalculate();
}

const std::array<double, CurveEq::PointCount> &CurveEq::grid()
{
    return Grid;
}

void CurveEq::Recalculate()
{
    // A drag changes one band per call: the total then follows by the
    // difference of the changed curves instead of a sum of all 33. Rounding
    // adds up over many differences, so a full sum is taken now and then,
    // and also when many curves changed, where one sum is cheaper.
    m_applyDeltas = m_totalValid && m_deltaUpdates < MaxDeltaUpdates;
    m_changedCurves = 0;
    HighPassFilter(m_hpFreq, m_hpType, m_hpSlope);
    LowPassFilter(m_lpFreq, m_lpType, m_lpSlope);
    for (int i = 0; i < Records::OutputBands; ++i) {
        // Bounded before the conversion: the codes come from device records.
        const int q = int(qBound<double>(g_qCodeMin, m_q[i], g_qCodeMax));
        PeakFilter(m_freq[i], m_gain[i], q, i);
    }
    if (!m_totalValid)
        CalculateTotal();
    m_applyDeltas = false;
}

void CurveEq::beginChange(const QVector<double> &curve, bool flat)
{
    if (m_applyDeltas && ++m_changedCurves > MaxDeltaCurves)
        m_applyDeltas = false;
    if (!m_applyDeltas) {
        m_totalValid = false;
        return;
    }
    ++m_deltaUpdates;
    if (flat)
        return;
    double *total = m_total.data();
    const double *in = curve.constData();
    for (int k = 0; k < PointCount; ++k)
        total[k] -= in[k];
}

void CurveEq::endChange(const QVector<double> &curve, bool flat)
{
    if (!m_applyDeltas || flat)
        return;
    double *total = m_total.data();
    const double *in = curve.constData();
    for (int k = 0; k < PointCount; ++k)
        total[k] += in[k];
}

bool CurveEq::beginFilterChange(FilterInputs &inputs, QVector<double> &curve, bool &flat, int freq, int type,
                                int slope, int offFreq)
{
    if (inputs.valid && inputs.freq == freq && inputs.type == type && inputs.slope == slope)
        return false;
    inputs = {freq, type, slope, true};

    beginChange(curve, flat);
    flat = isOff(freq, type, slope, offFreq);
    if (flat)
        fillFlat(curve);
    return !flat;
}

void CurveEq::PeakFilter(double freq, double gainDb, int qCode, int band)
{
    if (band < 0 || band >= Records::OutputBands)
        return;
    // A band at 0 Hz would make every point NaN.
    freq = qBound<double>(MinFreq, freq, MaxFreq);
    qCode = boundedQCode(qCode);
    BandInputs &cached = m_bandInputs[band];
    if (cached.valid && cached.freq == freq && cached.gain == gainDb && cached.q == qCode)
        return;
    cached = {freq, gainDb, qCode, true};

    QVector<double> &curve = m_bandCurves[band];
    beginChange(curve, m_bandFlat[band]);
    m_bandFlat[band] = gainDb == 0;
    if (m_bandFlat[band]) {
        fillFlat(curve);
        return;
    }
    const double w0 = freq * RadiansPerHz;
    const double a = std::pow(10.0, gainDb / 40);
    // The table runs the other way round here: a narrow band (Q code 4)
    // reads the smallest bandwidth.
    const double bw = 0.25 * qValueOfCode(299 - qCode);
    const double sinW0 = std::sin(w0);
    const double alpha = sinW0 * std::sinh(Ln2 * bw * w0 / sinW0);
    // b1 = a1 = -2 cos w0, so both sums at w = 0 are 2 - 2 cos w0.
    const double atDc = twoMinusTwoCos(w0);
    const Section section = makeSection(1 + alpha * a, 1 - alpha * a, atDc,
                                        1 + alpha / a, 1 - alpha / a, atDc);
    evaluate(&section, 1, curve.data());
    endChange(curve, false);
}

void CurveEq::HighPassFilter(int freq, int type, int slope)
{
    freq = qBound(MinFreq, freq, MaxFreq);
    if (!beginFilterChange(m_hpInputs, m_hpCurve, m_hpFlat, freq, type, slope, MinFreq))
        return;
    const double corner = type == Bessel ? freq / BesselHighPassDivisors[slope] : freq;
    const double w0 = corner * RadiansPerHz;
    const double c = std::cos(w0);
    const double twoMinusTwoC = twoMinusTwoCos(w0);
    const double s = std::sin(w0);
    const double k = std::tan(w0 / 2);
    const Factors &m = factorsFor(type, slope, true);

    std::array<Section, 4> sections;
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (m[i] == 0)
            continue;
        // b0 = 1, b1 = -1, b2 = 0, a1 = m1 K - 1, a2 = 0.
        if (i == 0 && isOddOrder(slope))
            sections[count++] = makeSection(1, 0, 0, 1 + m[0] * k, 0, 2 * m[0] * k);
        // b1 = -(1 + c), a1 = -2c.
        else
            sections[count++] = makeSection((1 + c) / 2, (1 + c) / 2, 0,
                                            1 + m[i] * s, 1 - m[i] * s, twoMinusTwoC);
    }
    evaluate(sections.data(), count, m_hpCurve.data());
    endChange(m_hpCurve, false);
}

void CurveEq::LowPassFilter(int freq, int type, int slope)
{
    // A low-pass at 0 Hz would be -inf everywhere.
    freq = qBound(MinFreq, freq, MaxFreq);
    if (!beginFilterChange(m_lpInputs, m_lpCurve, m_lpFlat, freq, type, slope, MaxFreq))
        return;
    std::array<Section, 4> sections;
    int count = 0;
    if (type == Bessel && slope >= Slope12) {
        const BesselLowPass &table = BesselLowPassTable[slope];
        const double k = std::tan(freq / table.divisor * RadiansPerHz / 2);
        const double k2 = k * k;
        for (const auto &pair : table.sections) {
            const double c1 = pair[0];
            const double c0 = pair[1];
            if (c1 == 0)
                continue;
            // b1 = 2 K^2, a1 = 2 K^2 - 2 c0.
            sections[count++] = makeSection(k2, k2, 4 * k2, c1 * k + k2 + c0, k2 - c1 * k + c0, 4 * k2);
        }
    } else {
        const double w0 = freq * RadiansPerHz;
        const double twoMinusTwoC = twoMinusTwoCos(w0);
        const double s = std::sin(w0);
        const double k = std::tan(w0 / 2);
        const Factors &m = factorsFor(type, slope, false);
        for (int i = 0; i < 4; ++i) {
            if (m[i] == 0)
                continue;
            // b0 = b1 = K, b2 = 0, a1 = K - m1, a2 = 0.
            if (i == 0 && isOddOrder(slope))
                sections[count++] = makeSection(k, 0, 2 * k, m[0] + k, 0, 2 * k);
            // b0 = b2 = (1 - c) / 2, b1 = 1 - c, a1 = -2c.
            else
                sections[count++] = makeSection(twoMinusTwoC / 4, twoMinusTwoC / 4, twoMinusTwoC,
                                                1 + m[i] * s, 1 - m[i] * s, twoMinusTwoC);
        }
    }
    evaluate(sections.data(), count, m_lpCurve.data());
    endChange(m_lpCurve, false);
}

void CurveEq::CalculateTotal()
{
    double *total = m_total.data();
    std::fill(total, total + PointCount, 0.0);
    auto add = [total](const QVector<double> &curve) {
        const double *in = curve.constData();
        for (int k = 0; k < PointCount; ++k)
            total[k] += in[k];
    };
    for (int i = 0; i < Records::OutputBands; ++i) {
        if (!m_bandFlat[i])
            add(m_bandCurves[i]);
    }
    if (!m_hpFlat)
        add(m_hpCurve);
    if (!m_lpFlat)
        add(m_lpCurve);
    m_totalValid = true;
    m_deltaUpdates = 0;
}
