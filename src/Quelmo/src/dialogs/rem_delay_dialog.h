#pragma once

#include <QDialog>
#include <QFont>

class DeviceEditor;

namespace Ui {
class rem_delay_dialog;
}

// Edits the remote output's turn-on delay (Remoutdelay, system block 144);
// the slider and the box show the same raw value, 10..60.
class rem_delay_dialog : public QDialog
{
    Q_OBJECT

public:
    rem_delay_dialog(QFont &textFont, DeviceEditor *editor, QWidget *parent = nullptr);
    ~rem_delay_dialog() override;

private:
    void onSliderValueChanged(int value);
    // What the device holds, or an empty box and disabled controls while
    // block 144 is unknown.
    void showDelay();

    Ui::rem_delay_dialog *m_ui;
    DeviceEditor *m_editor;
    QFont &m_textFont;
};
