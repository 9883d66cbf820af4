#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>

#include <functional>

class DeviceEditor;
class QPushButton;
class SpeakerTypes;

// Joint tuning of left and right speakers, switched by the title bar's link
// button: on, it pairs every left speaker channel with the channels of the
// same speaker on the other side and copies crossover and EQ from the side
// the user picks; off, it forgets the pairs. It holds the pairs; the channel
// edit handlers mirror edits to each channel's partners.
class JointTuning : public QObject
{
    Q_OBJECT

public:
    // askCopyDirection asks the user which side is the reference: 0 left to
    // right, 1 right to left, -1 none. The pairs follow the types of
    // speakerTypes as they are when joint tuning goes on.
    JointTuning(QPushButton *jointButton, DeviceEditor *editor, std::function<int()> askCopyDirection,
                const SpeakerTypes *speakerTypes, QObject *parent);

    // The linked (channel, partner) pairs; empty while joint tuning is off.
    const QList<QPair<int, int>> &pairs() const { return m_linkPairs; }
    QList<QPair<int, int>> &pairs() { return m_linkPairs; }
    // The channels that follow an edit of `channel`, each once.
    QList<int> partners(int channel) const;

    // The link button's press: asks and copies, or switches joint tuning off.
    void onJointButtonPressed();
    // Off without a copy, as the button's second press; nothing when off.
    void switchOff();

    // (i, j) for every channel i with a left speaker type and every other
    // channel j whose type names the same speaker, i then j ascending.
    static QList<QPair<int, int>> linkPairsOf(const QMap<int, int> &channelTypes);

signals:
    // The pairs changed: the channel view marks the current channel's partners.
    void sig_linkPairsChanged();
    // Joint tuning went off: the reference side chosen last is forgotten.
    void sig_switchedOff();

private:
    QPushButton *m_jointButton;
    DeviceEditor *m_editor;
    std::function<int()> m_askCopyDirection;
    int m_copyDirection = -1;
    const SpeakerTypes *m_speakerTypes;
    QList<QPair<int, int>> m_linkPairs;
};
