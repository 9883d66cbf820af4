#pragma once

#include <QDialog>
#include <QFont>

#include "ui_advanced_dialog.h"

class DeviceEditor;

// Sets the device's noise-gate level (noisegateT, one of the main controls); the combo's
// index is the level, 0 meaning off.
class advanced_dialog : public QDialog
{
    Q_OBJECT

public:
    advanced_dialog(QFont &titleFont, QFont &textFont, DeviceEditor *editor, QWidget *parent = nullptr);

private:
    void storeLevel(int index);
    // What the device holds, or no item and a disabled combo while the main controls are unknown.
    void showLevel();

    Ui::advanced_dialog m_ui;
    DeviceEditor *m_editor;
    QFont &m_titleFont;
    QFont &m_textFont;
};
