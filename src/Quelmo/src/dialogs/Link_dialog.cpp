#include "Link_dialog.h"

Link_dialog::Link_dialog(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui.checkBox->setChecked(true);
    ui.checkBox->setAutoExclusive(true);
    ui.checkBox_2->setAutoExclusive(true);
    m_copyDirection = -1;
    connect(ui.btn_Yes, &QPushButton::pressed, this, [this] {
        m_copyDirection = ui.checkBox->isChecked() ? 0 : 1;
        hide();
    });
    connect(ui.btn_No, &QPushButton::pressed, this, [this] {
        m_copyDirection = -1;
        hide();
    });
}
