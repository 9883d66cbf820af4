/*
 * Builds the response curve in dB at each of CurveEq's grid points by evaluating every biquad
 * section's magnitude directly and adding the results: the high-pass filter, then the low-pass
 * filter, then the 31 bands. Adding in dB multiplies the section responses, so the sections act as
 * one cascade. The Real parameter sets the working precision, and GridOnce chooses between
 * computing the grid's sine and cosine at every section or reading tables built once.
 */
#include "plaincurve.h"

#include "curveeq.h"
#include "globaltables.h"

#include <cmath>

namespace {

template <typename Real>
struct Coefficients
{
    // The defaults form an identity section: numerator and denominator are both 1 at every
    // frequency, so a section left untouched adds log10(1) = 0 dB.
    Real b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
};

// The grid's angular frequencies: their cosines and sines, computed at every
// section (Once false) or once for all.
template <typename Real, bool Once>
struct GridTrig
{
    static Real angle(int k) { return CurveEq::grid()[k] * Real(6.2831852L) / 96000; }
    static Real cos(int k)
    {
        if constexpr (Once) {
            // The function-local static table is filled on the first call and then shared, one per
            // Real type, so the trigonometry runs once per program instead of once per section.
            static const std::vector<Real> table = tabulate([](Real w) { return std::cos(w); });
            return table[k];
        } else {
            return std::cos(angle(k));
        }
    }
    static Real sin(int k)
    {
        if constexpr (Once) {
            static const std::vector<Real> table = tabulate([](Real w) { return std::sin(w); });
            return table[k];
        } else {
            return std::sin(angle(k));
        }
    }
    template <typename F>
    static std::vector<Real> tabulate(F f)
    {
        std::vector<Real> table(CurveEq::PointCount);
        for (int k = 0; k < CurveEq::PointCount; ++k)
            table[k] = f(angle(k));
        return table;
    }
};

template <typename Real, bool GridOnce = false>
void addSection(std::vector<Real> &curve, Coefficients<Real> x)
{
    // Dividing by a0 lets the denominator below take its leading coefficient as 1; a0 itself is
    // not used after this.
    x.b0 /= x.a0;
    x.b1 /= x.a0;
    x.b2 /= x.a0;
    x.a1 /= x.a0;
    x.a2 /= x.a0;
    using Trig = GridTrig<Real, GridOnce>;
    for (int k = 0; k < CurveEq::PointCount; ++k) {
        const Real c = Trig::cos(k);
        const Real s = Trig::sin(k);
        // These are the numerator and denominator multiplied by e^{jw}: the unit factor leaves the
        // magnitude unchanged and puts b1 and a1 on the real axis, with b0 and b2 in the cosine
        // and sine terms.
        const Real nr = x.b1 + x.b0 * c + x.b2 * c;
        const Real ni = x.b0 * s - x.b2 * s;
        const Real dr = x.a1 + c + x.a2 * c;
        const Real di = s - x.a2 * s;
        // With a numerator magnitude of 2 and a denominator of 1 this adds about 6.02 dB.
        curve[k] += 20 * std::log10(std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di)));
    }
}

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
const double besselHpDivisor[8] = {1, 1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442,
                                   1.5554981442, 1.5554981442, 1.679120141};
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

template <typename Real, bool GridOnce>
void addFilter(std::vector<Real> &curve, bool highPass, int freq, int type, int slope)
{
    Coefficients<Real> sections[4];
    // Slope 8, or a corner at the edge value (20 for the high-pass, 20000 for the low-pass),
    // leaves all four sections as identities, so the filter adds nothing.
    if (slope != 8 && freq != (highPass ? 20 : 20000)) {
        if (!highPass && type == 1 && slope >= 1) {
            const Real k = std::tan(freq / Real(besselLpDivisor[slope]) * Real(6.544985e-5L) / 2);
            for (int i = 0; i < 4; ++i) {
                const Real c1 = besselLp[slope][i][0], c0 = besselLp[slope][i][1];
                if (c1 != 0)
                    sections[i] = {k * k, 2 * k * k, k * k, c1 * k + k * k + c0, 2 * k * k - 2 * c0,
                                   k * k - c1 * k + c0};
            }
        } else {
            // Type 0 reads column 0 of factors, type 2 column 2, and type 1 column 1 for the
            // high-pass only; the row is the slope. For example, a type 0 high-pass at slope 3
            // reads {0.704, 0.704, 0, 0}: two second-order sections, with the zero entries skipped
            // and left as identities.
            const int column = type == 0 ? 0 : type == 2 ? 2 : (highPass ? 1 : 0);
            const double *factor = factors[column][highPass || type != 1 ? slope : 0];
            const Real m[4] = {factor[0], factor[1], factor[2], factor[3]};
            const Real corner = highPass && type == 1 ? freq / Real(besselHpDivisor[slope]) : freq;
            const Real w0 = corner * Real(6.544985e-5L);
            const Real c = std::cos(w0), s = std::sin(w0), k = std::tan(w0 / 2);
            for (int i = 0; i < 4; ++i) {
                if (m[i] == 0)
                    continue;
                // An even slope makes the first section first-order: at slope 2, type 2 reads {1,
                // 0.5, 0, 0}, giving one first-order section with m 1 and one second-order section
                // with m 0.5.
                const bool firstOrder = i == 0 && slope % 2 == 0;
                if (highPass && firstOrder)
                    sections[i] = {1, -1, 0, 1 + m[0] * k, m[0] * k - 1, 0};
                else if (highPass)
                    sections[i] = {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + m[i] * s, -2 * c, 1 - m[i] * s};
                else if (firstOrder)
                    sections[i] = {k, k, 0, m[0] + k, k - m[0], 0};
                else
                    sections[i] = {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + m[i] * s, -2 * c, 1 - m[i] * s};
            }
        }
    }
    for (const Coefficients<Real> &section : sections)
        addSection<Real, GridOnce>(curve, section);
}

template <typename Real, bool GridOnce>
std::vector<Real> total(const PlainInputs &in)
{
    std::vector<Real> curve(CurveEq::PointCount, 0);
    addFilter<Real, GridOnce>(curve, true, in.hpFreq, in.hpType, in.hpSlope);
    addFilter<Real, GridOnce>(curve, false, in.lpFreq, in.lpType, in.lpSlope);
    for (int i = 0; i < 31; ++i) {
        const Real w0 = in.freq[i] * Real(6.544985e-5L);
        const Real a = std::pow(Real(10), Real(in.gain[i]) / 40);
        // q indexes the table from its end: q 295 reads entry 0 and q 4 reads entry 291.
        const Real bw = Real(0.25) * g_qValueTable[295 - int(in.q[i])];
        const Real alpha = std::sin(w0) * std::sinh(Real(0.69314718L) * bw * w0 / std::sin(w0));
        // At 0 dB gain a is 1, so numerator and denominator are equal and the band adds 0 dB at
        // every point.
        addSection<Real, GridOnce>(curve, Coefficients<Real>{1 + alpha * a, -2 * std::cos(w0), 1 - alpha * a,
                                                             1 + alpha / a, -2 * std::cos(w0), 1 - alpha / a});
    }
    return curve;
}

}

template <typename Real>
std::vector<Real> plainTotal(const PlainInputs &in)
{
    return total<Real, false>(in);
}

std::vector<double> fairPlainTotal(const PlainInputs &in)
{
    return total<double, true>(in);
}

// The template is defined only in this file, so these explicit instantiations are the only element
// types that callers can link against.
template std::vector<double> plainTotal<double>(const PlainInputs &in);
template std::vector<long double> plainTotal<long double>(const PlainInputs &in);
