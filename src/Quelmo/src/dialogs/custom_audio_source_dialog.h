#pragma once

#include <QDialog>
#include <QFont>

class DeviceEditor;

namespace Ui {
class custom_audio_source_dialog;
}

// Chooses which input sources the user may select: one check box per bit
// of Sourbit (block 151).
class custom_audio_source_dialog : public QDialog
{
    Q_OBJECT

public:
    custom_audio_source_dialog(QFont &textFont, DeviceEditor *editor, QWidget *parent = nullptr);
    ~custom_audio_source_dialog() override;

private:
    void storeBit(int bit, bool checked);

    Ui::custom_audio_source_dialog *m_ui;
    DeviceEditor *m_editor;
    QFont &m_textFont;
};
