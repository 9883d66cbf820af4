#pragma once

#include <QDialog>
#include <QFont>

class MessageModel;

namespace Ui {
class rem_delay_dialog;
}

// Edits the remote output's turn-on delay (Remoutdelay, system block 144);
// the slider and the box show the same raw value, 10..60.
class rem_delay_dialog : public QDialog
{
    Q_OBJECT

public:
    rem_delay_dialog(QFont &textFont, MessageModel *model, QWidget *parent = nullptr);
    ~rem_delay_dialog() override;

private:
    void onSliderValueChanged(int value);

    Ui::rem_delay_dialog *m_ui;
    MessageModel *m_model;
    QFont &m_textFont;
};
