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

// The output EQ's section beside the plot ("Balanced_widget"): graphic and
// parametric mode, the bypass/restore of all bands and the reset. They act
// on the selected channel through the band panel; the mode lives only here.
class EqModeControls : public QObject
{
    Q_OBJECT

public:
    // Builds the section under parent, parametric mode checked; its
    // questions are asked over parent's window.
    EqModeControls(DeviceEditor *editor, EqChannels *channels, EqBandPanel *panel, QWidget *parent);

    QWidget *widget() const { return m_root; }
    // The plot stands after this section: handed over once it is built.
    void setPlot(ResponsePlot *plot);

    bool graphicMode() const;
    // The bypass button follows the shown channel's gains.
    void updateRestoreButton(int channel);

    // Channel -> the 31 gains (dB) saved by the bypass, which a restore puts back.
    QMap<int, QList<double>> m_bypassedGains;
    QRadioButton *m_eqModeButton = nullptr;

private:
    void build(QWidget *parent);
    void connectModeButtons();
    void connectResetAndRestore();
    void convertMode(QRadioButton *button, bool on);
    void onRestoreClicked(bool checked);
    void onResetClicked();
    // Every band at its ISO frequency, 0 dB and Q code 14, in record and curve.
    bool resetBands(int channel);

    EqChannels *m_channels;
    DeviceEditor *m_editor;
    EqBandPanel *m_panel;
    ResponsePlot *m_plot = nullptr;
    QWidget *m_boxParent;
    QWidget *m_root = nullptr;
    QPushButton *m_resetButton = nullptr;
    m_PushButton *m_restoreButton = nullptr;
    QRadioButton *m_graphicButton = nullptr;
    QRadioButton *m_parametricButton = nullptr;
    bool m_restoreCheckedAtPress = false;
};
