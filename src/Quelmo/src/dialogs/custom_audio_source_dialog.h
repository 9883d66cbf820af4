#pragma once

#include <QDialog>
#include <QFont>

class MessageModel;

namespace Ui {
class custom_audio_source_dialog;
}

// Chooses which input sources the user may select: one check box per bit
// of Sourbit (block 151).
class custom_audio_source_dialog : public QDialog
{
    Q_OBJECT

public:
    custom_audio_source_dialog(QFont &textFont, MessageModel *model, QWidget *parent = nullptr);
    ~custom_audio_source_dialog() override;

private:
    void storeBit(int bit, bool checked);

    Ui::custom_audio_source_dialog *m_ui;
    MessageModel *m_model;
    QFont &m_textFont;
};
