#pragma once

#include "deviceRecords.h"

#include <QVector>

#include <array>

// Crossover filter family, as the device stores it in hFilter / lFilter.
enum FilterType {
    LinkwitzRiley = 0,
    Bessel = 1,
    Butterworth = 2,
};

// Crossover slope, as the device stores it in hLevel / lLevel.
enum FilterSlope {
    Slope6 = 0,
    Slope12 = 1,
    Slope18 = 2,
    Slope24 = 3,
    Slope30 = 4,
    Slope36 = 5,
    Slope42 = 6,
    Slope48 = 7,
    SlopeOff = 8,
};

// The response in dB of one channel's 31 peaking bands and its high-pass and
// low-pass crossover, evaluated as the device's 96 kHz biquads at 241 fixed
// frequencies. Callers set the public inputs and call Recalculate, which
// recomputes only the bands and filters whose inputs changed and moves the
// total by their difference.
class CurveEq
{
public:
    static constexpr int PointCount = 241;

    CurveEq();

    void Recalculate();
    void PeakFilter(double freq, double gainDb, int qCode, int band);
    void HighPassFilter(int freq, int type, int slope);
    void LowPassFilter(int freq, int type, int slope);
    void CalculateTotal();

    // The 241 grid frequencies in Hz, 20 Hz to 20 kHz.
    static const std::array<double, PointCount> &grid();

    std::array<double, Records::OutputBands> m_freq;
    // Q codes 4..295, truncated when used.
    std::array<double, Records::OutputBands> m_q;
    std::array<double, Records::OutputBands> m_gain;
    // 20 Hz means off.
    int m_hpFreq = 20;
    int m_hpType = Bessel;
    int m_hpSlope = Slope30;
    // 20000 Hz means off.
    int m_lpFreq = 20000;
    int m_lpType = Bessel;
    int m_lpSlope = Slope30;
    // How often a device record's bands or crossover were loaded into the
    // curve (CurveRecords): once per received record.
    int m_recordLoads = 0;

    QVector<double> m_total;
    QVector<double> m_freqGrid;
    QVector<double> m_plotKeys;
    QVector<double> m_hpCurve;
    QVector<double> m_lpCurve;
    std::array<QVector<double>, Records::OutputBands> m_bandCurves;

private:
    struct BandInputs
    {
        double freq = 0;
        double gain = 0;
        int q = 0;
        bool valid = false;
    };
    struct FilterInputs
    {
        int freq = 0;
        int type = 0;
        int slope = 0;
        bool valid = false;
    };

    std::array<BandInputs, Records::OutputBands> m_bandInputs;
    FilterInputs m_hpInputs;
    FilterInputs m_lpInputs;
    // Curves known to be 0 dB everywhere are left out of the total.
    std::array<bool, Records::OutputBands> m_bandFlat;
    bool m_hpFlat = true;
    bool m_lpFlat = true;

    // Around the overwrite of a changed curve: take it out of the total and
    // put the new one in, while Recalculate keeps the total by differences.
    void beginChange(const QVector<double> &curve, bool flat);
    void endChange(const QVector<double> &curve, bool flat);
    // Takes new inputs of a crossover filter: false when the curve holds
    // them already or they leave it flat (then it is made so), true when
    // the caller computes it and ends the change.
    bool beginFilterChange(FilterInputs &inputs, QVector<double> &curve, bool &flat, int freq, int type, int slope,
                           int offFreq);
    static constexpr int MaxDeltaUpdates = 256;
    static constexpr int MaxDeltaCurves = 4;
    bool m_applyDeltas = false;
    int m_changedCurves = 0;
    bool m_totalValid = false;
    int m_deltaUpdates = 0;
};
