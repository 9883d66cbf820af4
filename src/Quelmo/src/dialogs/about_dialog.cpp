#include "about_dialog.h"

#include "formDialog.h"
#include "messageModel.h"
#include "ui_about_dialog.h"

about_dialog::about_dialog(MessageModel *model, QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::about_dialog)
    , m_model(model)
{
    m_ui->setupUi(this);
    fixDialogToForm(this);
    setWindowTitle(QStringLiteral("关于"));
    m_ui->label_5->setText(QStringLiteral("Quelmo") + QStringLiteral("-PC-V1.0.3"));
    m_ui->label_6->setText(m_model->m_version);
}

about_dialog::~about_dialog()
{
    delete m_ui;
}
