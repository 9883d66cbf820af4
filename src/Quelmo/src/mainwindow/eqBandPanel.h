#pragma once

#include "eqBandValues.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

class EqChannels;
class QPushButton;
class QSlider;
class QWidget;
class frequency_spinbox_control;
class gain_doubleSpinBox_control;
class qvalue_doubleSpinBox_control;
struct EqBand;

// The band controls of an equaliser: per band a frequency, Q and gain box, a
// vertical gain slider and an on/off button, editing the shown channel. Every
// edit stores the value in the channel's curve, announces it with the band
// selected (sig_curveChanged), moves each linked channel's band by the same
// difference and writes the band of each, partners first.
class EqBandPanel : public QObject
{
    Q_OBJECT

public:
    // The controls are created as children of controlParent with font.
    EqBandPanel(EqChannels *channels, int bandCount, QWidget *controlParent, const QFont &font,
                QObject *parent = nullptr);

    int bandCount() const { return m_bandCount; }

    // Creates and connects the band controls.
    void InitializeEqControlGroup();
    // Puts the controls into a grid on host: a row head per row in column 0,
    // band b in column b + 1 under its number.
    void InitializationEqLayout(QWidget *host, const QStringList &rowHeads, int margin, int spacing);

    // Shows the record's bands of the shown channel in the controls and its
    // curve, bounded, without running the edit path: nothing is written.
    void showBands(int channel, const EqBand *bands);
    // Shows the channel's record, loaded into its curve, and redraws the
    // curve; a channel whose record is unknown shows no values and takes no
    // edit. A received record is shown alike, from the curve the channels
    // loaded it into.
    void showChannel(int channel);
    // How often the controls were filled from a record.
    int fillCount() const { return m_fillCount; }

    // Pushes band b of the shown channel's curve through the band's boxes,
    // as an edit of each value; b = -1 does so for every band.
    void SyncEqControls(int band);

    // Whether SyncEqControls pushes only the values a box does not show
    // yet, rather than all three.
    void setSyncChangedOnly(bool changedOnly);

    void setFrequencyAndQEnabled(bool enabled);

    // Left and Right move through the boxes row by row, wrapping from the
    // last band of a row to the first of the next; Tab and Backtab return
    // to the box last clicked. Each move selects the band on the plot.
    // Without them a click into a box only selects its band.
    void enableKeyboardMoves();

    // The box of row 0 (frequency), 1 (Q) or 2 (gain) of a band.
    QWidget *spinBox(int row, int band) const;

    QList<frequency_spinbox_control *> m_freqSpinBoxes;
    QList<qvalue_doubleSpinBox_control *> m_qSpinBoxes;
    QList<gain_doubleSpinBox_control *> m_gainSpinBoxes;
    QList<QSlider *> m_gainSliders;
    QList<QPushButton *> m_bypassButtons;
    // Channel -> band -> the last gain code other than 0 dB the band held
    // there, which switching the band on again restores.
    QMap<int, QMap<int, int>> m_backupGain;
    // The box keyboard moves start from: the one last clicked or moved to.
    int m_eqFocusRow = 0;
    int m_eqFocusColumn = 0;

signals:
    // The shown channel's gains changed (an edit, or its bands were shown).
    void sig_gainsChanged(int channel);
    // A channel's curve changed or is to be shown anew: the shown channel's
    // with `band` selected, a linked channel's (band -1) behind it.
    void sig_curveChanged(int channel, int band);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A key of the keyboard moves pressed in one of the band boxes: false
    // for other keys and objects, or without the moves.
    bool moveFocusFrom(QObject *box, int key);
    void commit(EqBandValues::Field field, int band, int value);
    void onGainSliderMoved(int band, int value);
    void onBypassClicked(int band, bool checked);
    void onBoxClicked(int row, int band);
    bool isBandBox(const QObject *object) const;
    void showUnknown(bool unknown);
    void show(int channel, bool loadCurve);
    void fill(int channel, const EqBand *bands, bool loadCurve);

    EqChannels *m_channels;
    const int m_bandCount;
    QWidget *m_controlParent;
    QFont m_font;
    bool m_syncChangedOnly = false;
    bool m_keyboardMoves = false;
    bool m_frequencyAndQEnabled = true;
    int m_fillCount = 0;
};
