#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPair>

#include "ui_custom_audio_source_dialog.h"

class DeviceEditor;
class QCheckBox;

// Chooses which input sources the user may select: one check box per bit
// of Sourbit (the device's sources and lock settings).
class custom_audio_source_dialog : public QDialog
{
    Q_OBJECT

public:
    custom_audio_source_dialog(QFont &textFont, DeviceEditor *editor, QWidget *parent = nullptr);

private:
    void storeBit(int bit, bool checked);
    // What the device holds, or every box disabled and partly checked
    // while those settings are unknown.
    void showBits();

    Ui::custom_audio_source_dialog m_ui;
    DeviceEditor *m_editor;
    QFont &m_textFont;
    // The offered boxes with their bit.
    QList<QPair<QCheckBox *, int>> m_offered;
};
