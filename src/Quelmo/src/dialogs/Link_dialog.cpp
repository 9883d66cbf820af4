/*
 * Sets up a two-choice copy dialog: the two check boxes form one exclusive pair, Yes stores 0 for
 * the first box or 1 for the second, and No stores -1; both only hide.
 */
#include "Link_dialog.h"

Link_dialog::Link_dialog(QWidget *parent)
    : QDialog(parent)
{
    m_ui.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui.checkBox->setChecked(true);
    m_ui.checkBox->setAutoExclusive(true);
    m_ui.checkBox_2->setAutoExclusive(true);
    m_copyDirection = -1;
    connect(m_ui.btn_Yes, &QPushButton::pressed, this, [this] {
        m_copyDirection = m_ui.checkBox->isChecked() ? 0 : 1;
        hide();
    });
    connect(m_ui.btn_No, &QPushButton::pressed, this, [this] {
        m_copyDirection = -1;
        hide();
    });
}
