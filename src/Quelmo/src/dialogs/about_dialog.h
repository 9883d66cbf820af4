#pragma once

#include <QDialog>

class MessageModel;

namespace Ui {
class about_dialog;
}

// Shows the tool's version and the version text the device reported.
class about_dialog : public QDialog
{
    Q_OBJECT

public:
    about_dialog(MessageModel *model, QWidget *parent = nullptr);
    ~about_dialog() override;

private:
    Ui::about_dialog *m_ui;
    MessageModel *m_model;
};
