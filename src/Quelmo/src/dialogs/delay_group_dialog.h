#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QMap>
#include <QVector>

#include "delay_group_dialog_form.h"

class CarPicture;
class ClickLabel;
class QButtonGroup;
class QPushButton;
class QSlider;
class channel_volume_DoubleSpinBox_control;
class delay_DoubleSpinBox_control;

// Mute, volume and delay of all ten channels around the car picture, with
// four link groups whose delays move together. The dialog keeps no device
// data: it drives the main window's mute buttons and volume boxes, and sets
// each channel's delay through the window's car picture.
class delay_group_dialog : public QDialog
{
    Q_OBJECT

public:
    // The window's channel types (channel - 1 -> type), mute buttons, car
    // picture, volume boxes and icon font; all outlive the modal dialog.
    delay_group_dialog(const QMap<int, int> &channelTypes, const QList<QPushButton *> &muteButtons, CarPicture &carPicture,
                       const QList<channel_volume_DoubleSpinBox_control *> &volSpinBoxes, QFont &iconFont,
                       QWidget *parent = nullptr);
    ~delay_group_dialog() override;

    // Shows the window's current mutes, volumes and delays and wires the
    // channel widgets. Called once, before exec(); sends nothing.
    void startConnect();

    Ui::delay_group_dialog m_ui;
    QList<QPushButton *> m_positionButtons;
    QList<ClickLabel *> m_channelLabels;
    QList<channel_volume_DoubleSpinBox_control *> m_volSpinBoxes;
    QList<QSlider *> m_volSliders;
    QList<QPushButton *> m_muteButtons;
    QList<delay_DoubleSpinBox_control *> m_delayMsSpinBoxes;
    QList<delay_DoubleSpinBox_control *> m_delayInchSpinBoxes;
    QList<delay_DoubleSpinBox_control *> m_delayCmSpinBoxes;
    QList<QSlider *> m_delaySliders;
    QVector<QButtonGroup *> m_linkGroups;

private:
    void onMuteShortcut();
    void selectSpeakerPosition(int type);

    QPushButton *positionButtonOf(int type) const;
    bool hasPosition(int channel) const;
    void highlightLabel(int index);
    void onDelayEdited(int channel, double value);
    void onOtherUnitEdited(delay_DoubleSpinBox_control *box, int channel, double value);
    void onVolumeEdited(int channel, double value);
    void onLinkToggled(int channel, QPushButton *button, bool checked);
    void onClearLink(int channel);
    void showDelay(int channel, double value);

    QFont &m_iconFont;
    const QMap<int, int> &m_channelTypes;
    const QList<channel_volume_DoubleSpinBox_control *> &m_mainVolSpinBoxes;
    const QList<QPushButton *> &m_mainMuteButtons;
    CarPicture &m_carPicture;
};
