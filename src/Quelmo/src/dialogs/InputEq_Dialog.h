#pragma once

#include "ui_InputEq_Dialog.h"

#include <QDialog>
#include <QList>

#include <cstdint>
#include <memory>

class ChTypeButton;
class CurveEq;
class EqBandPanel;
class InputEqChannels;
class DeviceEditor;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QMenu;
class QPushButton;
class QRadioButton;
class ResponsePlot;
class delay_DoubleSpinBox_control;
struct input;

// The input page: per input a seven-band equaliser, polarity and delay, the
// device's input sensitivity, and link groups that move the same band of
// every input of a group by the difference of an edit. Every change is
// written to the device at once; the groups live only in the page.
class InputEq_Dialog : public QDialog
{
    Q_OBJECT

public:
    InputEq_Dialog(int mainSource, DeviceEditor *editor, QFont *iconFont, QWidget *parent = nullptr);
    ~InputEq_Dialog() override;

    // Shows the model's records and follows its refreshes; selects input 0.
    // Sends nothing.
    void ControlDataReception();

    // After a new input was selected: its bands in the controls, its curve
    // filled and shown, the previous one hidden unless its line button
    // keeps it.
    void SwitchInputChannel();

    Ui_InputEq_Dialog m_ui;

    DeviceEditor *m_editor;
    // The main window's source; the inputs are named the same whatever it is.
    const int m_mainSource;
    QFont *m_iconFont;
    uint8_t m_currentInput = 1;
    uint8_t m_previousInput = 1;
    int m_linkButtonIndex = -1;
    QList<CurveEq *> m_curves;

    QList<QPushButton *> m_inputButtons;
    QList<QPushButton *> m_polarityButtons;
    QList<ChTypeButton *> m_linkButtons;
    QList<delay_DoubleSpinBox_control *> m_delayBoxes;
    QList<QRadioButton *> m_unitButtons;
    QList<QPushButton *> m_lineButtons;
    QComboBox *m_sensitivityBox = nullptr;
    QMenu *m_linkMenu = nullptr;
    QGridLayout *m_eqLayout = nullptr;

    // The band controls, the band backups and the plot's items and drags.
    EqBandPanel *m_eqPanel = nullptr;
    ResponsePlot *m_plot = nullptr;

public slots:
    void slot_InPutDataSetValue(uint8_t channelId, const input *data, bool type);

private:
    // Link menu labels by their "index"; the swatches follow the first one.
    static constexpr int CancelLinkLabel = 0;
    static constexpr int FirstSwatchLabel = 2;
    static constexpr int CancelAllLabel = 8;

    void Initialization();
    void InitializationLinkMenu();
    void InitializePlot();
    void InitializeChControlGroup();
    void InitializeInputColumns();
    void InitializeSensitivityRow();
    void InitializeDelayGrid();
    void InitializeLineButtons();
    void InitializeEqControlGroup();
    void InitializationEqLayout();

    void onInputToggled(int channel, bool checked);
    void onPolarityToggled(int channel, bool checked);
    void onDelayEdited(int channel, double value);
    void onUnitClicked(int unit);
    void onSensitivityChanged(int index);
    void onLinkLabelClicked(int index, int colorIndex);
    void onLineButtonToggled(int channel, bool shown);
    void setLinkGroup(int channel, int group);
    void showPolarity(int channel, bool inverted);
    // The device's sensitivity; no choice and a disabled box while the source volumes are unknown.
    void showSensitivity();
    // Empty and disabled while the input is unknown.
    void showDelayAndPolarity(int channel, const input &record);
    // After the device stopped answering: what it last acknowledged, in
    // every control and curve.
    void showAcknowledged();

    std::unique_ptr<InputEqChannels> m_eqChannels;
};
