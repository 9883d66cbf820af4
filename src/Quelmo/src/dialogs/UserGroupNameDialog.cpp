/*
 * Builds a name entry dialog in code: a label, an edit limited by a validator, and Cancel and Ok
 * buttons. Ok refuses text containing a character that unstorableCharacter reports, naming that
 * character in a message; otherwise it copies the text into m_name and hides. Cancel clears both
 * the edit and m_name before hiding, and every show clears m_name again.
 */
#include "UserGroupNameDialog.h"

#include "modalbox.h"
#include "userGroupName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

UserGroupNameDialog::UserGroupNameDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("UserGroupNameDialog");
    resize(182, 91);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *layout = new QVBoxLayout(this);
    label = new QLabel(this);
    label->setObjectName("label");
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName("lineEdit");
    // A finished name is 1 to 6 Latin letters, digits or Han characters, so "ab12" fits while a
    // space or a seventh character is refused.
    lineEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-zA-Z0-9\\p{Han}]{1,6}")), lineEdit));
    layout->addWidget(label);
    layout->addWidget(lineEdit);

    auto *buttons = new QHBoxLayout;
    pushButtonCancel = new QPushButton(this);
    pushButtonCancel->setObjectName("pushButtonCancel");
    pushButtonOk = new QPushButton(this);
    pushButtonOk->setObjectName("pushButtonOk");
    buttons->addWidget(pushButtonCancel);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(pushButtonOk);
    layout->addLayout(buttons);

    setWindowTitle(tr("UserGroupNameDialog"));
    label->setText(tr("用户组名:"));
    pushButtonCancel->setText(tr("取消"));
    pushButtonOk->setText(tr("确认"));
    pushButtonOk->setDefault(true);
    lineEdit->setFocus();

    // Ok and Cancel are wired here by their object names, so those names must be set before this
    // call.
    QMetaObject::connectSlotsByName(this);
}

void UserGroupNameDialog::setName(const QString &name)
{
    lineEdit->setText(name);
}

void UserGroupNameDialog::on_pushButtonOk_clicked()
{
    // The device keeps names in GBK: a character outside it would be stored as "?".
    const QString unstorable = UserGroupName::unstorableCharacter(lineEdit->text());
    if (!unstorable.isEmpty()) {
        ModalBox::information(tr("提示"), tr("组名不能含有字符“%1”，请换用其他字符。").arg(unstorable));
        return;
    }
    m_name = lineEdit->text();
    hide();
}

void UserGroupNameDialog::on_pushButtonCancel_clicked()
{
    lineEdit->clear();
    m_name.clear();
    hide();
}

void UserGroupNameDialog::showEvent(QShowEvent *event)
{
    m_name.clear();
    lineEdit->setFocus();
    QDialog::showEvent(event);
}
