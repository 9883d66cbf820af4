#include "jointTuning.h"

#include "appLog.h"
#include "Link_dialog.h"
#include "customprogressdialog.h"
#include "deviceRecords.h"
#include "globaltables.h"
#include "lookHelpers.h"
#include "messageModel.h"
#include "quelmoConstants.h"

#include <QPushButton>

namespace {

QString speakerName(int type)
{
    return type > 0 && type < g_speakerTypes.size() ? g_speakerTypes.at(type).name : QString();
}

QString withoutSide(QString name)
{
    return name.remove(QChar(0x5de6)).remove(QChar(0x53f3)); // 左, 右
}

// Copies one field when it differs; tells whether it did.
template <typename T>
bool copyField(T &destination, const T &source)
{
    if (destination == source)
        return false;
    destination = source;
    return true;
}

}

JointTuning::JointTuning(QPushButton *jointButton, Link_dialog *dialog, MessageModel *model,
                         CustomProgressDialog *progressDialog, const QMap<int, int> &channelTypes,
                         QList<QPair<int, int>> &linkPairs, QObject *parent)
    : QObject(parent)
    , m_jointButton(jointButton)
    , m_dialog(dialog)
    , m_model(model)
    , m_progressDialog(progressDialog)
    , m_channelTypes(channelTypes)
    , m_linkPairs(linkPairs)
{
    connect(m_jointButton, &QPushButton::pressed, this, &JointTuning::onJointButtonPressed);
}

QList<QPair<int, int>> JointTuning::linkPairsOf(const QMap<int, int> &channelTypes)
{
    QList<QPair<int, int>> pairs;
    for (int i = 0; i < Quelmo::ChannelCount; ++i) {
        const QString left = speakerName(channelTypes.value(i, -1));
        if (!left.contains(QChar(0x5de6)))
            continue;
        for (int j = 0; j < Quelmo::ChannelCount; ++j) {
            const QString other = speakerName(channelTypes.value(j, -1));
            if (j != i && !other.isEmpty() && withoutSide(left) == withoutSide(other))
                pairs.append({i, j});
        }
    }
    return pairs;
}

void JointTuning::onJointButtonPressed()
{
    if (m_dialog->m_copyDirection == -1) {
        m_dialog->exec();
        m_linkPairs = linkPairsOf(m_channelTypes);
    } else {
        m_dialog->m_copyDirection = -1;
    }

    if (m_dialog->m_copyDirection == 0 || m_dialog->m_copyDirection == 1) {
        Look::setType(m_jointButton, "Link");
        copyLinkedChannels(m_dialog->m_copyDirection);
    } else {
        Look::setType(m_jointButton, "default");
        m_linkPairs.clear();
    }
    emit sig_linkPairsChanged();
}

void JointTuning::copyLinkedChannels(int direction)
{
    m_model->m_taskCount = 0;
    // The output is silenced while the two sides change; the user's own main
    // mute is what it returns to.
    System *system = m_model->m_system;
    const uint8_t mainMute = system->MainvolMuteFlg;
    system->MainvolMuteFlg = 0;
    m_model->WriteSystemBlock144();

    for (const QPair<int, int> &pair : qAsConst(m_linkPairs)) {
        const int destination = direction == 0 ? pair.second : pair.first;
        const int source = direction == 0 ? pair.first : pair.second;
        qCDebug(lcWindow) << "index1=" << destination << source;
        copyChannel(destination, source);
    }

    system->MainvolMuteFlg = mainMute;
    m_model->WriteSystemBlock144();

    m_progressDialog->m_taskTotal = m_model->m_taskCount;
    if (m_model->m_running)
        emit m_progressDialog->sig_Start();
}

void JointTuning::copyChannel(int destination, int source)
{
    output *to = m_model->m_outputMap.value(uint8_t(destination), nullptr);
    const output *from = m_model->m_outputMap.value(uint8_t(source), nullptr);
    if (!to || !from)
        return;
    const uint8_t channel = uint8_t(destination);

    bool crossover = copyField(to->hFreq, from->hFreq);
    crossover |= copyField(to->hFilter, from->hFilter);
    crossover |= copyField(to->hLevel, from->hLevel);
    crossover |= copyField(to->lFreq, from->lFreq);
    crossover |= copyField(to->lFilter, from->lFilter);
    crossover |= copyField(to->lLevel, from->lLevel);
    if (crossover) {
        m_model->m_queue.OutputRemoveDuplicates(channel, OutputCrossoverBlock);
        m_model->WriteOutputBlock(channel, OutputCrossoverBlock, to->block(OutputCrossoverBlock),
                                  Records::BlockSize);
    }

    for (int band = 0; band < Quelmo::BandCount; ++band) {
        EqBand &b = to->EQ[band];
        const EqBand &a = from->EQ[band];
        bool changed = copyField(b.level, a.level);
        changed |= copyField(b.freq, a.freq);
        changed |= copyField(b.bw, a.bw);
        if (!changed)
            continue;
        m_model->m_queue.OutputRemoveDuplicates(channel, uint8_t(band));
        m_model->WriteOutputBlock(channel, DataID(band), to->block(band), Records::BlockSize);
    }
}
