#pragma once

#include <QDialog>
#include <QFont>

class MessageModel;

namespace Ui {
class advanced_dialog;
}

// Sets the device's noise-gate level (noisegateT, block 144); the combo's
// index is the level, 0 meaning off.
class advanced_dialog : public QDialog
{
    Q_OBJECT

public:
    advanced_dialog(QFont &titleFont, QFont &textFont, MessageModel *model, QWidget *parent = nullptr);
    ~advanced_dialog() override;

private:
    void storeLevel(int index);

    Ui::advanced_dialog *m_ui;
    MessageModel *m_model;
    QFont &m_titleFont;
    QFont &m_textFont;
};
