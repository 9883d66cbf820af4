/*
 * Builds a small password dialog in code: a masked line edit that takes digits, with cancel and
 * confirm buttons. Confirm checks that the code has six characters, emits sig_ClickOk with it and
 * hides the dialog. Cancel hides the dialog without emitting anything. Both buttons clear the
 * field, so showing the dialog again never shows an earlier entry.
 */
#include "encryption_dialog.h"

#include "modalbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>

encryption_dialog::encryption_dialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("encryption_dialog");
    resize(320, 110);
    setMinimumWidth(320);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *grid = new QGridLayout(this);

    auto *row0 = new QHBoxLayout;
    label = new QLabel(this);
    label->setObjectName("label");
    QFont f = label->font();
    f.setPointSize(12);
    label->setFont(f);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName("lineEdit");
    lineEdit->setEchoMode(QLineEdit::Password);
    // The validator lets only digits through, at most six of them, but accepts shorter input while
    // typing. That is why confirm still checks the length.
    lineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{6}"), lineEdit));
    row0->addWidget(label);
    row0->addWidget(lineEdit);
    grid->addLayout(row0, 0, 0);

    grid->addItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    auto *row2 = new QHBoxLayout;
    pushButton = new QPushButton(this);
    pushButton->setObjectName("pushButton");
    pushButton->setMinimumSize(70, 25);
    pushButton_2 = new QPushButton(this);
    pushButton_2->setObjectName("pushButton_2");
    pushButton_2->setMinimumSize(70, 25);
    row2->addWidget(pushButton);
    row2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row2->addWidget(pushButton_2);
    grid->addLayout(row2, 2, 0);

    setWindowTitle(tr("encryption_dialog"));
    label->setText(tr("输入密码:"));
    pushButton->setText(tr("取消"));
    pushButton_2->setText(tr("确认"));

    pushButton_2->setDefault(true);
    lineEdit->setFocus();
    // Pins the dialog at the size its layout produced.
    setFixedSize(size());

    connect(pushButton_2, &QPushButton::pressed, this, &encryption_dialog::confirm);
    connect(pushButton, &QPushButton::pressed, this, &encryption_dialog::cancel);
}

void encryption_dialog::showEvent(QShowEvent *event)
{
    lineEdit->setFocus();
    QDialog::showEvent(event);
    // Re-enables confirm, which confirm disabled before hiding, so each showing allows one
    // submission.
    pushButton_2->setEnabled(true);
}

void encryption_dialog::confirm()
{
    const QString text = lineEdit->text();
    lineEdit->clear();
    // With fewer than six characters a hint appears and the dialog stays open, with the field
    // already cleared.
    if (text.size() < 6) {
        ModalBox::information(tr("提示"), tr("请输入6位密码！"));
        return;
    }
    pushButton_2->setEnabled(false);
    emit sig_ClickOk(text);
    hide();
}

void encryption_dialog::cancel()
{
    lineEdit->clear();
    hide();
}
