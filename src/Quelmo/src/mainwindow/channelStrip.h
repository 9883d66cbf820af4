#pragma once

#include "channelColumns.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QVector>

#include <cstdint>

class QAction;
class QFont;
class QWidget;
class DeviceEditor;
class JointTuning;
struct output;

// The channel strip: ten columns of select button, volume slider and box,
// mute, polarity, solo and type buttons, the mute keys 1..9 and Shift+0, and
// the display of the levels the device reports. A channel whose record the
// device could not be read for shows no level and takes no edit.
class ChannelStrip : public QObject, public ChannelColumns
{
    Q_OBJECT

public:
    // Builds the columns in channelWidget; the mute keys are its window's.
    // jointTuning gives the partners a volume edit moves.
    ChannelStrip(QWidget *channelWidget, DeviceEditor *editor, const QFont &iconFont, const QFont &textFont,
                 const JointTuning *jointTuning, QObject *parent);

    // Select buttons look "focus" for the current channel, "Link" for its
    // partners and "channel" otherwise.
    void showSelection(int current);
    // Tab and Backtab: the next or previous channel, wrapping round.
    void selectNeighbour(bool next);
    void toggleChannelMute(int channel);
    // A mute button set from outside an edit: nothing is written.
    void setChannelMuteSilently(int channel, bool muted);

    QList<QAction *> m_muteKeys;
    QSet<int> m_soloChannels;

signals:
    // The user selected a channel; g_currentChannel holds it.
    void channelSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Tab and Backtab from a select button (the next or previous channel) or
    // a volume box (the next or previous volume box); false for other keys
    // and widgets.
    bool moveFocusFrom(QObject *widget, int key);
    void buildColumns(QWidget *channelWidget, const QFont &iconFont, const QFont &textFont);
    void createMuteKeys(QWidget *window);
    const output *outputRecord(int channel) const;

    void onChannelSelected(bool checked);
    void onVolumeEdited(double value);
    void onMuteToggled(bool checked);
    void onPolarityToggled(bool checked);
    void onSoloToggled(bool checked);
    void showLevels(int channel);
    void showUnknown(int channel, bool unknown);

    DeviceEditor *m_editor;
    const JointTuning *m_jointTuning;
    // Each channel's mute as the first solo found it, with the user's own
    // mute changes during the solo; the last solo's end restores it.
    QVector<bool> m_mutedBeforeSolo;
};
