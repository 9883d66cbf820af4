#pragma once

#include <QDialog>
#include <QFont>

#include <array>

class DeviceEditor;
class QSlider;
class QSpinBox;

namespace Ui {
class audio_source_volume_dialog;
}

// Edits the volume of each input source (System bytes 32..37, block 146).
class audio_source_volume_dialog : public QDialog
{
    Q_OBJECT

public:
    audio_source_volume_dialog(QFont &titleFont, DeviceEditor *editor, QWidget *parent = nullptr);
    ~audio_source_volume_dialog() override;

private:
    static constexpr int Rows = 6;

    // row 0..5: HighVOL, AUXVOL, BTVOL, CoaxialVOL, PlayerVOL, USBVOL.
    void storeVolume(int row, int value);
    // What the device holds, or empty, disabled rows while block 146 is unknown.
    void showVolumes();

    Ui::audio_source_volume_dialog *m_ui;
    DeviceEditor *m_editor;
    QFont &m_titleFont;
    std::array<QSpinBox *, Rows> m_boxes;
    std::array<QSlider *, Rows> m_sliders;
};
