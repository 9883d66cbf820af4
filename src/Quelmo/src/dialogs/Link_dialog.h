#pragma once

#include "ui_Link_dialog.h"

#include <QDialog>

// Asks which side of the linked speakers is the reference for the copy.
// Kept by the main window; m_copyDirection also holds whether joint tuning
// is on.
class Link_dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Link_dialog(QWidget *parent = nullptr);

    // -1 no choice or cancelled, 0 copy left to right, 1 right to left.
    int m_copyDirection = -1;

    Ui_Link_dialog m_ui;
};
