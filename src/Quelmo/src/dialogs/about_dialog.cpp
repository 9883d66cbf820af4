/*
 * Sets up the about box from its form, fixes its size to the form, and shows the tool's version
 * and the device's reported version.
 */
#include "about_dialog.h"

#include "deviceEditor.h"
#include "formDialog.h"

about_dialog::about_dialog(const DeviceEditor *editor, QWidget *parent)
    : QDialog(parent)
{
    m_ui.setupUi(this);
    fixDialogToForm(this);
    setWindowTitle(QStringLiteral("关于"));
    m_ui.label_5->setText(QStringLiteral("Quelmo") + QStringLiteral("-PC-V1.0.3"));
    m_ui.label_6->setText(editor->deviceVersion());
}
