// The response curve is recomputed on every drag step of a plot point. These
// runs compare CurveEq with the formulas evaluated point by point as written,
// and with a fair plain implementation of them, in the same run, and fail when
// it is not fast enough or not the same curve.
// The verdict times each fast benchmark that ran (also in a filtered run)
// in turns with the plain computation.

#include "curveeq.h"
#include "plaincurve.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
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

// The three workloads, each a step that the benchmarks repeat and the
// verdict below times in turns.
struct PlainFull
{
    PlainInputs in = channel(1);
    void step() { benchmark::DoNotOptimize(plainTotal<double>(in)); }
};

// The fair plain implementation of the same formulas (the grid's sine and
// cosine once for all).
struct FairPlainFull
{
    PlainInputs in = channel(1);
    void step() { benchmark::DoNotOptimize(fairPlainTotal(in).data()); }
};

// One band changes between two calls, as while a point is dragged.
struct OneBand
{
    PlainInputs in = channel(1);
    CurveEq curve;
    int count = 0;
    OneBand()
    {
        load(curve, in);
        curve.Recalculate();
    }
    void step()
    {
        const int band = count % 31;
        curve.m_gain[band] = in.gain[band] + ((count / 31) % 2 ? 0.1 : 0.0) + 0.1;
        curve.Recalculate();
        benchmark::DoNotOptimize(curve.m_total.constData());
        ++count;
    }
};

// Every band and both filters change between two calls.
struct Full
{
    PlainInputs inputs[2] = {channel(1), channel(2)};
    CurveEq curve;
    int count = 0;
    void step()
    {
        load(curve, inputs[count % 2]);
        curve.Recalculate();
        benchmark::DoNotOptimize(curve.m_total.constData());
        ++count;
    }
};

template <typename Work>
void run(benchmark::State &state)
{
    Work work;
    for (auto _ : state)
        work.step();
}
BENCHMARK_TEMPLATE(run, PlainFull)->Name("BM_PlainFull");
BENCHMARK_TEMPLATE(run, FairPlainFull)->Name("BM_FairPlainFull");
BENCHMARK_TEMPLATE(run, OneBand)->Name("BM_RecalculateOneBand");
BENCHMARK_TEMPLATE(run, Full)->Name("BM_RecalculateFull");

double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Seconds of processor time per step over a batch of steps.
template <typename Work>
double perStep(Work &work, int steps)
{
    const double start = threadSeconds();
    for (int i = 0; i < steps; ++i)
        work.step();
    return (threadSeconds() - start) / steps;
}

// The speed-up against a plain computation, from batches of both taken in
// turns, so that a machine that gets busier or slower part of the way
// through slows both alike; the median of the rounds decides.
template <typename Work, typename Plain>
double interleavedRatio()
{
    Plain plain;
    Work fast;
    const int plainSteps = std::max(1, int(0.01 / std::max(perStep(plain, 3), 1e-9)));
    const int fastSteps = std::max(1, int(0.01 / std::max(perStep(fast, 30), 1e-9)));
    std::vector<double> ratios;
    for (int round = 0; round < 21; ++round) {
        const double p = perStep(plain, plainSteps);
        const double f = perStep(fast, fastSteps);
        ratios.push_back(p / f);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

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
    const double fair = worstDifference(fairPlainTotal(in), curve.m_total);
    std::printf("channel %u: %.3g dB from the precise plain curve (at most 1e-9 wanted), "
                "%.3g dB from the plain curve in double, %.3g dB from the fair plain one\n", seed, precise, plain,
                fair);
    return precise <= 1e-9;
}

// After many single-band changes the total has followed by differences.
bool sameCurveAfterDrag()
{
    OneBand drag;
    for (int i = 0; i < 1000; ++i)
        drag.step();
    PlainInputs in = drag.in;
    in.gain = drag.curve.m_gain;
    const double precise = worstDifference(plainTotal<long double>(in), drag.curve.m_total);
    std::printf("after 1000 one-band changes: %.3g dB from the precise plain curve (at most 1e-9 wanted)\n",
                precise);
    return precise <= 1e-9;
}

template <typename Work>
bool check(const Collector &collector, const char *name, double target)
{
    if (collector.cpuTime.find(name) == collector.cpuTime.end())
        return true;
    const double ratio = interleavedRatio<Work, PlainFull>();
    const double fair = interleavedRatio<Work, FairPlainFull>();
    std::printf("%s: %.1fx faster than the plain computation (at least %.0fx wanted), "
                "%.1fx faster than the fair plain one\n", name, ratio, target, fair);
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
    ok = sameCurveAfterDrag() && ok;
    ok = check<OneBand>(collector, "BM_RecalculateOneBand", 60) && ok;
    ok = check<Full>(collector, "BM_RecalculateFull", 4) && ok;
    return ok ? 0 : 1;
}
