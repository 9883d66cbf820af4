/*
 * Builds the car picture and keeps its 22 positions, each a checkable button plus a delay box at
 * fixed coordinates in CarWidget, in step with DeviceEditor's output records. showPosition binds a
 * position to a channel by writing "chId" on both widgets. channelAt, the click handlers and
 * onDelayEdited read that property back. Incoming delays reach a box through setShownDelay while
 * its signals are blocked, so loading never sends anything. Edits leave through onDelayEdited or
 * setChannelDelay and reach DeviceEditor::setChannelDelay only when the clamped code differs from
 * the record. Choosing a unit only redraws the boxes, and DeviceEditor's outputUnknown marks the
 * boxes of that channel.
 */
#include "carPicture.h"

#include "appLog.h"
#include "delay_DoubleSpinBox_control.h"
#include "deviceEditor.h"
#include "formParts.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These are the top-left corners of one position's button and delay box, in CarWidget coordinates.
struct CarPosition {
    QPoint button;
    QPoint spinBox;
};

// Top-left corners inside CarWidget of the delay button and delay box of
// positions 1..22: left side odd, right side even, front 13..15, rear
// 16..18, middle 21 and 22.
const CarPosition kCarPositions[CarPicture::PositionCount] = {
    {{42, 40}, {2, 40}},    {{158, 40}, {178, 40}},  {{42, 64}, {2, 64}},
    {{158, 64}, {178, 64}}, {{42, 88}, {2, 88}},     {{158, 88}, {178, 88}},
    {{42, 112}, {2, 112}},  {{158, 112}, {178, 112}}, {{42, 136}, {2, 136}},
    {{158, 136}, {178, 136}}, {{42, 160}, {2, 160}}, {{158, 160}, {178, 160}},
    {{60, 21}, {50, 1}},    {{140, 21}, {130, 1}},   {{100, 21}, {90, 1}},
    {{60, 184}, {50, 204}}, {{100, 184}, {90, 204}}, {{140, 184}, {130, 204}},
    {{42, 184}, {2, 184}},  {{158, 184}, {178, 184}}, {{70, 102}, {62, 122}},
    {{126, 102}, {116, 122}},
};

// Clamps a stored code to the delay box's range. A code above MaxCode shows as MaxCode, so two
// records that differ only above that range compare equal here.
int shownDelay(int code)
{
    return qBound(delay_DoubleSpinBox_control::MinCode, code, delay_DoubleSpinBox_control::MaxCode);
}

// Becomes true once showPosition has written "chId", and stays true after hiding, because
// hidePosition and hideAll leave the property in place.
bool hasChannel(const QObject *widget)
{
    return widget->property("chId").isValid();
}

}

CarPicture::CarPicture(DeviceEditor *editor, const QFont &boxFont, QWidget *parent)
    : QObject(parent), m_editor(editor)
{
    // build fills m_buttons and m_boxes, and the two loops below walk those lists, so build must
    // come first.
    build(parent);
    int n = 0;
    for (QPushButton *button : qAsConst(m_buttons)) {
        button->setCheckable(true);
        // All 22 buttons share CarWidget as their parent. Auto-exclusive therefore lets only one
        // of them be checked, and checking another unchecks the previous one.
        button->setAutoExclusive(true);
        button->hide();
        button->setProperty("type", "che");
        // The "index" property runs from "1" to "22", in the same order as kCarPositions.
        button->setProperty("index", QString::number(++n));
        connect(button, &QPushButton::toggled, this, &CarPicture::onButtonToggled);
    }
    n = 0;
    for (delay_DoubleSpinBox_control *box : qAsConst(m_boxes)) {
        box->setProperty("index", QString::number(++n));
        box->setMinimum(delay_DoubleSpinBox_control::MinCode);
        box->setFont(boxFont);
        box->setMaximum(delay_DoubleSpinBox_control::MaxCode);
        box->setSingleStep(1);
        box->setDecimals(3);
        box->hide();
        box->m_lastValue = 0;
        // Bound once: a box edits the channel in its "chId", and a box that
        // never had one edits nothing.
        connect(box, &delay_DoubleSpinBox_control::sig_Clicked, this, &CarPicture::onBoxClicked);
        connect(box, &delay_DoubleSpinBox_control::editingFinished, this, &CarPicture::onDelayEdited);
    }
    // When a channel's record becomes unknown, every box bound to that channel is marked.
    connect(m_editor, &DeviceEditor::outputUnknown, this, &CarPicture::showUnknown);
}

void CarPicture::build(QWidget *parent)
{
    using FormParts::named;

    m_widget = named<QWidget>(parent, "CarWidgetBG");
    auto *column = new QVBoxLayout(m_widget);
    column->setObjectName(QStringLiteral("verticalLayout_4"));
    column->setSpacing(6);

    auto *car = named<QWidget>(m_widget, "CarWidget");
    // The sizes cover the table: the widest box starts at x 178 and ends at 218, inside 220. The
    // lowest starts at y 204 and ends at 224, inside 230.
    car->setFixedWidth(220);
    car->setMinimumHeight(230);
    for (int n = 1; n <= PositionCount; ++n) {
        auto *button = new QPushButton(car);
        button->setObjectName(QStringLiteral("CH%1_Delay_Button").arg(n));
        button->setFixedSize(20, 20);
        // Positions are numbered from 1, while the table starts at entry 0.
        button->move(kCarPositions[n - 1].button);
        m_buttons.append(button);

        auto *spinBox = new delay_DoubleSpinBox_control(car);
        spinBox->setObjectName(QStringLiteral("CH%1_Delay_SpinBox").arg(n));
        spinBox->setMaximumSize(40, 20);
        spinBox->setGeometry(QRect(kCarPositions[n - 1].spinBox, QSize(40, 20)));
        spinBox->setAlignment(Qt::AlignCenter);
        m_boxes.append(spinBox);
    }
    m_delayGroupButton = named<QPushButton>(car, "EqLinkButton_2");
    m_delayGroupButton->setFixedSize(43, 23);
    m_delayGroupButton->move(174, 2);
    column->addWidget(car);

    auto *unitRow = new QHBoxLayout();
    unitRow->setObjectName(QStringLiteral("horizontalLayout_12"));
    unitRow->setSpacing(0);
    auto *cm = named<QRadioButton>(m_widget, "CM_radioButton");
    auto *ms = named<QRadioButton>(m_widget, "MM_radioButton");
    auto *inch = named<QRadioButton>(m_widget, "Inch_radioButton");
    for (QRadioButton *r : {cm, ms, inch}) {
        r->setFixedHeight(20);
        unitRow->addWidget(r);
    }
    column->addLayout(unitRow);

    // buildUnitButtons sets the three radio texts again under this class's tr context, so those
    // later texts are the ones shown.
    m_delayGroupButton->setText(QCoreApplication::translate("MainWindow", "延时组"));
    cm->setText(QCoreApplication::translate("MainWindow", "厘米"));
    ms->setText(QCoreApplication::translate("MainWindow", "毫秒"));
    inch->setText(QCoreApplication::translate("MainWindow", "英寸"));
    m_delayGroupButton->setProperty("type", "default");
    buildUnitButtons({cm, ms, inch});
}

// units: centimetres, milliseconds and inches, in the order of DelayUnit.
void CarPicture::buildUnitButtons(const QList<QRadioButton *> &units)
{
    // The group is exclusive, so exactly one unit stays checked once the default unit is set.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button : units)
        group->addButton(button);
    units[0]->setText(tr("厘米"));
    units[1]->setText(tr("毫秒"));
    units[2]->setText(tr("英寸"));
    // setChecked does not emit clicked, so setUnit is not called here. The boxes keep their own
    // initial m_unit until the user clicks a unit.
    units[1]->setChecked(true);
    for (int unit = 0; unit < units.size(); ++unit) {
        // Each lambda captures its list position, 0, 1 or 2. Clicks that leave a button unchecked
        // change nothing.
        connect(units[unit], &QRadioButton::clicked, this, [this, unit](bool checked) {
            if (checked)
                setUnit(unit);
        });
    }
}

void CarPicture::setUnit(int unit)
{
    for (delay_DoubleSpinBox_control *box : qAsConst(m_boxes)) {
        box->m_unit = unit;
        // Setting the unchanged value again makes the box redraw its text in the new m_unit. The
        // code the box holds stays the same.
        box->setValue(box->value());
    }
}

const output *CarPicture::outputRecord(int channel) const
{
    return m_editor->outputRecord(channel);
}

void CarPicture::showUnknown(int channel)
{
    // This also marks hidden positions whose stale "chId" matches the channel.
    for (int position = 1; position <= m_boxes.size(); ++position) {
        if (channelAt(position) == channel)
            m_boxes[position - 1]->showUnknown(true);
    }
}

void CarPicture::hideAll()
{
    for (QWidget *box : qAsConst(m_boxes))
        box->hide();
    for (QWidget *button : qAsConst(m_buttons))
        button->hide();
}

void CarPicture::showPosition(int position, int channel)
{
    // Positions outside 1..22 are ignored.
    if (position < 1 || position > m_boxes.size() || position > m_buttons.size())
        return;
    const QString id = QString::number(channel);
    m_boxes[position - 1]->show();
    // The channel is stored as a string, and channelAt converts it back with toInt.
    m_boxes[position - 1]->setProperty("chId", id);
    m_buttons[position - 1]->show();
    m_buttons[position - 1]->setProperty("chId", id);
    // If the channel has no record, the position is shown and bound but its box keeps its previous
    // value.
    SetDelayData(position - 1, channel);
}

void CarPicture::hidePosition(int position)
{
    if (position < 1 || position > m_boxes.size() || position > m_buttons.size())
        return;
    m_boxes[position - 1]->hide();
    m_buttons[position - 1]->hide();
}

int CarPicture::channelAt(int position) const
{
    // Returns -1 for an out-of-range position and for a box that has never been bound.
    if (position < 1 || position > m_boxes.size() || !hasChannel(m_boxes[position - 1]))
        return -1;
    return m_boxes[position - 1]->property("chId").toInt();
}

bool CarPicture::isShown(int position) const
{
    // isHidden rather than isVisible, so a shown position counts as shown even while the window
    // itself is hidden.
    return position >= 1 && position <= m_boxes.size() && !m_boxes[position - 1]->isHidden();
}

void CarPicture::setShownDelay(delay_DoubleSpinBox_control *box, const output &record)
{
    // Codes above the box's range are shown at its end; the box's value is
    // what a later focus-out reports, and only a change of it is written.
    const int v = shownDelay(record.delay);
    const int channel = box->property("chId").toInt();
    // showValue is skipped when the box already shows the clamped code.
    if (box->value() != v)
        box->showValue(v);
    // m_lastValue is taken from the box after the update, so it holds the clamped code.
    box->m_lastValue = box->value();
    box->showUnknown(m_editor->isOutputUnknown(channel));
}

void CarPicture::SetDelayData(int positionIndex, int channel)
{
    if (positionIndex < 0 || positionIndex >= m_boxes.size())
        return;
    const output *record = outputRecord(channel);
    if (!record)
        return;
    qCDebug(lcWindow) << "delay" << record->delay;
    // The blocker keeps loading the value from echoing back as an edit through the box's signals.
    const QSignalBlocker blocker(m_boxes[positionIndex]);
    setShownDelay(m_boxes[positionIndex], *record);
}

void CarPicture::showDelay(int position, int channel, const output &record)
{
    // Returns unless this position is currently bound to the channel. setChannelDelay relies on
    // this to touch only that channel's boxes.
    if (channelAt(position) != channel)
        return;
    delay_DoubleSpinBox_control *box = m_boxes[position - 1];
    const QSignalBlocker blocker(box);
    setShownDelay(box, record);
}

int CarPicture::channelDelay(int channel) const
{
    const output *record = outputRecord(channel);
    // For example, a missing record gives 0, and a record above MaxCode gives MaxCode.
    return record ? shownDelay(record->delay) : 0;
}

void CarPicture::setChannelDelay(int channel, int code)
{
    const output *record = outputRecord(channel);
    if (!record)
        return;
    // The code is clamped first, so a value above MaxCode is sent as MaxCode. Nothing is sent when
    // the record already shows the same clamped code.
    const int d = shownDelay(code);
    if (shownDelay(record->delay) != d)
        m_editor->setChannelDelay(channel, d);
    // Every position is offered the record, and showDelay keeps only the ones bound to this
    // channel.
    for (int position = 1; position <= m_boxes.size(); ++position)
        showDelay(position, channel, *record);
}

void CarPicture::markPosition(int position)
{
    if (position >= 1 && position <= m_buttons.size()) {
        // The blocker stops the toggle from emitting sig_channelChosen, so marking a selection
        // does not select again.
        const QSignalBlocker blocker(m_buttons[position - 1]);
        m_buttons[position - 1]->setChecked(true);
        return;
    }
    for (QPushButton *button : qAsConst(m_buttons)) {
        const QSignalBlocker blocker(button);
        // An auto-exclusive button that is checked cannot be unchecked by setChecked(false).
        // Exclusivity is switched off around the call and then restored, so 0 or any out-of-range
        // position clears every button.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void CarPicture::onButtonToggled(bool checked)
{
    QObject *button = sender();
    // The button that loses its check also emits toggled(false), and only the newly checked one
    // reports its channel.
    if (checked && hasChannel(button))
        emit sig_channelChosen(button->property("chId").toInt());
}

void CarPicture::onBoxClicked()
{
    QObject *box = sender();
    if (hasChannel(box))
        emit sig_channelChosen(box->property("chId").toInt());
}

void CarPicture::onDelayEdited(double value)
{
    auto *box = qobject_cast<delay_DoubleSpinBox_control *>(sender());
    if (!box)
        return;
    // The box's own range bounds what is stored, whoever emitted the value.
    box->setValue(static_cast<int>(value));
    const int d = static_cast<int>(box->value());
    // m_lastValue is updated even for a box without a channel, so the box remembers its value
    // either way.
    box->m_lastValue = d;
    if (!hasChannel(box))
        return;
    const int channel = box->property("chId").toInt();
    const output *record = outputRecord(channel);
    // Nothing is sent when the record already holds the same clamped code.
    if (!record || shownDelay(record->delay) == d)
        return;
    m_editor->setChannelDelay(channel, d);
}
