#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the six-digit lock code and hands it over with sig_ClickOk.
class encryption_dialog : public QDialog
{
    Q_OBJECT

public:
    explicit encryption_dialog(QWidget *parent = nullptr);

    QLabel *label = nullptr;
    QLineEdit *lineEdit = nullptr;
    QPushButton *pushButton = nullptr;   // cancel
    QPushButton *pushButton_2 = nullptr; // confirm

signals:
    void sig_ClickOk(QString str);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();
    void cancel();
};
