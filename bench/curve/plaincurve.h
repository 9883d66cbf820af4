#pragma once

#include <array>
#include <vector>

// The response curve computed point by point exactly as the formulas read:
// every section of every band and filter, with a sine and a cosine per point,
// a square root and 20 log10. In double it is the baseline the fast curve is
// timed against; in long double it is the precise value of the same formulas.
struct PlainInputs
{
    std::array<double, 31> freq;
    std::array<double, 31> q;
    std::array<double, 31> gain;
    int hpFreq, hpType, hpSlope;
    int lpFreq, lpType, lpSlope;
};

template <typename Real>
std::vector<Real> plainTotal(const PlainInputs &in);

// The same formulas as a fair plain implementation writes them: the fixed
// grid's sine and cosine computed once, everything else per section and point.
std::vector<double> fairPlainTotal(const PlainInputs &in);
