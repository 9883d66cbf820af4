#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPair>

class DeviceEditor;
class QCheckBox;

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
    // What the device holds, or every box disabled and partly checked
    // while block 151 is unknown.
    void showBits();

    Ui::custom_audio_source_dialog *m_ui;
    DeviceEditor *m_editor;
    QFont &m_textFont;
    // The offered boxes with their bit.
    QList<QPair<QCheckBox *, int>> m_offered;
};
