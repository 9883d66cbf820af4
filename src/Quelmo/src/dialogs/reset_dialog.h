#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Asks whether the channels' speaker types go back to their defaults or are
// cleared; the window does the work on the signal.
class reset_dialog : public QDialog
{
    Q_OBJECT

public:
    explicit reset_dialog(QWidget *parent = nullptr);

    QLabel *label = nullptr;
    QPushButton *pushButton = nullptr;   // default
    QPushButton *pushButton_2 = nullptr; // clear
    QPushButton *pushButton_3 = nullptr; // cancel

signals:
    void sig_channelTypeDefault();
    void sig_clearChannelType();
};
