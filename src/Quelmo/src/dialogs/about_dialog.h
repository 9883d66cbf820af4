#pragma once

#include <QDialog>

#include "ui_about_dialog.h"

class DeviceEditor;

// Shows the tool's version and the version text the device reported.
class about_dialog : public QDialog
{
    Q_OBJECT

public:
    about_dialog(const DeviceEditor *editor, QWidget *parent = nullptr);

private:
    Ui::about_dialog m_ui;
};
