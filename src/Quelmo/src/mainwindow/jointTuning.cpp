/*
 * Holds the joint-tuning state: the copy direction (-1 while off) and the linked channel pairs,
 * both switched by presses of the link button. Going on asks for the direction through the
 * callback and pairs channels by their speaker type names. A direction of 0 or 1 then makes the
 * editor copy along the pairs; any other answer clears the pairs. Every press emits
 * sig_linkPairsChanged, and going off also emits sig_switchedOff.
 */
#include "jointTuning.h"

#include "deviceEditor.h"
#include "globaltables.h"
#include "linkPartners.h"
#include "lookHelpers.h"
#include "speakerTypes.h"

#include <QPushButton>

namespace {

QString speakerName(int type)
{
    // Types at or below 0, or beyond the table, have no name; this includes the -1 given for a
    // channel without a type.
    return type > 0 && type < g_speakerTypes.size() ? g_speakerTypes.at(type).name : QString();
}

QString withoutSide(QString name)
{
    // Every side character is removed, so a left and a right speaker of the same kind compare
    // equal.
    return name.remove(QChar(0x5de6)).remove(QChar(0x53f3)); // 左, 右
}

}

JointTuning::JointTuning(QPushButton *jointButton, DeviceEditor *editor, std::function<int()> askCopyDirection,
                         const SpeakerTypes *speakerTypes, QObject *parent)
    : QObject(parent)
    , m_jointButton(jointButton)
    , m_editor(editor)
    , m_askCopyDirection(std::move(askCopyDirection))
    , m_speakerTypes(speakerTypes)
{
    connect(m_jointButton, &QPushButton::pressed, this, &JointTuning::onJointButtonPressed);
}

QList<QPair<int, int>> JointTuning::linkPairsOf(const QMap<int, int> &channelTypes)
{
    QList<QPair<int, int>> pairs;
    for (int i = 0; i < Records::OutputChannels; ++i) {
        const QString left = speakerName(channelTypes.value(i, -1));
        // Only channels whose type name holds the left character start pairs.
        if (!left.contains(QChar(0x5de6)))
            continue;
        for (int j = 0; j < Records::OutputChannels; ++j) {
            const QString other = speakerName(channelTypes.value(j, -1));
            // j needs only a non-empty name that matches once side characters are removed, so
            // another channel of the same left type is paired as well.
            if (j != i && !other.isEmpty() && withoutSide(left) == withoutSide(other))
                pairs.append({i, j});
        }
    }
    return pairs;
}

QList<int> JointTuning::partners(int channel) const
{
    return distinctPartners(m_linkPairs, channel);
}

void JointTuning::onJointButtonPressed()
{
    if (m_copyDirection == -1) {
        // The pairs are taken from the speaker types as they are at this press.
        m_copyDirection = m_askCopyDirection();
        m_linkPairs = linkPairsOf(m_speakerTypes->channelTypes());
    } else {
        m_copyDirection = -1;
        emit sig_switchedOff();
    }

    if (m_copyDirection == 0 || m_copyDirection == 1) {
        Look::setType(m_jointButton, "Link");
        m_editor->copyChannels(m_linkPairs, m_copyDirection);
    } else {
        Look::setType(m_jointButton, "default");
        m_linkPairs.clear();
    }
    emit sig_linkPairsChanged();
}

void JointTuning::switchOff()
{
    // Acts only while on; the press handler's off branch then clears the pairs and emits both
    // signals.
    if (m_copyDirection != -1)
        onJointButtonPressed();
}
