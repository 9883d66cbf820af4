#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class EqBandPanel;
class EqChannels;
class DeviceEditor;
class QPushButton;
class QRadioButton;
class QWidget;
class ResponsePlot;
class m_PushButton;

// The output EQ's section beside the plot: graphic and parametric mode, the
// bypass/restore of all bands and the reset. They act on the selected
// channel through the band panel; the mode lives only in the window.
class EqModeControls : public QObject
{
    Q_OBJECT

public:
    EqModeControls(EqChannels *channels, DeviceEditor *editor, EqBandPanel *panel, ResponsePlot *plot,
                   QWidget *boxParent, QObject *parent = nullptr);

    // Texts of the mode buttons; parametric mode checked, then connected.
    void InitializeModeButtons(QRadioButton *graphic, QRadioButton *parametric);
    void connectResetAndRestore(QPushButton *reset, m_PushButton *restore);

    bool graphicMode() const;
    // The bypass button follows the shown channel's gains.
    void updateRestoreButton(int channel);

    // Channel -> the 31 gains (dB) saved by the bypass, which a restore puts back.
    QMap<int, QList<double>> m_bypassedGains;
    QRadioButton *m_eqModeButton = nullptr;

private:
    void convertMode(QRadioButton *button, bool on);
    void onRestoreClicked(bool checked);
    void onResetClicked();
    // Every band at its ISO frequency, 0 dB and Q code 14, in record and curve.
    bool resetBands(int channel);

    EqChannels *m_channels;
    DeviceEditor *m_editor;
    EqBandPanel *m_panel;
    ResponsePlot *m_plot;
    QWidget *m_boxParent;
    QRadioButton *m_graphicButton = nullptr;
    m_PushButton *m_restoreButton = nullptr;
    bool m_restoreCheckedAtPress = false;
};
