/*
 * Shows and edits six source volumes, each as a spin box and slider pair tied to one System byte
 * through a table of member pointers. A user edit goes from the spin box to the slider to
 * storeVolume, which writes through the editor only when the value changes. Editor updates come
 * back through followSettings into showVolumes, which blocks both widgets' signals, so a refresh
 * never echoes a write.
 */
#include "audio_source_volume_dialog.h"

#include "formDialog.h"
#include "deviceEditor.h"
#include "lookHelpers.h"
#include "receivedValue.h"

namespace {
// The member pointers are in row order: row n of the boxes and sliders reads this entry n, and
// storeVolume also casts n to DeviceEditor::SourceVolume.
constexpr uint8_t System::*VolumeFields[] = {&System::HighVOL,    &System::AUXVOL,    &System::BTVOL,
                                             &System::CoaxialVOL, &System::PlayerVOL, &System::USBVOL};
}

audio_source_volume_dialog::audio_source_volume_dialog(QFont &titleFont, DeviceEditor *editor,
                                                       QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_titleFont(titleFont)
{
    m_ui.setupUi(this);
    fixDialogToForm(this);
    setWindowTitle(QStringLiteral("音源音量"));

    m_boxes = {m_ui.spinBox_1, m_ui.spinBox_2, m_ui.spinBox_3,
               m_ui.spinBox_4, m_ui.spinBox_5, m_ui.spinBox_6};
    m_sliders = {m_ui.verticalSlider_1, m_ui.verticalSlider_2, m_ui.verticalSlider_3,
                 m_ui.verticalSlider_4, m_ui.verticalSlider_5, m_ui.verticalSlider_6};
    const std::array<QLabel *, Rows> labels = {m_ui.label,   m_ui.label_2, m_ui.label_3,
                                               m_ui.label_4, m_ui.label_5, m_ui.label_6};
    // The RCA and OTG levels are not offered.
    for (int hidden : {1, 5}) {
        labels[hidden]->hide();
        m_boxes[hidden]->hide();
        m_sliders[hidden]->hide();
    }

    for (int row = 0; row < Rows; ++row) {
        m_boxes[row]->setFont(m_titleFont);
        connect(m_sliders[row], &QSlider::valueChanged, this, [this, row](int value) { storeVolume(row, value); });
        // Box drives slider, and the slider's valueChanged stores the value, so a typed value and
        // a dragged one both reach storeVolume.
        connect(m_boxes[row], QOverload<int>::of(&QSpinBox::valueChanged), m_sliders[row], &QSlider::setValue);
    }
    showVolumes();
    m_editor->followSettings(DeviceEditor::Settings::SourceVolumes, this, [this] { showVolumes(); });
}

void audio_source_volume_dialog::storeVolume(int row, int value)
{
    // An unchanged value has nothing to write and stops the round trip back from the box.
    if (m_editor->system().*VolumeFields[row] == value)
        return;
    m_boxes[row]->setValue(value);
    m_editor->setSourceVolume(DeviceEditor::SourceVolume(row), value);
}

// Shown without a write: a stored value above 100 is shown clamped but not
// written back, only a change is.
void audio_source_volume_dialog::showVolumes()
{
    const bool unknown = m_editor->isUnknown(DeviceEditor::Settings::SourceVolumes);
    for (int row = 0; row < Rows; ++row) {
        const QSignalBlocker boxBlocker(m_boxes[row]);
        const QSignalBlocker sliderBlocker(m_sliders[row]);
        m_boxes[row]->setEnabled(!unknown);
        Look::showSliderUnknown(m_sliders[row], unknown);
        if (unknown) {
            m_boxes[row]->clear();
            continue;
        }
        showReceivedValue(m_boxes[row], m_editor->system().*VolumeFields[row]);
        // The slider takes the box's value, which showReceivedValue may have clamped to the box's
        // range.
        m_sliders[row]->setValue(m_boxes[row]->value());
    }
}
