#pragma once

#include <QDialog>
#include <QFont>

#include <array>

#include "ui_audio_source_volume_dialog.h"

class DeviceEditor;
class QSlider;
class QSpinBox;

// Edits the volume of each input source (System bytes 32..37, the source volumes).
class audio_source_volume_dialog : public QDialog
{
    Q_OBJECT

public:
    audio_source_volume_dialog(QFont &titleFont, DeviceEditor *editor, QWidget *parent = nullptr);

private:
    static constexpr int Rows = 6;

    // row 0..5: HighVOL, AUXVOL, BTVOL, CoaxialVOL, PlayerVOL, USBVOL.
    void storeVolume(int row, int value);
    // What the device holds, or empty, disabled rows while the source volumes are unknown.
    void showVolumes();

    Ui::audio_source_volume_dialog m_ui;
    DeviceEditor *m_editor;
    QFont &m_titleFont;
    std::array<QSpinBox *, Rows> m_boxes;
    std::array<QSlider *, Rows> m_sliders;
};
