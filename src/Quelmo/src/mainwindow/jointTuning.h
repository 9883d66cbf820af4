#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>

class CustomProgressDialog;
class Link_dialog;
class MessageModel;
class QPushButton;

// Joint tuning of left and right speakers, switched by the title bar's link
// button: on, it pairs every left speaker channel with the channels of the
// same speaker on the other side and copies crossover and EQ from the side
// the user picks; off, it forgets the pairs. The channel edit handlers then
// mirror edits through the pairs.
class JointTuning : public QObject
{
    Q_OBJECT

public:
    // channelTypes and linkPairs are the window's; linkPairs is written here.
    JointTuning(QPushButton *jointButton, Link_dialog *dialog, MessageModel *model,
                CustomProgressDialog *progressDialog, const QMap<int, int> &channelTypes,
                QList<QPair<int, int>> &linkPairs, QObject *parent);

    // The link button's press: asks and copies, or switches joint tuning off.
    void onJointButtonPressed();

    // (i, j) for every channel i with a left speaker type and every other
    // channel j whose type names the same speaker, i then j ascending.
    static QList<QPair<int, int>> linkPairsOf(const QMap<int, int> &channelTypes);

signals:
    // The pairs changed: the channel view marks the current channel's partners.
    void sig_linkPairsChanged();

private:
    void copyLinkedChannels(int direction);
    void copyChannel(int destination, int source);

    QPushButton *m_jointButton;
    Link_dialog *m_dialog;
    MessageModel *m_model;
    CustomProgressDialog *m_progressDialog;
    const QMap<int, int> &m_channelTypes;
    QList<QPair<int, int>> &m_linkPairs;
};
