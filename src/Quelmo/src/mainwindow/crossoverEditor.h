#pragma once

#include "deviceRecords.h"

#include <QList>
#include <QObject>

class QComboBox;
class QFont;
class QLabel;
class QWidget;
class CurveEq;
class EqChannels;
class InputSpinBox;
class DeviceEditor;
struct output;

// The high-pass and low-pass filters of the selected channel: a frequency
// box, a filter-type combo and a slope combo for each, in the section
// "HightAndLowPassesWidget" it builds. Edits go to the channel's curve, its
// record and the device, and move linked partners by the same difference.
// The high-pass box stays at or below the low-pass box.
class CrossoverEditor : public QObject
{
    Q_OBJECT

public:
    // Curve points the response plot selects for the two filters, after the bands.
    static constexpr int HighPassPoint = Records::OutputBands;
    static constexpr int LowPassPoint = Records::OutputBands + 1;

    // channels gives each channel's curve and linked partners; it outlives
    // the editor. The combos take textFont, the frequency boxes titleFont.
    CrossoverEditor(DeviceEditor *editor, EqChannels *channels, const QFont &textFont, const QFont &titleFont,
                    QWidget *parent);

    // The section's root, for the window's layout.
    QWidget *widget() const { return m_widget; }
    InputSpinBox *highPassBox() const { return m_highPassBox; }
    InputSpinBox *lowPassBox() const { return m_lowPassBox; }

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
    struct ComboField;

    void build(QWidget *parent);
    void fill(const QFont &textFont);
    QList<ComboField> comboFields() const;
    void setComboField(const ComboField &field, int channel, int index);
    void applyCoupling();
    void onFrequencyEdited(Filter filter, int value);
    void onIndexChosen(QComboBox *combo, int index);
    void showReceived(int channel);
    void showPreset(int channel, int currentIndex);
    void showUnknown(bool unknown);
    const output *outputRecord(int channel) const;
    CurveEq *curve(int channel) const;

    DeviceEditor *m_editor;
    EqChannels *m_channels;
    QWidget *m_widget = nullptr;
    QLabel *m_highLabel = nullptr;
    QLabel *m_lowLabel = nullptr;
    QLabel *m_frequencyLabel = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_slopeLabel = nullptr;
    InputSpinBox *m_highPassBox = nullptr;
    InputSpinBox *m_lowPassBox = nullptr;
    QComboBox *m_highTypeCombo = nullptr;
    QComboBox *m_lowTypeCombo = nullptr;
    QComboBox *m_highSlopeCombo = nullptr;
    QComboBox *m_lowSlopeCombo = nullptr;
};
