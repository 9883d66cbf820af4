#pragma once

#include <QDialog>
#include <QFont>

#include "ui_default_audio_source_dialog.h"

class DeviceEditor;

// Chooses the source the device starts with (Bootsource, a sources and lock setting); the
// combo's original index is the source code, 5 meaning none.
class default_audio_source_dialog : public QDialog
{
    Q_OBJECT

public:
    default_audio_source_dialog(QFont &textFont, DeviceEditor *editor, QWidget *parent = nullptr);

public slots:
    void onComboBoxCurrentIndexChanged(int index);

private:
    // What the device holds, or no item and a disabled combo while those settings are unknown.
    void showSource();

    Ui::default_audio_source_dialog m_ui;
    DeviceEditor *m_editor;
    QFont &m_textFont;
};
