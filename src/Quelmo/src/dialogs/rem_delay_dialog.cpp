/*
 * Keeps a spin box and a slider showing the device's remote-output delay, and writes changes back
 * through the DeviceEditor. The box drives the slider directly, and only the slider's handler
 * writes, so an edit in either control reaches the device once. showDelay reloads both controls
 * whenever the editor reports that the main controls changed.
 */
#include "rem_delay_dialog.h"

#include "formDialog.h"
#include "deviceEditor.h"
#include "lookHelpers.h"
#include "receivedValue.h"

rem_delay_dialog::rem_delay_dialog(QFont &textFont, DeviceEditor *editor, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_textFont(textFont)
{
    m_ui.setupUi(this);
    fixDialogToForm(this);
    m_ui.spinBox->setFont(m_textFont);

    connect(m_ui.spinBox, QOverload<int>::of(&QSpinBox::valueChanged), m_ui.horizontalSlider,
            &QSlider::setValue);
    connect(m_ui.horizontalSlider, &QSlider::valueChanged, this, &rem_delay_dialog::onSliderValueChanged);
    showDelay();
    m_editor->followSettings(DeviceEditor::Settings::MainControls, this, [this] { showDelay(); });
}

// Shown without a write: a stored value outside 10..60 is shown clamped but
// not written back, only a change is.
void rem_delay_dialog::showDelay()
{
    // Without the blockers, the reload would reach onSliderValueChanged.
    const QSignalBlocker boxBlocker(m_ui.spinBox);
    const QSignalBlocker sliderBlocker(m_ui.horizontalSlider);
    const bool unknown = m_editor->isUnknown(DeviceEditor::Settings::MainControls);
    m_ui.spinBox->setEnabled(!unknown);
    Look::showSliderUnknown(m_ui.horizontalSlider, unknown);
    if (unknown) {
        m_ui.spinBox->clear();
        return;
    }
    showReceivedValue(m_ui.spinBox, int(m_editor->system().Remoutdelay));
    m_ui.horizontalSlider->setValue(m_ui.spinBox->value());
}

void rem_delay_dialog::onSliderValueChanged(int value)
{
    // No write when the slider only reaches the value the device already holds.
    if (value == m_editor->system().Remoutdelay)
        return;
    m_ui.spinBox->setValue(value);
    m_editor->setRemoteDelay(value);
}
