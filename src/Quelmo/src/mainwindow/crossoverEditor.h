#pragma once

#include "deviceRecords.h"

#include <QList>
#include <QObject>
#include <QPair>

class QComboBox;
class QFont;
class CurveEq;
class InputSpinBox;
class DeviceEditor;
struct output;

namespace Ui {
class MainWindow;
}

// The high-pass and low-pass filters of the selected channel: a frequency
// box, a filter-type combo and a slope combo for each. Edits go to the
// channel's curve, its record and the device, and move linked
// partners by the same difference. The high-pass box stays at or below the
// low-pass box.
class CrossoverEditor : public QObject
{
    Q_OBJECT

public:
    // Curve points the response plot selects for the two filters, after the bands.
    static constexpr int HighPassPoint = Records::OutputBands;
    static constexpr int LowPassPoint = Records::OutputBands + 1;

    // curves and linkPairs are the window's; they outlive the editor.
    CrossoverEditor(Ui::MainWindow *ui, DeviceEditor *editor, const QList<CurveEq *> &curves,
                    const QList<QPair<int, int>> &linkPairs, const QFont &textFont, QObject *parent);

    // Opens both frequency boxes to the full range.
    void openLimits();
    // The selected channel's filters, or no values while its record is unknown.
    void showChannel(int channel);
    // Shows a record without running any edit handler: both limits open,
    // both values set, then the coupling applied, so neither box clamps
    // the other's value away from what the record holds.
    void showRecord(const output &record);

signals:
    // The selected channel's curve changed; the plot redraws it with the
    // filter's point selected.
    void sig_redrawCurrentCurve(int point);
    // A linked partner's curve changed; the plot takes its new data.
    void sig_partnerCurveChanged(int channel);

private:
    enum Filter { HighPass, LowPass };

    void fill(const QFont &textFont);
    void applyCoupling();
    void onFrequencyEdited(Filter filter, int value);
    void onIndexChosen(QComboBox *combo, int index);
    void showReceived(int channel);
    void showPreset(int channel, int currentIndex);
    void showUnknown(bool unknown);
    const output *outputRecord(int channel) const;
    CurveEq *curve(int channel) const;

    Ui::MainWindow *m_ui;
    DeviceEditor *m_editor;
    const QList<CurveEq *> &m_curves;
    const QList<QPair<int, int>> &m_linkPairs;
};
