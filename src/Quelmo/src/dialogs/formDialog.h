#pragma once

#include <QDialog>

// The small settings dialogs: fixed at the size of their form (so call it
// after setupUi), without a help button, and deleted once closed.
inline void fixDialogToForm(QDialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setFixedSize(dialog->size());
}
