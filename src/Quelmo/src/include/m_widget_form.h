#pragma once

class QComboBox;
class QCustomPlot;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMainWindow;
class QPushButton;
class QRadioButton;
class QSlider;
class QVBoxLayout;
class QWidget;

class CustomComboBox;
class InputSpinBox;
class ResizableImageLabel;
class m_PushButton;
class main_channel_volume_DoubleSpinBox_control;

namespace Ui {

// The main window's widget tree by object name, which the style sheet, the
// handlers and the other windows rely on. The form builds the frame the
// areas sit in; each area builds its own part, the window places them, and
// index() then finds every widget below by its name.
class MainWindow
{
public:
    // The frame: the central, main and body widgets, the strip's and the
    // EQ bands' hosts and the layouts the areas go into.
    void setupUi(QMainWindow *window);
    // The areas into the frame, in the form's order, which Tab follows too.
    void placeAreas(QWidget *titleBar, QWidget *crossover, QWidget *car, QWidget *eqModes, QWidget *chart);
    // Every pointer below, found under the window by its object name.
    void index(QMainWindow *window);

    QWidget *centralwidget;
    QGridLayout *gridLayout_3;
    QWidget *mainWidget;
    QVBoxLayout *verticalLayout_3;

    QWidget *TitleBar;
    QHBoxLayout *horizontalLayout;
    QPushButton *LinkButton;
    QLabel *Volume_label;
    main_channel_volume_DoubleSpinBox_control *Main_Vol_SpinBox;
    QSlider *Main_Vol_Slider;
    QPushButton *MainMuteButton;
    QLabel *Main_Sour_label;
    CustomComboBox *Main_Sour_comboBox;
    ResizableImageLabel *Titlelabel;
    QPushButton *jointButton;
    QPushButton *InEqButton;
    QPushButton *FileButton;
    QPushButton *LockButton;
    QPushButton *ResetButton;
    QPushButton *MixerButton;
    QPushButton *SetUpButton;
    QPushButton *MinButton;
    QPushButton *MaxButton;
    QPushButton *CoseButton;

    QWidget *bodyWidget;
    QVBoxLayout *verticalLayout_7;
    QWidget *ChannelWidget;
    QWidget *centerwidget;
    QGridLayout *gridLayout_4;
    QVBoxLayout *verticalLayout_6;

    QWidget *HightAndLowPassesWidget;
    QGridLayout *gridLayout;
    QLabel *Hight_label;
    QLabel *Low_label;
    QLabel *Frequency_label;
    QLabel *Type_label;
    QLabel *Slope_label;
    InputSpinBox *HPF_Hz_spinBox;
    InputSpinBox *LPF_Hz_spinBox;
    QComboBox *HPF_Type_comboBox;
    QComboBox *LPF_Type_comboBox;
    QComboBox *HPF_Oct_comboBox;
    QComboBox *LPF_Oct_comboBox;
    ResizableImageLabel *Titlelabel_2;

    QWidget *CarWidgetBG;
    QVBoxLayout *verticalLayout_4;
    QWidget *CarWidget;
    QPushButton *EqLinkButton_2;
    QHBoxLayout *horizontalLayout_12;
    QRadioButton *CM_radioButton;
    QRadioButton *MM_radioButton;
    QRadioButton *Inch_radioButton;

    QWidget *Balanced_widget;
    QGridLayout *gridLayout_2;
    QPushButton *Reset_Eq_Button;
    m_PushButton *Restore_Eq_Button;
    QRadioButton *IllustrationButton;
    QRadioButton *ParameterButton;

    QWidget *ChartBGWidget;
    QHBoxLayout *horizontalLayout_10;
    QCustomPlot *CurvePlot;
    QWidget *JointDebuggingWidget;
    QVBoxLayout *verticalLayout_2;

    QWidget *widget_k;
    QVBoxLayout *verticalLayout_5;
    QWidget *widget_Eq;
};

}
