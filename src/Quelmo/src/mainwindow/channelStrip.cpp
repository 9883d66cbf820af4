/*
 * Builds one column per output channel: a select button, a level slider and box, mute, polarity, a
 * hidden all-pass button, solo and a speaker-type button. It keeps these columns in step with
 * DeviceEditor. User edits leave through onVolumeEdited, onMuteToggled, onPolarityToggled and
 * onSoloToggled to the editor's setters. Records arriving with outputReplaced are drawn by
 * showLevels with signals blocked, so they are not sent back. Shared state includes
 * g_currentChannel and g_previousChannel, written on selection, plus the solo set with the mute
 * states saved before solo. JointTuning partners also make a level edit move linked channels.
 * Digit shortcuts toggle mutes, and Tab or Backtab cycles through channels and level boxes.
 */
#include "channelStrip.h"

#include "appLog.h"
#include "ChTypeButton.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "globaltables.h"
#include "jointTuning.h"
#include "lookHelpers.h"
#include "deviceEditor.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstdlib>

namespace {

// Returns -1 only for a null sender. An object without "index" gives 0, the first channel.
int indexOf(QObject *sender)
{
    return sender ? sender->property("index").toInt() : -1;
}

QString polarityText(bool inverted)
{
    return inverted ? QStringLiteral("180°") : QStringLiteral("0°");
}

}

ChannelStrip::ChannelStrip(QWidget *channelWidget, DeviceEditor *editor, const QFont &iconFont,
                           const QFont &textFont, const JointTuning *jointTuning, QObject *parent)
    : QObject(parent), m_editor(editor), m_jointTuning(jointTuning)
{
    // buildColumns fills the lists the loop below indexes. Each per-column slider link made inside
    // it is connected before onVolumeEdited, and Qt calls slots in connection order.
    buildColumns(channelWidget, iconFont, textFont);
    for (int c = 0; c < Records::OutputChannels; ++c) {
        connect(m_volSpinBoxes[c], &channel_volume_DoubleSpinBox_control::editingFinished, this,
                &ChannelStrip::onVolumeEdited);
        connect(m_muteButtons[c], &QPushButton::toggled, this, &ChannelStrip::onMuteToggled);
        connect(m_polarityButtons[c], &QPushButton::toggled, this, &ChannelStrip::onPolarityToggled);
    }
    connect(m_editor, &DeviceEditor::outputReplaced, this, &ChannelStrip::showLevels);
    connect(m_editor, &DeviceEditor::outputUnknown, this, [this](int channel) { showUnknown(channel, true); });
    // The shortcuts belong to the top-level window of channelWidget, not to the strip.
    createMuteKeys(channelWidget->window());
}

const output *ChannelStrip::outputRecord(int channel) const
{
    return m_editor->outputRecord(channel);
}

void ChannelStrip::buildColumns(QWidget *channelWidget, const QFont &iconFont, const QFont &textFont)
{
    channelWidget->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout(channelWidget);
    row->setObjectName(QStringLiteral("chQHBoxLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto *selectGroup = new QButtonGroup(this);
    selectGroup->setExclusive(true);

    QFont selectFont(QStringLiteral("Microsoft YaHei"), 14);
    selectFont.setWeight(75);

    for (int w = 0; w < Records::OutputChannels; ++w) {
        auto *column = new QWidget(channelWidget);
        column->setObjectName(QStringLiteral("chWidget%1").arg(w));
        column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        column->setContentsMargins(0, 0, 0, 0);
        row->addWidget(column);
        auto *grid = new QGridLayout(column);
        grid->setObjectName(QStringLiteral("chGridLayout%1").arg(w));
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(2);

        auto *select = new QPushButton(column);
        // Object names count from 0 and captions from 1. For example, w 0 is "CH0Button" showing
        // "CH1".
        select->setObjectName(QStringLiteral("CH%1Button").arg(w));
        select->setMinimumHeight(30);
        select->setCheckable(true);
        select->setText(QStringLiteral("CH%1").arg(w + 1));
        select->setFont(selectFont);
        selectGroup->addButton(select);
        select->setProperty("type", "channel");
        select->setProperty("index", w);
        // The filter lets Tab and Backtab on a select button move the selection instead of the
        // focus.
        select->installEventFilter(this);
        m_channelButtons.append(select);
        grid->addWidget(select, 0, 0, 1, 2);

        auto *slider = new QSlider(Qt::Horizontal, column);
        slider->setObjectName(QStringLiteral("CH%1Vol_Slider").arg(w));
        slider->setMinimumHeight(20);
        slider->setProperty("index", w);
        // The slider covers 0..600 while the box covers -600..600, so a negative level puts the
        // slider at 0.
        slider->setRange(0, 600);
        m_volSliders.append(slider);
        grid->addWidget(slider, 1, 0, 1, 2);

        auto *mute = new QPushButton(column);
        mute->setObjectName(QStringLiteral("CH%1Mute_Button").arg(w));
        mute->setCheckable(true);
        mute->setMinimumHeight(20);
        mute->setFont(iconFont);
        mute->setText(Look::SoundOnGlyph);
        mute->setProperty("type", "MuteButton");
        mute->setProperty("index", w);
        m_muteButtons.append(mute);
        grid->addWidget(mute, 2, 0, 1, 1);

        auto *volume = new channel_volume_DoubleSpinBox_control(column);
        volume->setObjectName(QStringLiteral("CH%1Vol_SpinBox").arg(w));
        volume->setMinimumHeight(14);
        volume->setProperty("index", w);
        volume->setMinimum(-600);
        volume->setMaximum(600);
        volume->setDecimals(1);
        volume->setSingleStep(1);
        volume->setFont(textFont);
        volume->setAlignment(Qt::AlignCenter);
        volume->setProperty("type", "VolSpinBox");
        volume->installEventFilter(this);
        m_volSpinBoxes.append(volume);
        // Made before any handler, so a finished edit moves the slider first.
        connect(volume, &channel_volume_DoubleSpinBox_control::editingFinished, slider,
                [slider](double value) { slider->setValue(static_cast<int>(value)); });
        grid->addWidget(volume, 2, 1, 1, 1);

        auto *polarity = new QPushButton(column);
        polarity->setObjectName(QStringLiteral("CH%1Pol_Button").arg(w));
        polarity->setMinimumHeight(20);
        polarity->setFont(textFont);
        polarity->setCheckable(true);
        polarity->setProperty("type", "che");
        polarity->setProperty("index", w);
        polarity->setText(polarityText(false));
        m_polarityButtons.append(polarity);
        grid->addWidget(polarity, 3, 0, 1, 1);

        // The all-pass button is kept in no list and shares grid cell (3,1) with solo.
        auto *allPass = new QPushButton(column);
        allPass->setObjectName(QStringLiteral("CH%1AllPass_Button").arg(w));
        allPass->hide();
        allPass->setMinimumHeight(20);
        allPass->setFont(textFont);
        allPass->setText(tr("全通"));
        allPass->setProperty("type", "che");
        allPass->setProperty("index", w);
        grid->addWidget(allPass, 3, 1, 1, 1);

        auto *solo = new QPushButton(column);
        solo->setObjectName(QStringLiteral("CH%1Solo_Button").arg(w));
        solo->setMinimumHeight(20);
        solo->setFont(textFont);
        solo->setCheckable(true);
        solo->setProperty("type", "che");
        solo->setText(tr("独奏"));
        solo->setProperty("index", w);
        m_soloButtons.append(solo);
        grid->addWidget(solo, 3, 1, 1, 1);

        auto *type = new ChTypeButton(column);
        type->setObjectName(QStringLiteral("CH%1Type_Button").arg(w));
        type->setMinimumHeight(20);
        type->setPopupMode(QToolButton::InstantPopup);
        // Every type button starts with the first speaker type's translated name.
        type->setText(QObject::tr(g_speakerTypes.at(0).name.toUtf8().constData()));
        type->setProperty("index", w);
        type->setProperty("type", "che");
        type->setFont(textFont);
        type->setProperty("menuButtonPopup", false);
        type->setStyle(QApplication::style());
        m_typeButtons.append(type);
        grid->addWidget(type, 5, 0, 1, 2);

        // Buttons take no focus, so the digit keys stay mute keys after a click.
        for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{select, mute, polarity, allPass, solo, type})
            button->setFocusPolicy(Qt::NoFocus);

        connect(select, &QPushButton::toggled, this, &ChannelStrip::onChannelSelected);
        // A slider move is reported as a finished edit of its box, so onVolumeEdited sends the
        // level. A drag therefore sends at every step.
        connect(slider, &QSlider::valueChanged, this, [this, w](int value) {
            emit m_volSpinBoxes[w]->editingFinished(value);
        });
        connect(solo, &QPushButton::toggled, this, &ChannelStrip::onSoloToggled);
    }
}

void ChannelStrip::createMuteKeys(QWidget *window)
{
    // Window actions, so that the keys work wherever the focus is.
    for (int k = 0; k < Records::OutputChannels; ++k) {
        auto *action = new QAction(window);
        action->setProperty("index", k);
        // Channels 0..8 get the keys "1".."9". Every channel from 9 up gets the same "Shift+0".
        action->setShortcut(QKeySequence(k < 9 ? QStringLiteral("%1").arg(k + 1)
                                               : QStringLiteral("Shift+%1").arg(0)));
        connect(action, &QAction::triggered, this, [this, k] { toggleChannelMute(k); });
        window->addAction(action);
        m_muteKeys.append(action);
    }
}

bool ChannelStrip::eventFilter(QObject *watched, QEvent *event)
{
    // A Tab or Backtab that moveFocusFrom handles is consumed and goes no further.
    if (event->type() == QEvent::KeyPress && moveFocusFrom(watched, static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QObject::eventFilter(watched, event);
}

bool ChannelStrip::moveFocusFrom(QObject *widget, int key)
{
    if (!widget || (key != Qt::Key_Tab && key != Qt::Key_Backtab))
        return false;
    const int n = Records::OutputChannels;
    // On a select button, Tab selects the next channel instead of moving the focus.
    if (m_channelButtons.contains(qobject_cast<QPushButton *>(widget))) {
        selectNeighbour(key == Qt::Key_Tab);
        return true;
    }
    const int i = widget->property("index").toInt();
    // The index is checked against the list entry, so only the strip's own level boxes take part.
    if (i >= 0 && i < n && widget == m_volSpinBoxes[i]) {
        // Focus wraps around. With n channels, Tab from n-1 goes to 0, and Backtab from 0 goes to
        // n-1.
        const int next = key == Qt::Key_Tab ? (i + 1) % n : (i + n - 1) % n;
        m_volSpinBoxes[next]->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void ChannelStrip::selectNeighbour(bool next)
{
    const int n = Records::OutputChannels;
    // Checking the neighbour in the exclusive group emits toggled, which runs onChannelSelected.
    // For example, Backtab from channel 0 selects channel n-1.
    m_channelButtons[next ? (g_currentChannel + 1) % n : (g_currentChannel + n - 1) % n]->setChecked(true);
}

void ChannelStrip::showSelection(int current)
{
    // Every select button is reset first, so only the current channel and its partners keep a
    // special look.
    for (QPushButton *button : qAsConst(m_channelButtons))
        Look::setType(button, "channel");
    if (current < 0 || current >= m_channelButtons.size())
        return;
    Look::setType(m_channelButtons[current], "focus");
    for (int partner : m_jointTuning->partners(current)) {
        if (partner < m_channelButtons.size())
            Look::setType(m_channelButtons[partner], "Link");
    }
}

// Unchecking the previous button also emits toggled, and it returns here without changing
// anything.
void ChannelStrip::onChannelSelected(bool checked)
{
    if (!checked)
        return;
    // The previous channel is saved before the current one is overwritten.
    g_previousChannel = g_currentChannel;
    g_currentChannel = static_cast<uint8_t>(indexOf(sender()));
    emit channelSelected();
    qCDebug(lcWindow) << "btnid=" << g_currentChannel;
}

void ChannelStrip::onVolumeEdited(double value)
{
    const int c = indexOf(sender());
    if (c < 0 || c >= m_volSpinBoxes.size())
        return;
    channel_volume_DoubleSpinBox_control *box = m_volSpinBoxes[c];
    const int v = static_cast<int>(value);
    // prev is read before m_lastValue is overwritten, because the partners move by the difference
    // between the old and new level.
    const int prev = static_cast<int>(box->m_lastValue);
    box->setValue(v);
    box->m_lastValue = v;
    {
        // The blocker stops the slider's valueChanged from re-emitting editingFinished and running
        // this slot again.
        const QSignalBlocker blocker(m_volSliders[c]);
        m_volSliders[c]->setValue(v);
    }
    // Each known partner moves by the same step from its own recorded gain. For example, going
    // from 100 to 130 moves a partner at 200 to 230, capped at this box's maximum. Going from 130
    // to 100 takes a partner at 20 to 0, because a result below 1 becomes 0.
    for (int p : m_jointTuning->partners(c)) {
        const output *partner = outputRecord(p);
        if (!partner || m_editor->isOutputUnknown(p))
            continue;
        const int d = std::abs(v - prev);
        const int f = partner->gain;
        const int moved = prev >= v ? (f - d < 1 ? 0 : f - d)
                                    : std::min(f + d, static_cast<int>(box->maximum()));
        m_volSpinBoxes[p]->setValue(moved);
        m_volSpinBoxes[p]->m_lastValue = moved;
        {
            const QSignalBlocker blocker(m_volSliders[p]);
            m_volSliders[p]->setValue(moved);
        }
        m_editor->setChannelLevel(p, moved, true);
    }
    // The edited channel is sent after its partners.
    m_editor->setChannelLevel(c, v);
}

void ChannelStrip::onMuteToggled(bool checked)
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    button->setText(Look::muteGlyph(checked));
    const int c = indexOf(button);
    // While any solo is active, a user's mute change overwrites the saved state, so that state
    // returns when the last solo ends.
    if (!m_soloChannels.isEmpty() && c >= 0 && c < m_mutedBeforeSolo.size())
        m_mutedBeforeSolo[c] = checked;
    m_editor->setChannelMute(c, checked);
}

void ChannelStrip::onPolarityToggled(bool checked)
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    button->setText(polarityText(checked));
    m_editor->setChannelPolarity(indexOf(button), checked);
}

void ChannelStrip::setChannelMuteSilently(int channel, bool muted)
{
    QPushButton *button = m_muteButtons[channel];
    // The blocker keeps onMuteToggled from running, so nothing is sent or saved here. Callers send
    // the state themselves.
    const QSignalBlocker blocker(button);
    button->setChecked(muted);
    button->setText(Look::muteGlyph(muted));
}

void ChannelStrip::onSoloToggled(bool checked)
{
    const int c = indexOf(sender());
    if (c < 0 || c >= Records::OutputChannels)
        return;
    QList<int> changed;
    if (checked) {
        // The mute states are saved only when the first solo starts, so later solos keep the
        // original picture.
        if (m_soloChannels.isEmpty()) {
            m_mutedBeforeSolo.clear();
            for (QPushButton *button : qAsConst(m_muteButtons))
                m_mutedBeforeSolo.append(button->isChecked());
        }
        m_soloChannels.insert(c);
        for (QPushButton *button : qAsConst(m_muteButtons))
            changed.append(button->property("index").toInt());
    } else {
        m_soloChannels.remove(c);
        // Removing the last solo recomputes every channel. Removing one of several solos only
        // re-mutes that channel: if 2 and 5 are soloed and 2 is released, channel 2 becomes muted
        // and the others stay as they are.
        if (m_soloChannels.isEmpty()) {
            for (QPushButton *button : qAsConst(m_muteButtons))
                changed.append(button->property("index").toInt());
        } else {
            changed.append(c);
        }
    }
    for (int i : qAsConst(changed)) {
        // A channel not read from the device keeps showing no level.
        if (m_editor->isOutputUnknown(i))
            continue;
        // With a solo added, every channel outside the solo set is muted. When the last solo ends,
        // each channel returns to its saved state, and a channel without a saved state is unmuted.
        bool muted = true;
        if (checked)
            muted = !m_soloChannels.contains(i);
        else if (m_soloChannels.isEmpty())
            muted = i < m_mutedBeforeSolo.size() && m_mutedBeforeSolo[i];
        // The silent setter only changes what is shown, so the state is sent on the next line.
        setChannelMuteSilently(i, muted);
        m_editor->setChannelMute(i, muted);
    }
}

void ChannelStrip::toggleChannelMute(int channel)
{
    // A key does not edit what a click could not.
    if (channel < 0 || channel >= m_muteButtons.size() || !m_muteButtons[channel]->isEnabled())
        return;
    // Flipping the check emits toggled, so onMuteToggled updates the glyph and sends the change.
    m_muteButtons[channel]->setChecked(!m_muteButtons[channel]->isChecked());
}

void ChannelStrip::showLevels(int c)
{
    const output *record = outputRecord(c);
    if (!record || c >= m_volSpinBoxes.size())
        return;
    // showUnknown re-enables the controls here, and the lines below then put back the texts it
    // blanked.
    showUnknown(c, false);
    // A record with mute 0 is shown as muted.
    setChannelMuteSilently(c, record->mute == 0);

    channel_volume_DoubleSpinBox_control *box = m_volSpinBoxes[c];
    box->showValue(record->gain);
    box->m_lastValue = record->gain;
    {
        const QSignalBlocker blocker(m_volSliders[c]);
        m_volSliders[c]->setValue(record->gain);
    }

    QPushButton *polarity = m_polarityButtons[c];
    // The blocker keeps a received polarity from being sent back through onPolarityToggled.
    const QSignalBlocker blocker(polarity);
    polarity->setChecked(record->polar != 0);
    polarity->setText(polarityText(record->polar != 0));
}

void ChannelStrip::showUnknown(int c, bool unknown)
{
    if (c < 0 || c >= m_volSpinBoxes.size())
        return;
    m_volSpinBoxes[c]->showUnknown(unknown);
    Look::showSliderUnknown(m_volSliders[c], unknown);
    // While a channel is unknown, its mute and polarity cannot be clicked, and toggleChannelMute
    // also skips a disabled mute button.
    for (QWidget *control : std::initializer_list<QWidget *>{m_muteButtons[c], m_polarityButtons[c]})
        control->setEnabled(!unknown);
    if (unknown) {
        // Only the unknown case blanks the texts. Clearing the unknown state leaves them empty
        // until showLevels writes them again.
        m_polarityButtons[c]->setText(QString());
        m_muteButtons[c]->setText(QString());
    }
}
