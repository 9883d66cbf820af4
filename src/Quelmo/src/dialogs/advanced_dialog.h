#pragma once

#include <QDialog>
#include <QFont>

class DeviceEditor;

namespace Ui {
class advanced_dialog;
}

// Sets the device's noise-gate level (noisegateT, block 144); the combo's
// index is the level, 0 meaning off.
class advanced_dialog : public QDialog
{
    Q_OBJECT

public:
    advanced_dialog(QFont &titleFont, QFont &textFont, DeviceEditor *editor, QWidget *parent = nullptr);
    ~advanced_dialog() override;

private:
    void storeLevel(int index);
    // What the device holds, or no item and a disabled combo while block 144 is unknown.
    void showLevel();

    Ui::advanced_dialog *m_ui;
    DeviceEditor *m_editor;
    QFont &m_titleFont;
    QFont &m_textFont;
};
