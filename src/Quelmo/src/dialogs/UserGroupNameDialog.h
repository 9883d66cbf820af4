#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a preset group's name: one to six letters, digits or Han
// characters. m_name holds the confirmed name after a showing, or is empty.
class UserGroupNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UserGroupNameDialog(QWidget *parent = nullptr);

    void setName(const QString &name);

    QString m_name;
    QLabel *label = nullptr;
    QLineEdit *lineEdit = nullptr;
    QPushButton *pushButtonCancel = nullptr;
    QPushButton *pushButtonOk = nullptr;

public slots:
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();

protected:
    void showEvent(QShowEvent *event) override;
};
