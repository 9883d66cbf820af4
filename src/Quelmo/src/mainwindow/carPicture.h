#pragma once

#include <QList>
#include <QObject>

#include <cstdint>

class QFont;
class QPushButton;
class QRadioButton;
class QWidget;
class DeviceEditor;
class delay_DoubleSpinBox_control;
struct output;

// The car picture ("CarWidgetBG", which it builds): a button and a delay box
// at each of the 22 positions, the delay group button and the unit radio
// buttons. A position is shown while a channel's speaker type occupies it;
// it then carries "chId", the one channel it belongs to, and its box shows
// and edits that channel's delay in the unit the radio buttons below the car
// choose. Hidden positions keep their last "chId".
class CarPicture : public QObject
{
    Q_OBJECT

public:
    static constexpr int PositionCount = 22;

    CarPicture(DeviceEditor *editor, const QFont &boxFont, QWidget *parent);

    // The section's root, for the window's layout.
    QWidget *widget() const { return m_widget; }
    // Opens the delay group dialog.
    QPushButton *delayGroupButton() const { return m_delayGroupButton; }

    // Entry p is position p + 1.
    const QList<QPushButton *> &buttons() const { return m_buttons; }
    const QList<delay_DoubleSpinBox_control *> &boxes() const { return m_boxes; }

    void hideAll();
    // Shows position 1..22 for the channel and loads the channel's delay.
    void showPosition(int position, int channel);
    void hidePosition(int position);
    // The channel a position carries in "chId", or -1 when it has none.
    int channelAt(int position) const;
    bool isShown(int position) const;

    // Binds the box of positionIndex (0-based) to the channel and shows the
    // channel's delay in it.
    void SetDelayData(int positionIndex, int channel);

    // A received record: the channel's position shows its delay, unless
    // the position belongs to another channel of a shared position.
    void showDelay(int position, int channel, const output &record);

    // A channel's own delay, also where it shares its position with another
    // channel: its record's code, 0 without a record.
    int channelDelay(int channel) const;
    // Stores and sends a channel's delay; the boxes of its positions show it.
    void setChannelDelay(int channel, int code);

    // Marks position 1..22 as the selected channel's; 0 marks none.
    void markPosition(int position);

    // Shows every delay in the DelayUnit; the stored codes stay as they are.
    void setUnit(int unit);

signals:
    // A position's button or box was clicked: select its channel.
    void sig_channelChosen(int channel);

private:
    void build(QWidget *parent);
    void buildUnitButtons(const QList<QRadioButton *> &units);
    void onButtonToggled(bool checked);
    void onBoxClicked();
    void onDelayEdited(double value);
    void setShownDelay(delay_DoubleSpinBox_control *box, const output &record);
    const output *outputRecord(int channel) const;
    // The boxes of a channel whose record is unknown show nothing.
    void showUnknown(int channel);

    DeviceEditor *m_editor;
    QWidget *m_widget = nullptr;
    QPushButton *m_delayGroupButton = nullptr;
    QList<QPushButton *> m_buttons;
    QList<delay_DoubleSpinBox_control *> m_boxes;
};
