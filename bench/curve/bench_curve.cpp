// The response curve is recomputed on every drag step of a plot point. These
// runs compare CurveEq with the formulas evaluated point by point as written,
// in the same run, and fail when it is not fast enough or not the same curve.

#include "curveeq.h"
#include "plaincurve.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

// A busy channel: every band in use, both crossover filters on.
PlainInputs channel(unsigned seed)
{
    std::mt19937 random(seed);
    PlainInputs in;
    for (int i = 0; i < 31; ++i) {
        in.freq[i] = 20 + std::uniform_int_distribution<int>(0, 19980)(random);
        in.q[i] = std::uniform_int_distribution<int>(4, 295)(random);
        in.gain[i] = std::uniform_int_distribution<int>(-120, 120)(random) / 10.0 + 0.05;
    }
    in.hpFreq = 60 + int(seed % 40);
    in.hpType = int(seed % 3);
    in.hpSlope = 3;
    in.lpFreq = 12000 - int(seed % 500);
    in.lpType = int((seed + 1) % 3);
    in.lpSlope = 3;
    return in;
}

void load(CurveEq &curve, const PlainInputs &in)
{
    curve.m_freq = in.freq;
    curve.m_q = in.q;
    curve.m_gain = in.gain;
    curve.m_hpFreq = in.hpFreq;
    curve.m_hpType = in.hpType;
    curve.m_hpSlope = in.hpSlope;
    curve.m_lpFreq = in.lpFreq;
    curve.m_lpType = in.lpType;
    curve.m_lpSlope = in.lpSlope;
}

void BM_PlainFull(benchmark::State &state)
{
    const PlainInputs in = channel(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainTotal<double>(in));
}
BENCHMARK(BM_PlainFull);

// One band changes between two calls, as while a point is dragged.
void BM_RecalculateOneBand(benchmark::State &state)
{
    const PlainInputs in = channel(1);
    CurveEq curve;
    load(curve, in);
    curve.Recalculate();
    int step = 0;
    for (auto _ : state) {
        const int band = step % 31;
        curve.m_gain[band] = in.gain[band] + ((step / 31) % 2 ? 0.1 : 0.0) + 0.1;
        curve.Recalculate();
        benchmark::DoNotOptimize(curve.m_total.constData());
        ++step;
    }
}
BENCHMARK(BM_RecalculateOneBand);

// Every band and both filters change between two calls.
void BM_RecalculateFull(benchmark::State &state)
{
    const PlainInputs inputs[2] = {channel(1), channel(2)};
    CurveEq curve;
    int step = 0;
    for (auto _ : state) {
        load(curve, inputs[step % 2]);
        curve.Recalculate();
        benchmark::DoNotOptimize(curve.m_total.constData());
        ++step;
    }
}
BENCHMARK(BM_RecalculateFull);

class Collector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> cpuTime;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            cpuTime[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

template <typename Curve>
double worstDifference(const Curve &reference, const QVector<double> &curve)
{
    double worst = 0;
    for (int k = 0; k < CurveEq::PointCount; ++k)
        worst = std::max(worst, double(std::abs(reference[k] - curve[k])));
    return worst;
}

// Compares the fast curve with the plain formulas evaluated in extended
// precision: in double, the plain evaluation itself is off by about 1e-9 dB
// below a high-pass corner, where cos w - 1 cancels.
bool sameCurve(unsigned seed)
{
    const PlainInputs in = channel(seed);
    CurveEq curve;
    load(curve, in);
    curve.Recalculate();
    const double precise = worstDifference(plainTotal<long double>(in), curve.m_total);
    const double plain = worstDifference(plainTotal<double>(in), curve.m_total);
    std::printf("channel %u: %.3g dB from the precise plain curve (at most 1e-9 wanted), "
                "%.3g dB from the plain curve in double\n", seed, precise, plain);
    return precise <= 1e-9;
}

bool check(const Collector &collector, const char *name, double target)
{
    const auto plain = collector.cpuTime.find("BM_PlainFull");
    const auto fast = collector.cpuTime.find(name);
    if (plain == collector.cpuTime.end() || fast == collector.cpuTime.end())
        return true;
    const double ratio = plain->second / fast->second;
    std::printf("%s: %.1fx faster than the plain computation (at least %.0fx wanted)\n", name, ratio, target);
    return ratio >= target;
}

}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    bool ok = true;
    for (unsigned seed : {1u, 2u, 3u})
        ok = sameCurve(seed) && ok;
    ok = check(collector, "BM_RecalculateOneBand", 30) && ok;
    ok = check(collector, "BM_RecalculateFull", 2) && ok;
    return ok ? 0 : 1;
}
