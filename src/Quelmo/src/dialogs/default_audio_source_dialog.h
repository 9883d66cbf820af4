#pragma once

#include <QDialog>
#include <QFont>

class DeviceEditor;

namespace Ui {
class default_audio_source_dialog;
}

// Chooses the source the device starts with (Bootsource, block 151); the
// combo's original index is the source code, 5 meaning none.
class default_audio_source_dialog : public QDialog
{
    Q_OBJECT

public:
    default_audio_source_dialog(QFont &textFont, DeviceEditor *editor, QWidget *parent = nullptr);
    ~default_audio_source_dialog() override;

public slots:
    void onComboBoxCurrentIndexChanged(int index);

private:
    // What the device holds, or no item and a disabled combo while block 151 is unknown.
    void showSource();

    Ui::default_audio_source_dialog *m_ui;
    DeviceEditor *m_editor;
    QFont &m_textFont;
};
