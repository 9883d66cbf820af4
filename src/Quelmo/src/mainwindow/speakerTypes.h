#pragma once

#include <QList>
#include <QMap>
#include <QObject>

#include <cstdint>

class QAction;
class QMenu;
class CarPicture;
class ChTypeButton;
class DeviceEditor;
struct System;
struct output;

// The speaker type of each output channel: the type menu shared by the ten
// type buttons, the type's place on the car picture, and the crossover and
// mix presets a chosen type brings. The device keeps the types as one
// setting of all channels. The map of each channel's type is held here.
class SpeakerTypes : public QObject
{
    Q_OBJECT

public:
    // The menu sits in the car picture's window.
    SpeakerTypes(DeviceEditor *editor, CarPicture *car, QObject *parent);

    // Channel 0..9 to its type: -1 until a type is set, then 0..28.
    QMap<int, int> &channelTypes() { return m_channelTypes; }
    const QMap<int, int> &channelTypes() const { return m_channelTypes; }

    QMenu *menu() const { return m_speakerMenu; }
    // Entry t - 1 is the action of type t = 1..28.
    const QList<QAction *> &typeActions() const { return m_typeActions; }

    // Gives the strip's type buttons the menu and prepares it at each press.
    void attachTypeButtons(const QList<ChTypeButton *> &buttons);

    void SetChannelType(uint8_t channel, uint8_t type);
    void SetConflictingTypesEnabled(uint8_t type, bool enabled);
    void ApplyMixPreset(uint8_t channel, const uint8_t *mixRow);

    // The mix and crossover presets of every channel's current type.
    void applyPresetsOfTypes();
    // The reset dialog's two actions: the default types, or none.
    void slot_channelTypeDefault();
    void slot_clearChannelType();

    // Car position 1..18 of the channel's type, 0 when it has none.
    int channelPosition(int channel) const;

signals:
    // A type button was pressed: its channel becomes the selected one.
    void sig_channelChosen(int channel);

private:
    void buildMenu();
    void onTypeButtonPressed(int channel);
    void chooseType(int type);
    void applyPresets(uint8_t channel, int type, int currentIndex);
    void assignType(int channel, int type, bool writeDevice);
    void releaseType(int channel, int type);
    int otherHolder(int channel, int position, int type) const;
    void resetTypes(const int (&types)[10], const char *logText);
    void showTypes();
    void showDelay(int channel);

    DeviceEditor *m_editor;
    QMap<int, int> m_channelTypes;
    CarPicture *m_car;
    QMenu *m_speakerMenu = nullptr;
    QList<QAction *> m_typeActions;
    QList<ChTypeButton *> m_typeButtons;
};
