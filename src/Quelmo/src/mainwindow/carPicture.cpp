#include "carPicture.h"

#include "appLog.h"
#include "delay_DoubleSpinBox_control.h"
#include "m_widget_form.h"
#include "deviceEditor.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

namespace {

int shownDelay(int code)
{
    return qBound(delay_DoubleSpinBox_control::MinCode, code, delay_DoubleSpinBox_control::MaxCode);
}

bool hasChannel(const QObject *widget)
{
    return widget->property("chId").isValid();
}

}

CarPicture::CarPicture(Ui::MainWindow *ui, DeviceEditor *editor, const QFont &boxFont, QObject *parent)
    : QObject(parent), m_buttons(ui->delayButtons), m_boxes(ui->delaySpinBoxes), m_editor(editor)
{
    int n = 0;
    for (QPushButton *button : qAsConst(m_buttons)) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->hide();
        button->setProperty("type", "che");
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
    buildUnitButtons(ui);
    connect(m_editor, &DeviceEditor::outputUnknown, this, &CarPicture::showUnknown);
}

void CarPicture::buildUnitButtons(Ui::MainWindow *ui)
{
    auto *group = new QButtonGroup(this);
    const QList<QRadioButton *> units = {ui->CM_radioButton, ui->MM_radioButton, ui->Inch_radioButton};
    for (QRadioButton *button : units)
        group->addButton(button);
    ui->CM_radioButton->setText(tr("厘米"));
    ui->MM_radioButton->setText(tr("毫秒"));
    ui->Inch_radioButton->setText(tr("英寸"));
    ui->MM_radioButton->setChecked(true);
    for (int unit = 0; unit < units.size(); ++unit) {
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
        box->setValue(box->value());
    }
}

const output *CarPicture::outputRecord(int channel) const
{
    return m_editor->outputRecord(channel);
}

void CarPicture::showUnknown(int channel)
{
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
    if (position < 1 || position > m_boxes.size() || position > m_buttons.size())
        return;
    const QString id = QString::number(channel);
    m_boxes[position - 1]->show();
    m_boxes[position - 1]->setProperty("chId", id);
    m_buttons[position - 1]->show();
    m_buttons[position - 1]->setProperty("chId", id);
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
    if (position < 1 || position > m_boxes.size() || !hasChannel(m_boxes[position - 1]))
        return -1;
    return m_boxes[position - 1]->property("chId").toInt();
}

bool CarPicture::isShown(int position) const
{
    return position >= 1 && position <= m_boxes.size() && !m_boxes[position - 1]->isHidden();
}

void CarPicture::setShownDelay(delay_DoubleSpinBox_control *box, const output &record)
{
    // Codes above the box's range are shown at its end; the box's value is
    // what a later focus-out reports, and only a change of it is written.
    const int v = shownDelay(record.delay);
    const int channel = box->property("chId").toInt();
    if (box->value() != v)
        box->showValue(v);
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
    const QSignalBlocker blocker(m_boxes[positionIndex]);
    setShownDelay(m_boxes[positionIndex], *record);
}

void CarPicture::showDelay(int position, int channel, const output &record)
{
    if (channelAt(position) != channel)
        return;
    delay_DoubleSpinBox_control *box = m_boxes[position - 1];
    const QSignalBlocker blocker(box);
    setShownDelay(box, record);
}

int CarPicture::channelDelay(int channel) const
{
    const output *record = outputRecord(channel);
    return record ? shownDelay(record->delay) : 0;
}

void CarPicture::setChannelDelay(int channel, int code)
{
    const output *record = outputRecord(channel);
    if (!record)
        return;
    const int d = shownDelay(code);
    if (shownDelay(record->delay) != d)
        m_editor->setChannelDelay(channel, d);
    for (int position = 1; position <= m_boxes.size(); ++position)
        showDelay(position, channel, *record);
}

void CarPicture::markPosition(int position)
{
    if (position >= 1 && position <= m_buttons.size()) {
        const QSignalBlocker blocker(m_buttons[position - 1]);
        m_buttons[position - 1]->setChecked(true);
        return;
    }
    for (QPushButton *button : qAsConst(m_buttons)) {
        const QSignalBlocker blocker(button);
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void CarPicture::onButtonToggled(bool checked)
{
    QObject *button = sender();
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
    box->m_lastValue = d;
    if (!hasChannel(box))
        return;
    const int channel = box->property("chId").toInt();
    const output *record = outputRecord(channel);
    if (!record || shownDelay(record->delay) == d)
        return;
    m_editor->setChannelDelay(channel, d);
}
