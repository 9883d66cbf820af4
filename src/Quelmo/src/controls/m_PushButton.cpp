/*
 * Holds back the checkable button's toggle until the user confirms it; both the question and the
 * new caption depend on whether the button is checked now.
 */
#include "m_PushButton.h"

#include "modalbox.h"

#include <QMessageBox>

m_PushButton::m_PushButton(QWidget *parent)
    : QPushButton(parent)
{
    setCheckable(true);
}

void m_PushButton::nextCheckState()
{
    const bool bypassing = isChecked();
    QMessageBox box(QMessageBox::Question, tr("提示"),
                    bypassing ? tr("是否直通所有均衡?") : tr("是否恢复所有均衡?"),
                    QMessageBox::NoButton);
    box.addButton(tr("是"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(tr("否"), QMessageBox::NoRole);
    box.setEscapeButton(no);
    ModalBox::exec(box);
    // No, or Escape, leaves the state and the caption as they were.
    if (box.clickedButton() == no)
        return;
    setText(bypassing ? tr("恢复均衡") : tr("直通均衡"));
    setChecked(!bypassing);
}
