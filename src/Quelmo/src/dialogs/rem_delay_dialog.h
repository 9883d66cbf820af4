#pragma once

#include <QDialog>
#include <QFont>

#include "ui_rem_delay_dialog.h"

class DeviceEditor;

// Edits the remote output's turn-on delay (Remoutdelay, one of the main controls);
// the slider and the box show the same raw value, 10..60.
class rem_delay_dialog : public QDialog
{
    Q_OBJECT

public:
    rem_delay_dialog(QFont &textFont, DeviceEditor *editor, QWidget *parent = nullptr);

private:
    void onSliderValueChanged(int value);
    // What the device holds, or an empty box and disabled controls while
    // the main controls are unknown.
    void showDelay();

    Ui::rem_delay_dialog m_ui;
    DeviceEditor *m_editor;
    QFont &m_textFont;
};
