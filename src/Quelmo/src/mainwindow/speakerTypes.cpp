#include "speakerTypes.h"

#include "appLog.h"
#include "ChTypeButton.h"
#include "carPicture.h"
#include "deviceEditor.h"
#include "globaltables.h"

#include <QAction>
#include <QMenu>
#include <QWidget>


namespace {


// Codes the table names: 0 (no type) and the rows with a name. The device
// and files can hold any byte; the other codes mean no type.
bool isNamedType(int type)
{
    return type == 0 || (type > 0 && type < g_speakerTypes.size() && !g_speakerTypes.at(type).name.isEmpty());
}

int positionOf(int type)
{
    return type >= 1 && isNamedType(type) ? g_speakerTypes.at(type).position.toInt() : 0;
}

QString typeName(int type)
{
    return QObject::tr(g_speakerTypes.at(isNamedType(type) ? type : 0).name.toUtf8().constData());
}

}

SpeakerTypes::SpeakerTypes(DeviceEditor *editor, CarPicture *car, QObject *parent)
    : QObject(parent), m_editor(editor), m_car(car)
{
    for (int c = 0; c < Records::OutputChannels; ++c)
        m_channelTypes[c] = -1;
    buildMenu();
    m_editor->followSettings(DeviceEditor::Settings::SpeakerTypes, this, [this] { showTypes(); });
    connect(m_editor, &DeviceEditor::outputReplaced, this, &SpeakerTypes::showDelay);
}

void SpeakerTypes::buildMenu()
{
    m_speakerMenu = new QMenu(m_car->widget()->window());

    auto *undefined = new QAction(typeName(0), m_speakerMenu);
    undefined->setObjectName(QStringLiteral("actionUndefined"));
    undefined->setProperty("id", QStringLiteral("0"));
    m_speakerMenu->addAction(undefined);
    connect(undefined, &QAction::triggered, this, [this] { chooseType(0); });

    // Group 1..6 of the type table to its submenu.
    QMenu *groups[7] = {};
    QMenu *front = m_speakerMenu->addMenu(tr("前置"));
    groups[1] = front->addMenu(tr("前左"));
    groups[2] = front->addMenu(tr("前右"));
    QMenu *rear = m_speakerMenu->addMenu(tr("后置"));
    groups[3] = rear->addMenu(tr("后左"));
    groups[4] = rear->addMenu(tr("后右"));
    groups[5] = m_speakerMenu->addMenu(tr("中置"));
    groups[6] = m_speakerMenu->addMenu(tr("超低"));

    for (int t = 1; t < g_speakerTypes.size(); ++t) {
        const int group = g_speakerTypes.at(t).group.toInt();
        QMenu *submenu = group >= 1 && group <= 6 ? groups[group] : nullptr;
        // The empty rows belong to no submenu; they stay with this object.
        auto *action = new QAction(typeName(t), submenu ? static_cast<QObject *>(submenu) : this);
        action->setObjectName(QStringLiteral("actionType%1").arg(t));
        action->setProperty("id", QString::number(t));
        action->setCheckable(true);
        if (submenu)
            submenu->addAction(action);
        m_typeActions.append(action);
        connect(action, &QAction::toggled, this, [this, t](bool checked) {
            if (checked)
                chooseType(t);
        });
    }
}

void SpeakerTypes::attachTypeButtons(const QList<ChTypeButton *> &buttons)
{
    m_typeButtons = buttons;
    for (int c = 0; c < m_typeButtons.size(); ++c) {
        m_typeButtons[c]->setMenu(m_speakerMenu);
        connect(m_typeButtons[c], &ChTypeButton::sig_buttonClick, this, [this, c](bool state) {
            if (state)
                onTypeButtonPressed(c);
        });
    }
}

void SpeakerTypes::onTypeButtonPressed(int channel)
{
    emit sig_channelChosen(channel);
    // The overlaps of the pressed channel's own type open, those of every
    // other channel's type close; the menu then acts on this channel.
    const int own = m_channelTypes.value(channel, -1);
    for (int i = 0; i < Records::OutputChannels; ++i) {
        const int type = m_channelTypes.value(i, -1);
        SetConflictingTypesEnabled(static_cast<uint8_t>(type), type == own);
    }
}

void SpeakerTypes::SetConflictingTypesEnabled(uint8_t type, bool enabled)
{
    const auto setEnabled = [this, enabled](int t) {
        if (t >= 1 && t <= m_typeActions.size())
            m_typeActions[t - 1]->setEnabled(enabled);
    };
    const int composite = g_compositeSpeakerTypes.indexOf(type);
    if (composite >= 0) {
        for (int t : g_speakerTypeConflicts.at(composite))
            setEnabled(t);
    }
    for (int k = 0; k < g_speakerTypeConflicts.size() && k < g_compositeSpeakerTypes.size(); ++k) {
        if (g_speakerTypeConflicts.at(k).contains(type))
            setEnabled(g_compositeSpeakerTypes.at(k));
    }
}

void SpeakerTypes::chooseType(int type)
{
    const uint8_t channel = g_currentChannel;
    // A type comes with its presets: neither without the other, and neither
    // while the types or the channel are unknown.
    if (m_editor->refuseUnknown(DeviceEditor::Settings::SpeakerTypes) || m_editor->refuseUnknownOutput(channel)) {
        if (type >= 1) {
            const QSignalBlocker blocker(m_typeActions[type - 1]);
            m_typeActions[type - 1]->setChecked(false);
        }
        return;
    }
    applyPresets(channel, type, channel);
    assignType(channel, type, true);
}

void SpeakerTypes::applyPresets(uint8_t channel, int type, int currentIndex)
{
    const SpeakerTypeInfo &info = g_speakerTypes.at(isNamedType(type) ? type : 0);
    const int mixRow = info.mixPreset.toInt();
    if (mixRow >= 0 && mixRow < int(g_mixPresets.size()))
        ApplyMixPreset(channel, g_mixPresets[size_t(mixRow)].data());
    const int crossoverRow = info.crossoverPreset.toInt();
    if (crossoverRow < 0 || crossoverRow >= int(g_crossoverPresets.size()))
        return;
    const CrossoverPreset &preset = g_crossoverPresets[size_t(crossoverRow)];
    m_editor->applyCrossoverPreset(channel, preset.hpfFreq, preset.lpfFreq, preset.hpfSlope, preset.lpfSlope,
                                   currentIndex);
}

void SpeakerTypes::ApplyMixPreset(uint8_t channel, const uint8_t *mixRow)
{
    m_editor->applyMixPreset(channel, mixRow);
}

void SpeakerTypes::applyPresetsOfTypes()
{
    for (int c = 0; c < Records::OutputChannels; ++c) {
        const int type = m_channelTypes.value(c, -1);
        if (type >= 0)
            applyPresets(static_cast<uint8_t>(c), type, c == 0 ? g_currentChannel : -1);
    }
}

void SpeakerTypes::SetChannelType(uint8_t channel, uint8_t type)
{
    assignType(channel, type, true);
}

void SpeakerTypes::assignType(int channel, int type, bool writeDevice)
{
    if (channel < 0 || channel >= Records::OutputChannels)
        return;
    if (!isNamedType(type))
        type = 0;
    const int old = m_channelTypes.value(channel, -1);
    if (old >= 1)
        releaseType(channel, old);
    if (type >= 1) {
        QAction *action = m_typeActions[type - 1];
        {
            const QSignalBlocker blocker(action);
            action->setChecked(true);
        }
        action->setEnabled(false);
        m_car->showPosition(positionOf(type), channel);
    }
    m_channelTypes[channel] = type;
    if (channel < m_typeButtons.size())
        m_typeButtons[channel]->setText(typeName(type));
    // The selected channel's place is marked at once, not at its next selection.
    if (channel == g_currentChannel)
        m_car->markPosition(positionOf(type));

    if (writeDevice)
        m_editor->setSpeakerType(channel, type);
}

int SpeakerTypes::otherHolder(int channel, int position, int type) const
{
    // The later channel holds a shared place, as when the device's
    // speaker types are shown in channel order.
    for (int i = Records::OutputChannels - 1; i >= 0; --i) {
        const int held = m_channelTypes.value(i, -1);
        if (i == channel || held < 1)
            continue;
        if (type >= 1 ? held == type : positionOf(held) == position)
            return i;
    }
    return -1;
}

void SpeakerTypes::releaseType(int channel, int type)
{
    // A type another channel still holds stays taken in the menu.
    if (otherHolder(channel, 0, type) < 0) {
        QAction *action = m_typeActions[type - 1];
        {
            const QSignalBlocker blocker(action);
            action->setChecked(false);
        }
        action->setEnabled(true);
        SetConflictingTypesEnabled(static_cast<uint8_t>(type), true);
    }
    // The place passes to another channel whose type is there, if any.
    const int position = positionOf(type);
    if (m_car->channelAt(position) != channel)
        return;
    const int heir = otherHolder(channel, position, 0);
    if (heir >= 0)
        m_car->showPosition(position, heir);
    else
        m_car->hidePosition(position);
    qCDebug(lcWindow) << "trumpetId" << position;
}

int SpeakerTypes::channelPosition(int channel) const
{
    return positionOf(m_channelTypes.value(channel, -1));
}

void SpeakerTypes::resetTypes(const int (&types)[10], const char *logText)
{
    qCDebug(lcWindow) << logText;
    if (m_editor->refuseUnknown(DeviceEditor::Settings::SpeakerTypes))
        return;
    // A channel the device could not be read for keeps its type; all of
    // them are told at once.
    QList<int> channels;
    for (int c = 0; c < Records::OutputChannels; ++c)
        channels.append(c);
    m_editor->refuseUnknownOutputs(channels);
    m_editor->changeSpeakerTypes([&] {
        for (int c = 0; c < Records::OutputChannels; ++c) {
            if (m_editor->isOutputUnknown(c))
                continue;
            applyPresets(static_cast<uint8_t>(c), types[c], c == g_currentChannel ? g_currentChannel : -1);
            assignType(c, types[c], true);
        }
    });
}

void SpeakerTypes::slot_channelTypeDefault()
{
    // Tweeters, midranges and woofers at the front, full range at the rear,
    // a subwoofer on each side.
    static const int defaults[10] = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23};
    resetTypes(defaults, "slot_channelTypeDefault");
}

void SpeakerTypes::slot_clearChannelType()
{
    static const int none[10] = {};
    resetTypes(none, "slot_clearChannelType");
}

// While the speaker types are unknown no channel has a type: the buttons are empty
// and disabled and the car shows no place.
void SpeakerTypes::showTypes()
{
    const bool unknown = m_editor->isUnknown(DeviceEditor::Settings::SpeakerTypes);
    for (int c = 0; c < Records::OutputChannels; ++c) {
        assignType(c, unknown ? 0 : m_editor->system().spkType(c + 1), false);
        if (c >= m_typeButtons.size())
            continue;
        m_typeButtons[c]->setEnabled(!unknown);
        if (unknown) {
            m_channelTypes[c] = -1;
            m_typeButtons[c]->setText(QString());
        }
    }
}

void SpeakerTypes::showDelay(int channel)
{
    const output *held = m_editor->outputRecord(channel);
    if (!held)
        return;
    const int position = channelPosition(channel);
    if (position >= 1)
        m_car->showDelay(position, channel, *held);
}
