/*
 * Checks CurveEq's dB curves on its 241-point frequency grid against an independent reference that
 * rebuilds each filter and band as biquad sections and evaluates them in long double.
 * filterSections and peakSection design sections from the tables below and the shared Q table,
 * responseDb sums each section's magnitude in dB at a frequency, and maxDifference reports the
 * worst gap over the grid. The tests set CurveEq's input members directly, call Recalculate, and
 * read the band, high-pass, low-pass and total curves. randomise and copyInputs supply random
 * inputs and fresh copies, so an object recalculated many times can be compared with one built
 * from scratch.
 */
#include "curveeq.h"
#include "globaltables.h"

#include "warningguard.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <complex>
#include <vector>

namespace {

// An independent reference: the same sections, designed from the tables of
// the filter definitions and evaluated directly as complex transfer functions
// H(z) at z = e^jw, in extended precision so that its own rounding stays far
// below the tolerance even hundreds of dB down a filter's slope.
using Real = long double;

// One section H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2); first-order sections set
// b2 and a2 to zero, and nothing is normalised because responseDb divides the polynomials
// directly.
struct Biquad
{
    Real b0, b1, b2, a0, a1, a2;
};

constexpr Real RadPerHz = 6.544985e-5L;

// A cascade's response is the product of its sections, which in dB is their sum; an empty list
// gives 0 dB everywhere, which is how an off filter is checked.
double responseDb(const std::vector<Biquad> &sections, double f)
{
    const std::complex<Real> zInv = std::polar(Real(1), -Real(f) * 6.2831852L / 96000);
    Real db = 0;
    for (const Biquad &s : sections) {
        const std::complex<Real> h = (s.b0 + s.b1 * zInv + s.b2 * zInv * zInv)
                                   / (s.a0 + s.a1 * zInv + s.a2 * zInv * zInv);
        db += 20 * std::log10(std::abs(h));
    }
    return double(db);
}

// With A = 10^(gain/40) the section peaks at 20·log10(A²) = gain dB at w0; at gain 0, A is 1,
// numerator equals denominator and the band is flat. The Q table is read from its end, so q = 4
// reads entry 291 and q = 295 reads entry 0, which keeps the index in range only for q in 4..295.
Biquad peakSection(double f, double gain, int q)
{
    const Real w0 = f * RadPerHz;
    const Real a = std::pow(Real(10), Real(gain) / 40);
    const Real bw = 0.25L * g_qValueTable[295 - q];
    const Real alpha = std::sin(w0) * std::sinh(0.69314718L * bw * w0 / std::sin(w0));
    return {1 + alpha * a, -2 * std::cos(w0), 1 - alpha * a, 1 + alpha / a, -2 * std::cos(w0), 1 - alpha / a};
}

// Damping factors per section of the generic high- and low-pass designs, indexed by column (chosen
// from the type in filterSections) and slope 0..7. Each nonzero entry adds one section and zeros
// are skipped; column 0 at slope 2 reads {1, 0.704…}, which gives a first-order section followed
// by one second-order section.
const double factors[3][8][4] = {
    {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0.70422535211, 0, 0}, {0.70422535211, 0.70422535211, 0, 0},
     {1, 0.62, 0.62, 0}, {1, 0.5, 0.5, 0}, {1, 0.453134315, 0.92592592593, 0.453134315},
     {0.92592592593, 0.373134315, 0.92592592593, 0.373134315}},
    {{1, 0, 0, 0}, {0.70422535, 0, 0, 0}, {0.756, 0.72463768, 0, 0}, {0.96153846, 0.61728395, 0, 0},
     {0.6656, 0.8928571428, 0.54347826, 0}, {0.980392156, 0.819672131, 0.490196, 0},
     {0.5937, 0.943396226415, 0.757575757576, 0.4424778761}, {0.98039216, 0.89285714, 0.70422535, 0.40650406}},
    {{1, 0, 0, 0}, {0.70422535, 0, 0, 0}, {1, 0.5, 0, 0}, {0.92592593, 0.38167939, 0, 0},
     {1, 0.8064616129, 0.3086417953, 0}, {0.96153846, 0.70422535211, 0.2590673575, 0},
     {1, 0.90909090909, 0.625, 0.2222222222}, {0.98039216, 0.83333333, 0.55555556, 0.1953125}},
};
// A type 1 high-pass divides its corner by the entry for its slope before the sections are
// designed.
const double besselHpDivisor[8] = {1, 1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442,
                                   1.5554981442, 1.5554981442, 1.679120141};
// A type 1 low-pass at slopes 1 to 7 divides its corner by these; besselLp holds the (c1, c0) pair
// of each of its second-order sections, a pair with c1 of 0 adds nothing, and row 0 stays empty
// because slope 0 takes the generic path.
const double besselLpDivisor[8] = {1, 1.3616541287, 1.75567236868, 2.1139176749, 1, 1, 1, 3.17961723751};
const double besselLp[8][4][2] = {
    {},
    {{1, 0.3333333333}},
    {{0.5693712514, 0.154812441}, {0.430628846, 0}},
    {{0.369, 0.087858766}, {0.6278294896, 0.109408}},
    {{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}},
    {{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}},
    {{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}},
    {{0.117235677, 0.02064747}, {0.226516664, 0.0259273886}, {0.3067559, 0.0294683265},
     {0.3494916166, 0.031272257}},
};

// Slopes of 8 or more, or a corner at the filter's own end of the range (20 Hz for high-pass,
// 20000 Hz for low-pass), give no sections and so a flat reference.
std::vector<Biquad> filterSections(bool highPass, int freq, int type, int slope)
{
    std::vector<Biquad> sections;
    if (slope >= 8 || freq == (highPass ? 20 : 20000))
        return sections;
    // Bilinear design with k = tan(w/2): each section's numerator is k²(1 + 2z^-1 + z^-2), and its
    // denominator is built from c1 and c0.
    if (!highPass && type == 1 && slope >= 1) {
        const Real k = std::tan(freq / Real(besselLpDivisor[slope]) * RadPerHz / 2);
        for (const auto &pair : besselLp[slope]) {
            const Real c1 = pair[0], c0 = pair[1];
            if (c1 != 0)
                sections.push_back({k * k, 2 * k * k, k * k, c1 * k + k * k + c0, 2 * k * k - 2 * c0,
                                    k * k - c1 * k + c0});
        }
        return sections;
    }
    // Types 0 and 2 have their own columns; type 1 uses column 1 for high-pass and column 0 for
    // low-pass, which reaches this point only at slope 0 and then reads row 0.
    const int column = type == 0 ? 0 : type == 2 ? 2 : (highPass ? 1 : 0);
    const double *m = factors[column][highPass || type != 1 ? slope : 0];
    const Real corner = highPass && type == 1 ? freq / Real(besselHpDivisor[slope]) : freq;
    const Real w0 = corner * RadPerHz;
    const Real c = std::cos(w0), s = std::sin(w0), k = std::tan(w0 / 2);
    const Real mi[4] = {m[0], m[1], m[2], m[3]};
    for (int i = 0; i < 4; ++i) {
        if (m[i] == 0)
            continue;
        // Even slopes begin with a first-order section that uses m[0], while odd slopes use only
        // second-order sections; slope 0 is therefore one first-order section and slope 1 a single
        // second-order one.
        const bool firstOrder = i == 0 && slope % 2 == 0;
        if (highPass && firstOrder)
            sections.push_back({1, -1, 0, 1 + mi[0] * k, mi[0] * k - 1, 0});
        else if (highPass)
            sections.push_back({(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + mi[i] * s, -2 * c, 1 - mi[i] * s});
        else if (firstOrder)
            sections.push_back({k, k, 0, mi[0] + k, k - mi[0], 0});
        else
            sections.push_back({(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + mi[i] * s, -2 * c, 1 - mi[i] * s});
    }
    return sections;
}

double maxDifference(const QVector<double> &a, const QVector<double> &b)
{
    double worst = 0;
    for (int k = 0; k < CurveEq::PointCount; ++k)
        worst = std::max(worst, std::abs(a[k] - b[k]));
    return worst;
}

// Compares against the reference evaluated at each of the grid's frequencies.
double maxDifference(const QVector<double> &curve, const std::vector<Biquad> &sections)
{
    double worst = 0;
    for (int k = 0; k < CurveEq::PointCount; ++k)
        worst = std::max(worst, std::abs(curve[k] - responseDb(sections, CurveEq::grid()[k])));
    return worst;
}

// Draws inputs across the device range: frequencies 20..20000 Hz (the upper bound of bounded is
// exclusive), gains -20.0..+20.0 dB in 0.1 dB steps, Q 4..295, types 0..2 and slopes 0..8, where 8
// turns a filter off.
void randomise(CurveEq &curve, QRandomGenerator &random)
{
    for (int i = 0; i < Records::OutputBands; ++i) {
        curve.m_freq[i] = random.bounded(20, 20001);
        curve.m_gain[i] = (random.bounded(401) - 200) / 10.0;
        curve.m_q[i] = random.bounded(4, 296);
    }
    curve.m_hpFreq = random.bounded(20, 20001);
    curve.m_hpType = random.bounded(3);
    curve.m_hpSlope = random.bounded(9);
    curve.m_lpFreq = random.bounded(20, 20001);
    curve.m_lpType = random.bounded(3);
    curve.m_lpSlope = random.bounded(9);
}

// Copies only the inputs, so the target's curves come from its own Recalculate and not from the
// source's cached results.
void copyInputs(const CurveEq &from, CurveEq &to)
{
    to.m_freq = from.m_freq;
    to.m_q = from.m_q;
    to.m_gain = from.m_gain;
    to.m_hpFreq = from.m_hpFreq;
    to.m_hpType = from.m_hpType;
    to.m_hpSlope = from.m_hpSlope;
    to.m_lpFreq = from.m_lpFreq;
    to.m_lpType = from.m_lpType;
    to.m_lpSlope = from.m_lpSlope;
}

}

class TestCurveEq : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    // Grid point k lies on 1000·2^((k-136)/24) Hz, rounded to 0.1 Hz below 100 Hz and to whole Hz
    // above, except at the listed points. For example, k = 136 gives 1000, k = 112 gives 500 and k
    // = 40 gives 62.5, while k = 0 computes to about 19.7 but the exception makes it 20.
    void gridFromRule()
    {
        const QMap<int, double> exceptions = {
            {0, 20}, {72, 158}, {76, 179}, {99, 344}, {105, 409}, {137, 1030}, {138, 1060}, {139, 1090},
            {140, 1123}, {142, 1190}, {182, 3776}, {192, 5000}, {217, 10374}, {222, 11987}, {240, 20000},
        };
        CurveEq curve;
        for (int k = 0; k < CurveEq::PointCount; ++k) {
            const double exact = 1000 * std::pow(2.0, (k - 136) / 24.0);
            const double rounded = exact < 100 ? std::floor(exact * 10 + 0.5) / 10 : std::floor(exact + 0.5);
            const double expected = exceptions.value(k, rounded);
            QCOMPARE(CurveEq::grid()[k], expected);
            QCOMPARE(curve.m_freqGrid[k], expected);
            QCOMPARE(curve.m_plotKeys[k], expected);
        }
        QCOMPARE(curve.m_freqGrid.size(), 241);
    }

    void freshObjectIsFlat()
    {
        // The defaults put the high-pass at 20 Hz and the low-pass at 20000 Hz, the ends where
        // each is off, so every curve starts flat.
        CurveEq curve;
        QCOMPARE(curve.m_total, QVector<double>(241, 0.0));
        QCOMPARE(curve.m_freq[17], 1000.0);
        QCOMPARE(curve.m_q[0], 10.0);
        QCOMPARE(curve.m_hpFreq, 20);
        QCOMPARE(curve.m_lpFreq, 20000);
        QCOMPARE(curve.m_hpSlope, int(Slope30));
        QCOMPARE(curve.m_lpType, int(Bessel));
        const QVector<double> flat(241, 0.0);
        QCOMPARE(curve.m_hpCurve, flat);
        QCOMPARE(curve.m_lpCurve, flat);
        for (const QVector<double> &band : curve.m_bandCurves)
            QCOMPARE(band, flat);
    }

    // A curve that turns flat again holds its 241 zeros, and the total
    // leaves it out as it leaves out the others.
    void curvesTurnedFlatKeepTheirPoints()
    {
        // Each curve is later made flat a different way: band 5 by zero gain, the high-pass by
        // SlopeOff, and the low-pass by moving its corner to 20000 Hz.
        CurveEq curve;
        curve.m_gain[5] = 6;
        curve.m_hpFreq = 200;
        curve.m_hpSlope = Slope24;
        curve.m_lpFreq = 5000;
        curve.m_lpSlope = Slope12;
        curve.Recalculate();
        QVERIFY(curve.m_bandCurves[5][136] > 0);
        QVERIFY(curve.m_hpCurve[0] < -10);
        QVERIFY(curve.m_lpCurve[240] < -10);

        curve.m_gain[5] = 0;
        curve.m_hpSlope = SlopeOff;
        curve.m_lpFreq = 20000;
        curve.Recalculate();
        const QVector<double> flat(241, 0.0);
        QCOMPARE(curve.m_bandCurves[5], flat);
        QCOMPARE(curve.m_hpCurve, flat);
        QCOMPARE(curve.m_lpCurve, flat);
        // The total needs only to match within 1e-9, because it is kept up to date by differences.
        QVERIFY(maxDifference(curve.m_total, flat) < 1e-9);
    }

    // 2 × 5 × 3 × 9 = 270 rows; 21 and 19999 Hz sit just inside the ends, where the filters are
    // still on, and slope 8 is off.
    void filtersMatchReference_data()
    {
        QTest::addColumn<bool>("highPass");
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("slope");
        for (bool highPass : {true, false})
            for (int freq : {21, 100, 1000, 12000, 19999})
                for (int type = 0; type < 3; ++type)
                    for (int slope = 0; slope < 9; ++slope)
                        QTest::addRow("%s %d Hz type %d slope %d", highPass ? "HP" : "LP", freq, type, slope)
                            << highPass << freq << type << slope;
    }

    void filtersMatchReference()
    {
        QFETCH(bool, highPass);
        QFETCH(int, freq);
        QFETCH(int, type);
        QFETCH(int, slope);
        CurveEq curve;
        if (highPass) {
            curve.m_hpFreq = freq;
            curve.m_hpType = type;
            curve.m_hpSlope = slope;
        } else {
            curve.m_lpFreq = freq;
            curve.m_lpType = type;
            curve.m_lpSlope = slope;
        }
        curve.Recalculate();
        const auto sections = filterSections(highPass, freq, type, slope);
        // Every slope except 8 must yield at least one section, so only the off case compares
        // against a flat reference.
        QVERIFY(slope == 8 || !sections.empty());
        const double error = maxDifference(highPass ? curve.m_hpCurve : curve.m_lpCurve, sections);
        QVERIFY2(error < 1e-9, qPrintable(QString::number(error)));
        // The other filter stays at its default end and every band is flat, so the total must
        // equal this filter's curve exactly.
        QCOMPARE(curve.m_total, highPass ? curve.m_hpCurve : curve.m_lpCurve);
    }

    void randomCurvesMatchReference()
    {
        // A fixed seed makes every run draw the same 20 sets of inputs.
        QRandomGenerator random(20261216);
        for (int round = 0; round < 20; ++round) {
            CurveEq curve;
            randomise(curve, random);
            curve.Recalculate();
            std::vector<Biquad> all = filterSections(true, curve.m_hpFreq, curve.m_hpType, curve.m_hpSlope);
            const auto lp = filterSections(false, curve.m_lpFreq, curve.m_lpType, curve.m_lpSlope);
            all.insert(all.end(), lp.begin(), lp.end());
            for (int i = 0; i < Records::OutputBands; ++i) {
                // Q is cast to int because the reference indexes the Q table with it; randomise
                // draws only whole values.
                const Biquad band = peakSection(curve.m_freq[i], curve.m_gain[i], int(curve.m_q[i]));
                const double error = maxDifference(curve.m_bandCurves[i], {band});
                QVERIFY2(error < 1e-9, qPrintable(QString("band %1: %2").arg(i).arg(error)));
                all.push_back(band);
            }
            // The total must match the single cascade of both filters and all bands.
            const double error = maxDifference(curve.m_total, all);
            QVERIFY2(error < 1e-9, qPrintable(QString("round %1: %2").arg(round).arg(error)));
        }
    }

    void analyticAnchors()
    {
        CurveEq curve;
        // First-order filters lose 3.0103 dB at their corner (1000 Hz is grid point 136).
        curve.m_hpFreq = 1000;
        curve.m_hpSlope = Slope6;
        curve.m_lpFreq = 1000;
        curve.m_lpSlope = Slope6;
        curve.m_freq[5] = 1000;
        curve.m_gain[5] = 6;
        curve.Recalculate();
        QVERIFY(std::abs(curve.m_hpCurve[136] + 3.0103) < 1e-4);
        QVERIFY(std::abs(curve.m_lpCurve[136] + 3.0103) < 1e-4);
        // A peaking band reaches its gain at its own frequency, and nowhere more.
        QVERIFY(std::abs(curve.m_bandCurves[5][136] - 6) < 1e-6);
        const QVector<double> &band = curve.m_bandCurves[5];
        QCOMPARE(int(std::max_element(band.begin(), band.end()) - band.begin()), 136);

        // Bands of +G and -G at the same frequency and Q cancel.
        CurveEq cancel;
        cancel.m_freq[3] = cancel.m_freq[20] = 3150;
        cancel.m_q[3] = cancel.m_q[20] = 200;
        // Swapping A for 1/A swaps the section's numerator and denominator, so the two sections
        // multiply to exactly 1.
        cancel.m_gain[3] = 9.5;
        cancel.m_gain[20] = -9.5;
        cancel.Recalculate();
        for (double db : cancel.m_total)
            QVERIFY(std::abs(db) < 1e-9);
        // Each band alone is still far from flat, so the zero total comes from cancellation rather
        // than from the bands being left out.
        QVERIFY(*std::max_element(cancel.m_bandCurves[3].begin(), cancel.m_bandCurves[3].end()) > 9);
    }

    // Every row must leave both filters flat: corners at their ends, slope 8, slopes above 8 or
    // negative, type 3, and corners past the ends, where 0 counts as 20 Hz and 65535 as 20000 Hz.
    void offFilters_data()
    {
        QTest::addColumn<int>("hpFreq");
        QTest::addColumn<int>("hpSlope");
        QTest::addColumn<int>("lpFreq");
        QTest::addColumn<int>("lpSlope");
        QTest::addColumn<int>("type");
        for (int type = 0; type < 3; ++type) {
            QTest::addRow("at the ends, type %d", type) << 20 << 3 << 20000 << 3 << type;
            QTest::addRow("slope off, type %d", type) << 1000 << 8 << 1000 << 8 << type;
        }
        QTest::newRow("no such slope") << 1000 << 9 << 1000 << 255 << 0;
        QTest::newRow("negative slope") << 1000 << -1 << 1000 << -3 << 2;
        QTest::newRow("no such type") << 1000 << 3 << 1000 << 3 << 3;
        QTest::newRow("corners beyond the ends") << 0 << 3 << 65535 << 3 << 2;
    }

    void offFilters()
    {
        QFETCH(int, hpFreq);
        QFETCH(int, hpSlope);
        QFETCH(int, lpFreq);
        QFETCH(int, lpSlope);
        QFETCH(int, type);
        CurveEq curve;
        curve.m_hpFreq = hpFreq;
        curve.m_hpSlope = hpSlope;
        curve.m_hpType = type;
        curve.m_lpFreq = lpFreq;
        curve.m_lpSlope = lpSlope;
        curve.m_lpType = type;
        curve.Recalculate();
        QCOMPARE(curve.m_hpCurve, QVector<double>(241, 0.0));
        QCOMPARE(curve.m_lpCurve, QVector<double>(241, 0.0));
        QCOMPARE(curve.m_total, QVector<double>(241, 0.0));
    }

    void inputsOutsideTheDeviceRange()
    {
        // Records from the device reach the curve unchecked: bounded inputs
        // give the curve of the nearest valid input, never NaN or infinity.
        CurveEq bounded;
        bounded.m_freq[0] = 20;
        bounded.m_gain[0] = 5;
        bounded.m_q[1] = 4;
        bounded.m_gain[1] = -4;
        bounded.m_q[2] = 295;
        bounded.m_gain[2] = 3;
        bounded.m_q[3] = 10;
        bounded.m_gain[3] = 2;
        bounded.m_lpFreq = 20;
        bounded.m_lpSlope = Slope24;
        bounded.Recalculate();

        // Each raw value must give the same curve as its bounded twin: frequency 0 as 20 Hz, Q 0
        // as 4, Q 65535 as 295, Q 10.9 as 10, and low-pass corner 0 as 20 Hz.
        CurveEq raw;
        copyInputs(bounded, raw);
        raw.m_freq[0] = 0;
        raw.m_q[1] = 0;
        raw.m_q[2] = 65535;
        raw.m_q[3] = 10.9;
        raw.m_lpFreq = 0;
        raw.Recalculate();
        for (double db : raw.m_total)
            QVERIFY(std::isfinite(db));
        QCOMPARE(raw.m_total, bounded.m_total);
        // A low-pass at 20 Hz is active, not off, so at Slope24 it must cut the top of the grid by
        // more than 100 dB.
        QVERIFY(raw.m_lpCurve[240] < -100);
    }

    void cachedResultEqualsFreshObject()
    {
        QRandomGenerator random(42);
        CurveEq cached;
        randomise(cached, random);
        cached.Recalculate();
        // Each step changes at most one input (the default branch changes none), recalculates, and
        // compares with a fresh object built from the same inputs.
        for (int step = 0; step < 400; ++step) {
            const int band = random.bounded(Records::OutputBands);
            switch (random.bounded(9)) {
            case 0: cached.m_freq[band] = random.bounded(20, 20001); break;
            case 1: cached.m_gain[band] = (random.bounded(401) - 200) / 10.0; break;
            case 2: cached.m_gain[band] = 0; break;
            case 3: cached.m_q[band] = random.bounded(4, 296); break;
            case 4: cached.m_hpFreq = random.bounded(20, 20001); break;
            case 5: cached.m_hpSlope = random.bounded(9); cached.m_hpType = random.bounded(3); break;
            case 6: cached.m_lpFreq = random.bounded(20, 20001); break;
            case 7: cached.m_lpSlope = random.bounded(9); cached.m_lpType = random.bounded(3); break;
            default: break;
            }
            cached.Recalculate();
            CurveEq fresh;
            copyInputs(cached, fresh);
            fresh.Recalculate();
            // The total follows changes by differences, so it may differ
            // from a fresh sum in the last bits only.
            QVERIFY(maxDifference(cached.m_total, fresh.m_total) < 1e-9);
            QCOMPARE(cached.m_hpCurve, fresh.m_hpCurve);
            QCOMPARE(cached.m_lpCurve, fresh.m_lpCurve);
            // Only the band drawn for this step is compared, whether or not the step changed it.
            QCOMPARE(cached.m_bandCurves[band], fresh.m_bandCurves[band]);
        }
    }
};

QTEST_GUILESS_MAIN(TestCurveEq)
#include "test_curveeq.moc"
