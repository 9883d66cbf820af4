/*
 * Builds the delay and group dialog on top of the main window's state. The constructor sets up the
 * channel labels, the mute and link buttons, and the position buttons on the car picture.
 * startConnect, called afterwards, fills in the values and wires the volume, mute and delay
 * widgets. Volume edits are forwarded to the window's boxes and mute clicks to its mute buttons.
 * Delays go to the car picture, but only for channels that have a position. A channel's link
 * index, kept as a property on its label, makes a delay change move the other channels in that
 * link group by the same step, clamped to 0..MaxDelay.
 */
#include "delay_group_dialog.h"

#include "ClickLabel.h"
#include "carPicture.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "deviceRecords.h"
#include "dialogLog.h"
#include "globaltables.h"
#include "lookHelpers.h"

#include <QAction>
#include <QButtonGroup>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// Link buttons used per channel; the form's further link buttons are hidden.
constexpr int LinkGroupCount = 4;
// All delay sliders and boxes share the range 0..MaxDelay in the ms box control's codes.
constexpr int MaxDelay = delay_DoubleSpinBox_control::MaxCode;

int carPositionOf(int type)
{
    // Type 0, negative types and types past the table give 0, which positionButtonOf treats as no
    // button; otherwise the table's position is converted to int.
    return type >= 1 && type < g_speakerTypes.size() ? g_speakerTypes.at(type).position.toInt() : 0;
}

// The full-range types have buttons of their own on this picture.
int positionButtonNumber(int type)
{
    switch (type) {
    case 6: return 23;
    case 12: return 24;
    case 15: return 25;
    case 18: return 26;
    // Any other type uses its table position, so a type whose position is 0 gets no button.
    default: return carPositionOf(type);
    }
}

}

delay_group_dialog::delay_group_dialog(const QMap<int, int> &channelTypes, const QList<QPushButton *> &muteButtons,
                                       CarPicture &carPicture,
                                       const QList<channel_volume_DoubleSpinBox_control *> &volSpinBoxes,
                                       QFont &iconFont, QWidget *parent)
    : QDialog(parent)
    , m_iconFont(iconFont)
    , m_channelTypes(channelTypes)
    , m_mainVolSpinBoxes(volSpinBoxes)
    , m_mainMuteButtons(muteButtons)
    , m_carPicture(carPicture)
{
    m_ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *positionGroup = new QButtonGroup(this);
    positionGroup->setExclusive(true);

    // One action per channel: keys 1..9 toggle channels 0..8 and Shift+0 is used for every later
    // channel. The index property tells onMuteShortcut which channel to toggle.
    for (int i = 0; i < Records::OutputChannels; ++i) {
        auto *action = new QAction(this);
        action->setProperty("index", i);
        action->setShortcut(QKeySequence(i < 9 ? QString::number(i + 1) : QStringLiteral("Shift+0")));
        connect(action, &QAction::triggered, this, &delay_group_dialog::onMuteShortcut);
        addAction(action);
    }

    for (QPushButton *button : findChildren<QPushButton *>())
        button->setFocusPolicy(Qt::NoFocus);

    for (int c = 0; c < Records::OutputChannels; ++c) {
        const Ui::delay_group_dialog::ChannelBlock &block = m_ui.channels[c];
        const QString id = QString::number(c + 1);

        block.label->setProperty("type", "normal");
        // linkIndex -1 means the channel is in no link group; onLinkToggled sets it and
        // onDelayEdited reads it.
        block.label->setProperty("linkIndex", -1);
        block.label->setProperty("ch_id", c + 1);
        m_channelLabels.append(block.label);
        // -1 for a channel with no type entry finds no button, so only the label is highlighted.
        connect(block.label, qOverload<bool>(&ClickLabel::sig_clicked), this, [this, c] {
            selectSpeakerPosition(m_channelTypes.value(c, -1));
            highlightLabel(c);
        });

        auto *group = new QButtonGroup(this);
        // Non-exclusive, so clicking a checked link button again can uncheck it; onLinkToggled
        // unchecks the siblings itself, so at most one stays checked.
        group->setExclusive(false);
        m_linkGroups.append(group);

        block.muteButton->setProperty("chId", id);
        block.muteButton->setProperty("type", "MuteButton");
        block.muteButton->setCheckable(true);
        m_muteButtons.append(block.muteButton);

        block.clearButton->setProperty("type", "default");
        block.clearButton->setProperty("ch_id", id);
        connect(block.clearButton, &QPushButton::pressed, this, [this, c] { onClearLink(c); });

        for (int k = 0; k < int(block.linkButtons.size()); ++k) {
            QPushButton *button = block.linkButtons[k];
            if (k >= LinkGroupCount) {
                button->hide();
                continue;
            }
            button->setProperty("type", "default");
            button->setCheckable(true);
            button->setProperty("ch_id", id);
            // The button's text becomes its link index, read with toInt, so a text that is not a
            // number gives index 0.
            button->setProperty("index", button->text());
            group->addButton(button);
            connect(button, &QPushButton::toggled, this,
                    [this, c, button](bool checked) { onLinkToggled(c, button, checked); });
        }

        block.widget->setProperty("type", "bg");
    }

    // Position buttons start hidden and blank, and the exclusive group keeps at most one checked;
    // only the buttons a channel type maps to are shown below.
    for (QPushButton *button : qAsConst(m_ui.trumpets)) {
        button->setCheckable(true);
        positionGroup->addButton(button);
        button->hide();
        button->setText(QString());
        m_positionButtons.append(button);
        connect(button, &QPushButton::toggled, this, [this, button](bool checked) {
            if (!checked)
                return;
            // chId is the zero-based map key, the same index highlightLabel compares against.
            const int chId = button->property("chId").toInt();
            highlightLabel(chId);
            qCDebug(lcDialogs) << "chId" << chId;
        });
    }

    // A later channel on the same position takes it over.
    for (auto it = m_channelTypes.cbegin(); it != m_channelTypes.cend(); ++it) {
        if (QPushButton *button = positionButtonOf(it.value())) {
            button->show();
            button->setProperty("chId", QString::number(it.key()));
        }
    }
}

delay_group_dialog::~delay_group_dialog()
{
    // Teardown moves the focus, and a focused box then reports a finished
    // edit: neither the half-destroyed dialog nor the window may act on it.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // The forward from each dialog box to the window's box has the window's box as receiver, not
    // this, so the loop above does not undo it.
    for (int c = 0; c < m_volSpinBoxes.size(); ++c)
        disconnect(m_volSpinBoxes[c], nullptr, m_mainVolSpinBoxes[c], nullptr);
}

void delay_group_dialog::startConnect()
{
    for (int c = 0; c < Records::OutputChannels; ++c) {
        const Ui::delay_group_dialog::ChannelBlock &block = m_ui.channels[c];
        const QString id = QString::number(c + 1);

        QPushButton *mute = block.muteButton;
        // The window's mute state is copied before any handler is connected, so this setChecked
        // triggers no forwarding.
        mute->setChecked(m_mainMuteButtons[c]->isChecked());
        mute->setFont(m_iconFont);
        mute->setText(Look::muteGlyph(mute->isChecked()));
        // The glyph follows the state, whether a click or a mute key changed it.
        connect(mute, &QPushButton::toggled, this, [mute](bool checked) { mute->setText(Look::muteGlyph(checked)); });
        // clicked, not toggled: only a user click reaches the window, so a mute shortcut that
        // toggles both buttons does not toggle the window's button a second time.
        connect(mute, &QPushButton::clicked, this, [this, c](bool checked) {
            m_mainMuteButtons[c]->setChecked(checked);
            if (m_channelTypes.value(c, -1) != 0)
                selectSpeakerPosition(m_channelTypes.value(c, -1));
        });

        channel_volume_DoubleSpinBox_control *mainVolume = m_mainVolSpinBoxes[c];
        QSlider *volumeSlider = block.volumeSlider;
        volumeSlider->setProperty("chId", c + 1);
        volumeSlider->setRange(channel_volume_DoubleSpinBox_control::MinCode,
                               channel_volume_DoubleSpinBox_control::MaxCode);
        volumeSlider->setSingleStep(1);
        volumeSlider->setValue(int(mainVolume->value()));
        m_volSliders.append(volumeSlider);

        channel_volume_DoubleSpinBox_control *volume = block.volumeBox;
        volume->setProperty("index", c + 1);
        volume->setMinimum(-600);
        volume->setMaximum(600);
        volume->setDecimals(1);
        volume->setSingleStep(1);
        volume->setSuffix(QString());
        volume->setValue(mainVolume->value());
        volume->m_lastValue = mainVolume->value();
        m_volSpinBoxes.append(volume);
        // The main window's box goes first: its handler stores and sends.
        connect(volume, &channel_volume_DoubleSpinBox_control::editingFinished, mainVolume,
                &channel_volume_DoubleSpinBox_control::editingFinished);
        // A slider move is re-emitted as the box's editingFinished with the slider's int value, so
        // it reaches the window's box and onVolumeEdited just like a typed edit.
        connect(volumeSlider, &QSlider::valueChanged, volume, &channel_volume_DoubleSpinBox_control::editingFinished);
        connect(volume, &channel_volume_DoubleSpinBox_control::sig_Clicked, this, [this, c] {
            if (m_channelTypes.value(c, -1) >= 1)
                selectSpeakerPosition(m_channelTypes.value(c, -1));
        });
        connect(volume, &channel_volume_DoubleSpinBox_control::editingFinished, this,
                [this, c](double v) { onVolumeEdited(c, v); });

        QSlider *delaySlider = block.delaySlider;
        delaySlider->setProperty("index", id);
        delaySlider->setRange(0, MaxDelay);
        delaySlider->setSingleStep(1);
        m_delaySliders.append(delaySlider);
        // The three lists are indexed by channel, so appending in channel order keeps index c on
        // channel c.
        const struct {
            delay_DoubleSpinBox_control *box;
            int unit;
            QList<delay_DoubleSpinBox_control *> *list;
        } boxes[] = {
            {block.delayMs, DelayUnitMs, &m_delayMsSpinBoxes},
            {block.delayCm, DelayUnitCm, &m_delayCmSpinBoxes},
            {block.delayInch, DelayUnitInch, &m_delayInchSpinBoxes},
        };
        for (const auto &entry : boxes) {
            entry.box->m_unit = entry.unit;
            entry.box->setProperty("index", id);
            entry.box->setMinimum(0);
            entry.box->setMaximum(MaxDelay);
            entry.box->setSingleStep(1);
            entry.box->setDecimals(3);
            entry.list->append(entry.box);
            connect(entry.box, &delay_DoubleSpinBox_control::sig_Clicked, this, [this, c] {
                if (m_channelTypes.value(c, -1) >= 1)
                    selectSpeakerPosition(m_channelTypes.value(c, -1));
            });
        }
        // The slider feeds only the ms box, and the cm and inch boxes forward through
        // onOtherUnitEdited, so every delay edit ends up in onDelayEdited.
        connect(delaySlider, &QSlider::valueChanged, block.delayMs, &delay_DoubleSpinBox_control::editingFinished);
        connect(block.delayMs, &delay_DoubleSpinBox_control::editingFinished, this,
                [this, c](double v) { onDelayEdited(c, v); });
        for (delay_DoubleSpinBox_control *box : {block.delayCm, block.delayInch}) {
            connect(box, &delay_DoubleSpinBox_control::editingFinished, this,
                    [this, box, c](double v) { onOtherUnitEdited(box, c, v); });
        }

        // Every channel shows its own record's delay, also one without a
        // position; loading sends nothing.
        const int delay = m_carPicture.channelDelay(c);
        showDelay(c, delay);
        // Seeds the baseline that onDelayEdited measures the first edit's step against.
        block.delayMs->m_lastValue = delay;
        // Only a nonzero delay with a position checks its button; because the group is exclusive,
        // the last such channel's position stays checked.
        if (delay != 0 && hasPosition(c))
            selectSpeakerPosition(m_channelTypes.value(c, -1));
    }
}

QPushButton *delay_group_dialog::positionButtonOf(int type) const
{
    const int number = positionButtonNumber(type);
    // Button numbers are 1-based, so 0 or a number past the list gives null; for example type -1
    // gives 0.
    return number >= 1 && number <= m_positionButtons.size() ? m_positionButtons[number - 1] : nullptr;
}

bool delay_group_dialog::hasPosition(int channel) const
{
    return positionButtonOf(m_channelTypes.value(channel, -1)) != nullptr;
}

void delay_group_dialog::selectSpeakerPosition(int type)
{
    // Checking the button unchecks the group's previous one and, through its toggled handler,
    // highlights the channel stored in it.
    if (QPushButton *button = positionButtonOf(type))
        button->setChecked(true);
}

void delay_group_dialog::highlightLabel(int index)
{
    for (int i = 0; i < m_channelLabels.size(); ++i)
        Look::setType(m_channelLabels[i], i == index ? "focus" : "normal");
}

void delay_group_dialog::showDelay(int channel, double value)
{
    m_delayMsSpinBoxes[channel]->setValue(value);
    // The slider is blocked because its valueChanged feeds the ms box's editingFinished and would
    // re-enter onDelayEdited.
    const QSignalBlocker sliderBlocker(m_delaySliders[channel]);
    const QSignalBlocker cmBlocker(m_delayCmSpinBoxes[channel]);
    const QSignalBlocker inchBlocker(m_delayInchSpinBoxes[channel]);
    m_delaySliders[channel]->setValue(int(value));
    m_delayCmSpinBoxes[channel]->setValue(value);
    m_delayInchSpinBoxes[channel]->setValue(value);
}

void delay_group_dialog::onDelayEdited(int channel, double value)
{
    delay_DoubleSpinBox_control *ms = m_delayMsSpinBoxes[channel];
    // old is read before showDelay; the new baseline is what the ms box holds afterwards, which
    // may be clamped to its range.
    const int old = int(ms->m_lastValue);
    showDelay(channel, value);
    const double v = ms->value();
    ms->m_lastValue = v;
    if (hasPosition(channel)) {
        selectSpeakerPosition(m_channelTypes.value(channel, -1));
        // Only channels with a position store their delay in the car picture.
        m_carPicture.setChannelDelay(channel, int(v));
    }

    const int link = m_channelLabels[channel]->property("linkIndex").toInt();
    if (link < 0)
        return;
    // diff is the step, truncated to int: old 100 and new 130 give 30, so a linked channel at 50
    // moves to 80 and one at MaxDelay-10 stops at MaxDelay.
    const int diff = int(std::abs(old - v));
    for (int l = 0; l < Records::OutputChannels; ++l) {
        if (l == channel || m_channelLabels[l]->property("linkIndex").toInt() != link)
            continue;
        const int other = int(m_delayMsSpinBoxes[l]->value());
        int moved;
        if (v > old)
            moved = std::min(other + diff, MaxDelay);
        else if (v < old)
            moved = std::max(other - diff, 0);
        else
            continue;
        // A linked channel gets the step directly through showDelay and a new baseline;
        // onDelayEdited is not called for it.
        showDelay(l, moved);
        m_delayMsSpinBoxes[l]->m_lastValue = moved;
        if (hasPosition(l))
            m_carPicture.setChannelDelay(l, moved);
        qCDebug(lcDialogs).noquote() << QStringLiteral("%1 - %2 = %3").arg(v).arg(old).arg(diff);
    }
}

void delay_group_dialog::onOtherUnitEdited(delay_DoubleSpinBox_control *box, int channel, double value)
{
    // Stores the value and baseline of the cm or inch box, then passes the same value on as the ms
    // box's editingFinished, so it is handled like an ms edit.
    box->setValue(value);
    box->m_lastValue = value;
    emit m_delayMsSpinBoxes[channel]->editingFinished(value);
}

void delay_group_dialog::onVolumeEdited(int channel, double value)
{
    channel_volume_DoubleSpinBox_control *box = m_volSpinBoxes[channel];
    box->setValue(value);
    box->m_lastValue = value;
    // Runs after the window's box has handled the edit; only a volume above 0 selects the
    // position.
    if (value > 0)
        selectSpeakerPosition(m_channelTypes.value(channel, -1));
    // Blocked because the slider's valueChanged re-emits the box's editingFinished and would loop.
    const QSignalBlocker blocker(m_volSliders[channel]);
    m_volSliders[channel]->setValue(int(value));
}

void delay_group_dialog::onMuteShortcut()
{
    const int i = sender()->property("index").toInt();
    if (i < 0 || i >= Records::OutputChannels)
        return;
    // setChecked emits toggled but not clicked, so the dialog's forward to the window does not
    // toggle the window's button a second time.
    m_mainMuteButtons[i]->setChecked(!m_mainMuteButtons[i]->isChecked());
    m_muteButtons[i]->setChecked(!m_muteButtons[i]->isChecked());
}

void delay_group_dialog::onLinkToggled(int channel, QPushButton *button, bool checked)
{
    // Siblings are unchecked with signals blocked, so their toggled handlers do not reset
    // linkIndex.
    for (QAbstractButton *other : m_linkGroups[channel]->buttons()) {
        if (other == button)
            continue;
        const QSignalBlocker blocker(other);
        other->setChecked(false);
    }
    // Unchecking the current button leaves the channel in no group.
    m_channelLabels[channel]->setProperty("linkIndex", checked ? button->property("index").toInt() : -1);
}

void delay_group_dialog::onClearLink(int channel)
{
    // Unchecks every link button silently and takes the channel out of its link group.
    for (QAbstractButton *button : m_linkGroups[channel]->buttons()) {
        const QSignalBlocker blocker(button);
        button->setChecked(false);
        button->setProperty("linkIndex", -1);
    }
    m_channelLabels[channel]->setProperty("linkIndex", -1);
}
