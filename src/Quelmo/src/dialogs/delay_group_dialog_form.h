#pragma once

#include <QList>

#include <array>

class ClickLabel;
class QDialog;
class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class QWidget;
class channel_volume_DoubleSpinBox_control;
class delay_DoubleSpinBox_control;

namespace Ui {

// The delay group dialog's widget tree: ten channel blocks in two columns
// around the car picture with its 26 position buttons. The object names are
// what the style sheet keys on.
class delay_group_dialog
{
public:
    // One channel's block, "ch_widget_%1".
    struct ChannelBlock {
        QWidget *widget;
        ClickLabel *label;                         // ch%1_label
        QSlider *volumeSlider;                     // mute%1_horizontalSlider
        QPushButton *muteButton;                   // mute%1_pushButton
        channel_volume_DoubleSpinBox_control *volumeBox; // mute%1_doubleSpinBox
        QSlider *delaySlider;                      // delay%1_horizontalSlider
        delay_DoubleSpinBox_control *delayMs;      // delay_mm%1_doubleSpinBox
        delay_DoubleSpinBox_control *delayCm;      // delay_cm%1_doubleSpinBox
        delay_DoubleSpinBox_control *delayInch;    // delay_inch%1_doubleSpinBox
        std::array<QLabel *, 3> unitLabels;        // ms, cm, inch
        std::array<QPushButton *, 6> linkButtons;  // CH%1_Button1 .. CH%1_Button6
        QPushButton *clearButton;                  // CH%1_Buttonx
    };

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QHBoxLayout *horizontalLayout_17;
    QWidget *delay_group_dialog_widget_1;
    QVBoxLayout *verticalLayout;
    QWidget *delay_group_dialog_widget_3;
    QGridLayout *gridLayout_7;
    QWidget *delay_group_dialog_widget_2;
    QVBoxLayout *verticalLayout_2;

    std::array<ChannelBlock, 10> channels; // entry c - 1 for channel c

    QWidget *trumpetWidget;
    QWidget *layoutWidget;
    QWidget *layoutWidget_2;
    QWidget *layoutWidget_3;
    QWidget *layoutWidget_4;
    QHBoxLayout *horizontalLayout_13;
    QHBoxLayout *horizontalLayout_14;
    QHBoxLayout *horizontalLayout_15;
    QHBoxLayout *horizontalLayout_16;
    QList<QPushButton *> trumpets; // trumpet1 .. trumpet26
    QLabel *label;

private:
    ChannelBlock buildChannel(QWidget *parent, int channel);
    void buildCarPicture(QWidget *parent);
};

}
