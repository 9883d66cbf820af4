// The channel strip: construction of the ten columns and of the widgets they
// configure, channel selection, and the edit handlers of the strip and of the
// title bar's main controls.

#include "m_widget.h"
#include "m_widget_form.h"

#include "ChTypeButton.h"
#include "CustomComboBox.h"
#include "InputSpinBox.h"
#include "m_PushButton.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "curveeq.h"
#include "delay_DoubleSpinBox_control.h"
#include "globaltables.h"
#include "messageModel.h"
#include "qcustomplot.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QtAlgorithms>

namespace {

// Glyph codes drawn in m_iconFont: kSoundOnGlyph for an audible channel, kMutedGlyph for a muted
// one, on both the channel and main mute buttons.
const QString kSoundOnGlyph = QStringLiteral("\ue600");
const QString kMutedGlyph = QStringLiteral("\ue747");

// A style sheet selects on the dynamic "type" property, and Qt does not re-apply it when the
// property changes; unpolish then polish forces the new rule, and update repaints.
void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Returns -1 for a null sender; a sender without an "index" property gives 0, which reads as
// channel 0.
int indexOf(QObject* sender)
{
    return sender ? sender->property("index").toInt() : -1;
}

}

// Channels outside 0 to 9, or absent from the model's map, give nullptr, so every caller checks
// the result before writing.
output* m_widget::outputRecord(int channel) const
{
    if (channel < 0 || channel > 9)
        return nullptr;
    return m_model->m_outputMap.value(static_cast<uint8_t>(channel), nullptr);
}

// Every level, mute and polarity edit in this file ends here, sending the channel's output block
// with the flag false.
void m_widget::writeLevelBlock(int channel)
{
    m_model->WriteOutputBlock31(static_cast<uint8_t>(channel), false);
}

void m_widget::InitializationControl()
{
    ui->LPF_Hz_spinBox->setFont(m_titleFont);
    ui->HPF_Hz_spinBox->setFont(m_titleFont);

    ui->IllustrationButton->setText(tr("图示均衡"));
    ui->ParameterButton->setText(tr("参量均衡"));
    ui->ParameterButton->setChecked(true);

    ui->MaxButton->setProperty("type", "normal");
    repolish(ui->MaxButton);

    ui->Main_Vol_SpinBox->setMinimum(-120);
    ui->Main_Vol_SpinBox->setMaximum(120);
    ui->Main_Vol_SpinBox->setDecimals(1);
    ui->Main_Vol_SpinBox->setSingleStep(1);
    ui->Main_Vol_SpinBox->setFont(m_titleFont);
    ui->Main_Vol_Slider->setRange(0, 120);
    ui->Main_Vol_Slider->setSingleStep(1);

    ui->EqLinkButton_2->setProperty("type", "default");

    auto* unitGroup = new QButtonGroup(this);
    const QList<QRadioButton*> unitButtons { ui->CM_radioButton, ui->MM_radioButton, ui->Inch_radioButton };
    for (QRadioButton* button : unitButtons)
        unitGroup->addButton(button);
    ui->CM_radioButton->setText(tr("厘米"));
    ui->MM_radioButton->setText(tr("毫秒"));
    ui->Inch_radioButton->setText(tr("英寸"));
    ui->MM_radioButton->setChecked(true);
    // The unit number is the button's place in unitButtons: CM_radioButton 0, MM_radioButton 1,
    // Inch_radioButton 2; a click that leaves a button unchecked changes nothing.
    for (int unit = 0; unit < unitButtons.size(); ++unit) {
        connect(unitButtons[unit], &QRadioButton::clicked, this, [this, unit](bool checked) {
            if (checked)
                setDelayUnit(unit);
        });
    }

    ui->Reset_Eq_Button->setText(tr("重置均衡"));
    ui->Reset_Eq_Button->setProperty("type", "default");
    ui->Restore_Eq_Button->setText(tr("恢复均衡"));
    ui->Restore_Eq_Button->setProperty("type", "default");
    ui->Restore_Eq_Button->setCheckable(true);
    ui->Restore_Eq_Button->setEnabled(false);

    // The delay lists are taken from the form before the strip is built, and line buttons come
    // before the columns; setDelayUnit walks m_delaySpinBoxes.
    m_delayButtons = ui->delayButtons;
    m_delaySpinBoxes = ui->delaySpinBoxes;
    buildLineButtons();
    buildChannelColumns();
}

void m_widget::setDelayUnit(int unit)
{
    // Each box takes the new unit, then its current value is set back on it so its shown text can
    // follow the unit; the value itself is not converted here.
    for (delay_DoubleSpinBox_control* box : qAsConst(m_delaySpinBoxes)) {
        box->m_unit = unit;
        box->setValue(box->value());
    }
}

void m_widget::buildLineButtons()
{
    // %1 is filled per button with its channel's colour, so a checked line button shows that
    // colour in its border and text.
    const QString sheet = QStringLiteral(
        "QPushButton{ background-color:transparent; border:1px solid rgb(186, 186, 186); color:rgb(254, 254, 254); }\n"
        "QPushButton:hover { border:1px solid rgb(93, 93, 93); }\n"
        "QPushButton:checked { border:1px solid %1; color: %1; }");
    // Line buttons are numbered from 1: the third reads CH3 with index 3, and onLineButtonToggled
    // subtracts 1 to get channel 2. A currIndex of -1 marks a hidden line.
    int n = 0;
    for (QPushButton* button : qAsConst(ui->lineButtons)) {
        ++n;
        button->setText(QStringLiteral("CH%1").arg(n));
        button->setProperty("index", n);
        button->setProperty("currIndex", -1);
        button->setProperty("type", "che");
        button->setCheckable(true);
        button->setStyleSheet(sheet.arg(g_channelColors.value(n - 1)));
        m_lineButtons.append(button);
        connect(button, &QPushButton::toggled, this, &m_widget::onLineButtonToggled);
    }
}

// Builds ten identical columns left to right; each widget's "index" is its 0-based channel, and
// m_channelButtons, m_volSliders, m_muteButtons, m_volSpinBoxes, m_polarityButtons, m_soloButtons
// and m_typeButtons each get one entry per column in order, so list position equals channel.
void m_widget::buildChannelColumns()
{
    ui->ChannelWidget->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout(ui->ChannelWidget);
    row->setObjectName(QStringLiteral("chQHBoxLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Exclusive selection: checking one channel button unchecks the previous one, so
    // onChannelSelected sees a false toggle for the old channel and a true one for the new.
    auto* selectGroup = new QButtonGroup(this);
    selectGroup->setExclusive(true);

    QFont selectFont(QStringLiteral("Microsoft YaHei"), 14);
    selectFont.setWeight(75);

    for (int w = 0; w < 10; ++w) {
        auto* column = new QWidget(ui->ChannelWidget);
        column->setObjectName(QStringLiteral("chWidget%1").arg(w));
        column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        column->setContentsMargins(0, 0, 0, 0);
        row->addWidget(column);
        auto* grid = new QGridLayout(column);
        grid->setObjectName(QStringLiteral("chGridLayout%1").arg(w));
        grid->setContentsMargins(2, 2, 2, 2);
        grid->setSpacing(2);

        auto* select = new QPushButton(column);
        select->setObjectName(QStringLiteral("CH%1Button").arg(w));
        select->setMinimumHeight(30);
        select->setCheckable(true);
        select->setText(QStringLiteral("CH%1").arg(w + 1));
        select->setFont(selectFont);
        selectGroup->addButton(select);
        select->setProperty("type", "channel");
        // Object names count from 0 (CH0Button) while the text counts from 1 (CH1); the "index"
        // property is the 0-based channel.
        select->setProperty("index", w);
        select->installEventFilter(this);
        m_channelButtons.append(select);
        grid->addWidget(select, 0, 0, 1, 2);

        auto* slider = new QSlider(Qt::Horizontal, column);
        slider->setObjectName(QStringLiteral("CH%1Vol_Slider").arg(w));
        slider->setMinimumHeight(20);
        slider->setProperty("index", w);
        slider->setRange(0, 600);
        m_volSliders.append(slider);
        grid->addWidget(slider, 1, 0, 1, 2);

        auto* mute = new QPushButton(column);
        mute->setObjectName(QStringLiteral("CH%1Mute_Button").arg(w));
        mute->setCheckable(true);
        mute->setMinimumHeight(20);
        mute->setFont(m_iconFont);
        mute->setText(kSoundOnGlyph);
        mute->setProperty("type", "MuteButton");
        mute->setProperty("index", w);
        m_muteButtons.append(mute);
        grid->addWidget(mute, 2, 0, 1, 1);

        auto* volume = new channel_volume_DoubleSpinBox_control(column);
        volume->setObjectName(QStringLiteral("CH%1Vol_SpinBox").arg(w));
        volume->setMinimumHeight(14);
        volume->setProperty("index", w);
        volume->setMinimum(-600);
        volume->setMaximum(600);
        volume->setDecimals(1);
        volume->setSingleStep(1);
        volume->setFont(m_textFont);
        volume->setAlignment(Qt::AlignCenter);
        volume->setProperty("type", "VolSpinBox");
        volume->installEventFilter(this);
        m_volSpinBoxes.append(volume);
        // Made before any handler, so a finished edit moves the slider first.
        connect(volume, &channel_volume_DoubleSpinBox_control::editingFinished, slider,
                [slider](double value) { slider->setValue(static_cast<int>(value)); });
        grid->addWidget(volume, 2, 1, 1, 1);

        auto* polarity = new QPushButton(column);
        polarity->setObjectName(QStringLiteral("CH%1Pol_Button").arg(w));
        polarity->setMinimumHeight(20);
        polarity->setFont(m_textFont);
        polarity->setCheckable(true);
        polarity->setProperty("type", "che");
        polarity->setProperty("index", w);
        polarity->setText(QStringLiteral("0°"));
        m_polarityButtons.append(polarity);
        grid->addWidget(polarity, 3, 0, 1, 1);

        auto* allPass = new QPushButton(column);
        allPass->setObjectName(QStringLiteral("CH%1AllPass_Button").arg(w));
        // Hidden and kept in no list or connection; it occupies grid cell (3,1) together with the
        // solo button.
        allPass->hide();
        allPass->setMinimumHeight(20);
        allPass->setFont(m_textFont);
        allPass->setText(tr("全通"));
        allPass->setProperty("type", "che");
        allPass->setProperty("index", w);
        grid->addWidget(allPass, 3, 1, 1, 1);

        auto* solo = new QPushButton(column);
        solo->setObjectName(QStringLiteral("CH%1Solo_Button").arg(w));
        solo->setMinimumHeight(20);
        solo->setFont(m_textFont);
        solo->setCheckable(true);
        solo->setProperty("type", "che");
        solo->setText(tr("独奏"));
        solo->setProperty("index", w);
        m_soloButtons.append(solo);
        grid->addWidget(solo, 3, 1, 1, 1);

        auto* type = new ChTypeButton(column);
        type->setObjectName(QStringLiteral("CH%1Type_Button").arg(w));
        type->setMinimumHeight(20);
        type->setPopupMode(QToolButton::InstantPopup);
        // Each type button starts with the first speaker type's name, passed through translation.
        type->setText(QObject::tr(g_speakerTypes.at(0).name.toUtf8().constData()));
        type->setProperty("index", w);
        type->setProperty("type", "che");
        type->setFont(m_textFont);
        type->setProperty("menuButtonPopup", false);
        type->setStyle(QApplication::style());
        m_typeButtons.append(type);
        grid->addWidget(type, 5, 0, 1, 2);

        connect(select, &QPushButton::toggled, this, &m_widget::onChannelSelected);
        // A slider move is re-sent as the box's editingFinished, so slider and box edits both end
        // in onVolumeEdited, where sender() is the box and gives its index; onVolumeEdited moves
        // the slider with signals blocked, so this does not loop back.
        connect(slider, &QSlider::valueChanged, this, [this, w](int value) {
            emit m_volSpinBoxes[w]->editingFinished(value);
        });
        // Solo is wired here, while mute, polarity and volume are wired in
        // InitializationConnections, which must run after this method.
        connect(solo, &QPushButton::toggled, this, &m_widget::onSoloToggled);
    }
}

void m_widget::InitializationConnections()
{
    connect(ui->Main_Sour_comboBox, &CustomComboBox::currentIndexChanged, this, &m_widget::onMainSourceChanged);
    connect(ui->Main_Vol_Slider, &QSlider::valueChanged, this, &m_widget::onMainVolumeChanged);
    connect(ui->MainMuteButton, &QPushButton::toggled, this, &m_widget::onMainMuteToggled);
    for (int c = 0; c < 10; ++c) {
        connect(m_volSpinBoxes[c], &channel_volume_DoubleSpinBox_control::editingFinished,
                this, &m_widget::onVolumeEdited);
        connect(m_muteButtons[c], &QPushButton::toggled, this, &m_widget::onMuteToggled);
        connect(m_polarityButtons[c], &QPushButton::toggled, this, &m_widget::onPolarityToggled);
    }
}

void m_widget::DetachEditHandlers()
{
    // Removes every connection from these senders to this window, including lambdas whose context
    // is this, such as the unit buttons' and sliders' forwarders; the box-to-slider lambda has the
    // slider as context and stays.
    QList<QObject*> sources { ui->Main_Sour_comboBox, ui->Main_Vol_Slider, ui->MainMuteButton,
                              ui->CM_radioButton, ui->MM_radioButton, ui->Inch_radioButton };
    for (const auto& list : { QList<QObject*>(m_channelButtons.begin(), m_channelButtons.end()),
                              QList<QObject*>(m_volSliders.begin(), m_volSliders.end()),
                              QList<QObject*>(m_muteButtons.begin(), m_muteButtons.end()),
                              QList<QObject*>(m_volSpinBoxes.begin(), m_volSpinBoxes.end()),
                              QList<QObject*>(m_polarityButtons.begin(), m_polarityButtons.end()),
                              QList<QObject*>(m_soloButtons.begin(), m_soloButtons.end()),
                              QList<QObject*>(m_lineButtons.begin(), m_lineButtons.end()) })
        sources += list;
    for (QObject* source : qAsConst(sources))
        disconnect(source, nullptr, this, nullptr);
}

void m_widget::onChannelSelected(bool checked)
{
    if (!checked)
        return;
    // The old channel is kept before overwriting so RefreshChannelView can pass both to the chart.
    g_previousChannel = g_currentChannel;
    // Only the newly checked button reaches here; the exclusive group's false toggle for the old
    // one returned above.
    g_currentChannel = static_cast<uint8_t>(indexOf(sender()));
    RefreshChannelView();
    qDebug() << "btnid=" << g_currentChannel;
}

void m_widget::onVolumeEdited(double value)
{
    const int c = indexOf(sender());
    if (c < 0 || c >= m_volSpinBoxes.size())
        return;
    channel_volume_DoubleSpinBox_control* box = m_volSpinBoxes[c];
    const int v = static_cast<int>(value);
    // prev is the value the box last committed, read before this edit overwrites m_lastValue; the
    // link step below moves partners by the difference.
    const int prev = static_cast<int>(box->m_lastValue);
    box->setValue(v);
    box->m_lastValue = v;
    {
        // Blocked so the slider's valueChanged does not re-send editingFinished and re-enter this
        // handler.
        const QSignalBlocker blocker(m_volSliders[c]);
        m_volSliders[c]->setValue(v);
    }
    // Every link pair containing this channel moves its other member by the same amount in the
    // same direction, without recursing into that member's own links.
    for (const QPair<int, int>& pair : qAsConst(m_linkPairs)) {
        if (pair.first != c && pair.second != c)
            continue;
        const int p = pair.first == c ? pair.second : pair.first;
        output* partner = outputRecord(p);
        if (!partner)
            continue;
        // Example: prev 300, v 280 gives d 20; a partner at 15 would reach -5, so it stops at 0.
        // Going up from 280 to 300 with a partner at 590 gives min(610, 600) = 600 against this
        // box's maximum.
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
        // Partners are written whenever linked, even when d is 0 and the gain is unchanged.
        partner->gain = static_cast<uint16_t>(moved);
        writeLevelBlock(p);
    }
    output* record = outputRecord(c);
    // The edited channel itself is written only when its stored gain actually differs.
    if (record && record->gain != v) {
        record->gain = static_cast<uint16_t>(v);
        writeLevelBlock(c);
    }
}

void m_widget::onMuteToggled(bool checked)
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    button->setText(checked ? kMutedGlyph : kSoundOnGlyph);
    const int c = indexOf(button);
    if (output* record = outputRecord(c)) {
        // The record stores mute inverted: 0 means muted, 1 means sound on, as in onSoloToggled
        // and the main mute flag.
        record->mute = checked ? 0 : 1;
        writeLevelBlock(c);
    }
}

void m_widget::onPolarityToggled(bool checked)
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    button->setText(checked ? QStringLiteral("180°") : QStringLiteral("0°"));
    const int c = indexOf(button);
    output* record = outputRecord(c);
    if (record && record->polar != (checked ? 1 : 0)) {
        record->polar = checked ? 1 : 0;
        writeLevelBlock(c);
    }
}

void m_widget::setChannelMuteSilently(int channel, bool muted)
{
    // Sets the checked state and glyph with signals blocked, so onMuteToggled does not run; the
    // caller writes the record.
    QPushButton* button = m_muteButtons[channel];
    const QSignalBlocker blocker(button);
    button->setChecked(muted);
    button->setText(muted ? kMutedGlyph : kSoundOnGlyph);
}

// Solo state lives in m_soloChannels; a channel ends up muted exactly when some solo is active and
// it is not soloed.
void m_widget::onSoloToggled(bool checked)
{
    const int c = indexOf(sender());
    if (c < 0 || c > 9)
        return;
    QList<int> changed;
    // Turning a solo on recomputes every channel. Example: solos {2}, checking 5 gives {2,5}, and
    // every channel but 2 and 5 is muted.
    if (checked) {
        m_soloChannels.insert(c);
        for (QPushButton* button : qAsConst(m_muteButtons))
            changed.append(button->property("index").toInt());
    } else {
        m_soloChannels.remove(c);
        // Turning the last solo off unmutes every channel; turning one off while others remain
        // only mutes that channel, as the rest already match.
        if (m_soloChannels.isEmpty()) {
            for (QPushButton* button : qAsConst(m_muteButtons))
                changed.append(button->property("index").toInt());
        } else {
            changed.append(c);
        }
    }
    for (int i : qAsConst(changed)) {
        const bool muted = checked ? !m_soloChannels.contains(i) : !m_soloChannels.isEmpty();
        setChannelMuteSilently(i, muted);
        // Each changed channel's block is sent separately, even when its mute value did not
        // change.
        if (output* record = outputRecord(i)) {
            record->mute = muted ? 0 : 1;
            writeLevelBlock(i);
        }
    }
}

void m_widget::ToggleChannelMute()
{
    const int i = indexOf(sender());
    if (i < 0 || i >= m_muteButtons.size())
        return;
    // Flipping the checked state fires onMuteToggled, which updates the glyph and writes the
    // record.
    m_muteButtons[i]->setChecked(!m_muteButtons[i]->isChecked());
}

void m_widget::onLineButtonToggled(bool shown)
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    const int c = button->property("index").toInt() - 1;
    // The selected channel's curve stays visible: its line button is forced back to checked with
    // signals blocked, so this handler is not re-entered.
    if (c == g_currentChannel) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    // The graph gets the channel curve's current totals before being shown or hidden, with no
    // fill; the queued replot merges several toggles into one redraw.
    if (QCPGraph* graph = channelGraph(c)) {
        graph->setData(m_curves[c]->m_plotKeys, m_curves[c]->m_total);
        graph->setVisible(shown);
        graph->setBrush(Qt::NoBrush);
        ui->CurvePlot->replot(QCustomPlot::rpQueuedReplot);
    }
    // currIndex holds the shown channel, or -1 when hidden.
    button->setProperty("currIndex", shown ? c : -1);
}

void m_widget::onMainSourceChanged(int originalIndex)
{
    System* system = m_model->m_system;
    // Unchanged values return before holdStatusDisplay, so only a real change holds the display
    // and sends the system block.
    if (originalIndex == system->inputSource)
        return;
    holdStatusDisplay();
    system->inputSource = static_cast<uint8_t>(originalIndex);
    m_model->WriteSystemBlock144();
}

void m_widget::onMainVolumeChanged(int value)
{
    System* system = m_model->m_system;
    if (value == system->mainVol)
        return;
    holdStatusDisplay();
    system->mainVol = static_cast<uint16_t>(value);
    m_model->WriteSystemBlock144();
}

void m_widget::onMainMuteToggled(bool checked)
{
    // The glyph and holdStatusDisplay come before the comparison, so they run even when the stored
    // flag already matches and no block is sent; flag 0 means muted.
    ui->MainMuteButton->setText(checked ? kMutedGlyph : kSoundOnGlyph);
    holdStatusDisplay();
    System* system = m_model->m_system;
    const uint8_t flag = checked ? 0 : 1;
    if (system->MainvolMuteFlg == flag)
        return;
    system->MainvolMuteFlg = flag;
    m_model->WriteSystemBlock144();
}
