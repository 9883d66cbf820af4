/*
 * Maps six check boxes to bits of the editor's Sourbit byte, shows them from the editor, and
 * writes each click back as a whole new mask. Settings updates re-run showBits through
 * followSettings. User changes arrive through clicked rather than toggled, so setting check states
 * in showBits never writes.
 */
#include "custom_audio_source_dialog.h"

#include "formDialog.h"
#include "deviceEditor.h"

custom_audio_source_dialog::custom_audio_source_dialog(QFont &textFont, DeviceEditor *editor,
                                                       QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_textFont(textFont)
{
    m_ui.setupUi(this);
    fixDialogToForm(this);
    setWindowTitle(QStringLiteral("自定义音源"));

    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setFont(m_textFont);
    // Coaxial (bit 4) is not offered; bit 7 is never touched.
    m_ui.checkBox_5->hide();
    m_offered = {{m_ui.checkBox_1, 0}, {m_ui.checkBox_2, 1}, {m_ui.checkBox_3, 2},
                 {m_ui.checkBox_4, 3}, {m_ui.checkBox_6, 5}, {m_ui.checkBox_7, 6}};
    // Each lambda captures its own bit by value.
    for (const auto &entry : qAsConst(m_offered))
        connect(entry.first, &QCheckBox::clicked, this, [this, bit = entry.second](bool checked) { storeBit(bit, checked); });
    showBits();
    m_editor->followSettings(DeviceEditor::Settings::SourcesAndLock, this, [this] { showBits(); });
}

void custom_audio_source_dialog::showBits()
{
    const bool unknown = m_editor->isUnknown(DeviceEditor::Settings::SourcesAndLock);
    for (const auto &entry : qAsConst(m_offered)) {
        QCheckBox *box = entry.first;
        box->setEnabled(!unknown);
        box->setTristate(unknown);
        if (unknown)
            box->setCheckState(Qt::PartiallyChecked);
        else
            box->setChecked(m_editor->system().Sourbit & (1u << entry.second));
    }
}

void custom_audio_source_dialog::storeBit(int bit, bool checked)
{
    const unsigned bits = m_editor->system().Sourbit;
    // Rebuilds the mask from the editor's current byte, so the other bits, 4 and 7 included, keep
    // their values; for example 0x05 with bit 1 checked becomes 0x07.
    m_editor->setCustomSources(int(checked ? bits | (1u << bit) : bits & ~(1u << bit)));
}
