/*
 * Shows and edits one output channel's all-pass filter through DeviceEditor. UpdateData fills the
 * controls from the stored record. Each control's handler then sends the full type, Q and
 * frequency triple taken from the record, with only its own field replaced. The channel is read
 * through the caller's pointer at every call, so the dialog follows whichever channel the caller
 * currently holds. The Q box is enabled only for the second-order type.
 */
#include "AllPassDialog.h"

#include "deviceEditor.h"

#include <QSignalBlocker>

namespace {
// The combo index of the second-order type, the only type whose Q is used.
constexpr int SecondOrder = 2;
}

AllPassDialog::AllPassDialog(QFont titleFont, QFont, DeviceEditor *editor, uchar *channel, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_channel(channel)
{
    ui.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The dialog deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);

    m_typeNames = QStringList { tr("关闭"), tr("一阶"), tr("二阶") };
    setFocus(Qt::OtherFocusReason);

    ui.TypeComboBox->addItems(m_typeNames);
    connect(ui.TypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AllPassDialog::slot_TypeComboBoxCurrentIndexChanged);

    frequency_spinbox_control *hz = ui.HzSpinBox;
    hz->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hz->setAlignment(Qt::AlignCenter);
    hz->setRange(20, 20000);
    hz->setFont(titleFont);
    hz->setMinimumWidth(30);
    hz->setContentsMargins(0, 0, 0, 0);
    hz->setValue(20);
    hz->setSuffix(QStringLiteral("Hz"));
    connect(hz, &frequency_spinbox_control::editingFinished, this, &AllPassDialog::onFrequencyEdited);

    qvalue_doubleSpinBox_control *q = ui.QValueLabel;
    q->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    q->setAlignment(Qt::AlignCenter);
    q->setSingleStep(1);
    q->setDecimals(3);
    q->setFont(titleFont);
    q->setRange(0, 255);
    q->setMinimumWidth(30);
    q->setContentsMargins(0, 0, 0, 0);
    q->setValue(4);
    // m_lastValue mirrors the shown value; the edit handlers keep it in step too.
    q->m_lastValue = q->value();
    connect(q, &qvalue_doubleSpinBox_control::editingFinished, this, &AllPassDialog::onQEdited);
}

const output *AllPassDialog::record() const
{
    return m_editor->outputRecord(*m_channel);
}

bool AllPassDialog::store(int type, int q, int hz)
{
    return m_editor->setAllPass(*m_channel, type, q, hz);
}

void AllPassDialog::UpdateData()
{
    const output *r = record();
    if (!r)
        return;
    // A channel the device could not be read for shows no values and takes none.
    if (m_editor->isOutputUnknown(*m_channel)) {
        const QSignalBlocker blocker(ui.TypeComboBox);
        ui.TypeComboBox->setCurrentIndex(-1);
        ui.TypeComboBox->setEnabled(false);
        ui.QValueLabel->showUnknown(true);
        ui.HzSpinBox->showUnknown(true);
        return;
    }
    // Fills the boxes by emitting editingFinished with the stored codes, which runs onQEdited and
    // onFrequencyEdited; those write only when the shown value differs from the record, so nothing
    // is sent.
    emit ui.QValueLabel->editingFinished(r->AllPassQ);
    emit ui.HzSpinBox->editingFinished(r->AllPassHz);
    if (r->AllPassType < m_typeNames.size()) {
        // Left unblocked: the type slot runs to set the Q box's enabled state, and it stores
        // nothing because the index equals the stored type.
        ui.TypeComboBox->setCurrentIndex(r->AllPassType);
    } else {
        // A type the list does not have is shown as no choice; storing the
        // combo's -1 would send the device 255.
        const QSignalBlocker blocker(ui.TypeComboBox);
        ui.TypeComboBox->setCurrentIndex(-1);
    }
    // This only ever disables the Q box; it is enabled by the type slot when the index changes to
    // 2.
    if (r->AllPassType != SecondOrder)
        ui.QValueLabel->setEnabled(false);
}

void AllPassDialog::slot_TypeComboBoxCurrentIndexChanged(int index)
{
    // The enabled state follows the combo even when nothing is stored.
    ui.QValueLabel->setEnabled(index == SecondOrder);
    const output *r = record();
    if (!r || index < 0 || index == r->AllPassType)
        return;
    store(index, r->AllPassQ, r->AllPassHz);
}

void AllPassDialog::onFrequencyEdited(int value)
{
    frequency_spinbox_control *hz = ui.HzSpinBox;
    hz->setValue(value);
    hz->m_lastValue = value;
    const output *r = record();
    // Compared with the record as the box shows it: a stored frequency
    // outside the box's range is not written back as the range's end
    // unless the user changes it.
    if (!r || hz->value() == qBound(hz->minimum(), int(r->AllPassHz), hz->maximum()))
        return;
    store(r->AllPassType, r->AllPassQ, ui.HzSpinBox->value());
}

void AllPassDialog::onQEdited(double value)
{
    // Q is stored as an integer code: 4.7 is truncated to 4, and the box then shows 4.
    const int code = int(value);
    ui.QValueLabel->setValue(code);
    ui.QValueLabel->m_lastValue = code;
    const output *r = record();
    if (!r || int(ui.QValueLabel->value()) == r->AllPassQ)
        return;
    store(r->AllPassType, int(ui.QValueLabel->value()), r->AllPassHz);
}
