// The file menu: preset recall and save.

#include "m_widget.h"

#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "titleBar.h"

#include <QAction>

void m_widget::connectPresetMenu()
{
    // Each trigger builds a new recall dialog on the shared editor, fills it with UpdateData
    // before exec, and blocks in exec until it closes.
    connect(m_titleBar->m_presetRecallAction, &QAction::triggered, this, [this] {
        auto *dialog = new sound_effect_call_dialog(m_editor, this);
        dialog->setWindowTitle(tr("音效调用"));
        dialog->UpdateData();
        dialog->exec();
    });
    connect(m_titleBar->m_presetSaveAction, &QAction::triggered, this, [this] {
        // Same order for saving: the dialog is filled before its modal loop starts.
        auto *dialog = new sound_effect_save_dialog(m_editor, this);
        dialog->setWindowTitle(tr("音效保存"));
        dialog->UpdateData();
        dialog->exec();
    });
}
