/*
 * Fills a CustomComboBox with six start-up sources, shows the editor's Bootsource, and writes the
 * user's choice back as the power-on source. Sources-and-lock updates re-run showSource through
 * followSettings, and showSource blocks the combo's signals, so a refresh does not write.
 */
#include "default_audio_source_dialog.h"

#include "formDialog.h"
#include "deviceEditor.h"

default_audio_source_dialog::default_audio_source_dialog(QFont &textFont, DeviceEditor *editor,
                                                         QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_textFont(textFont)
{
    m_ui.setupUi(this);
    fixDialogToForm(this);
    setWindowTitle(QStringLiteral("开机默认音源"));

    // The order of adding sets the original indices: high level is 0, low level 1, optical 2,
    // player 3, OTG PLAY 4 and off 5.
    CustomComboBox *combo = m_ui.comboBox;
    combo->setFont(m_textFont);
    combo->addItem(tr("高电平"));
    combo->addItem(tr("低电平"));
    combo->addItem(tr("光纤"));
    combo->addItem(tr("播放器"));
    combo->addItem(tr("OTG PLAY"));
    combo->addItem(tr("关闭"));
    showSource();
    connect(combo, &CustomComboBox::currentIndexChanged, this,
            &default_audio_source_dialog::onComboBoxCurrentIndexChanged);
    m_editor->followSettings(DeviceEditor::Settings::SourcesAndLock, this, [this] { showSource(); });
}

void default_audio_source_dialog::showSource()
{
    CustomComboBox *combo = m_ui.comboBox;
    const QSignalBlocker blocker(combo);
    const bool unknown = m_editor->isUnknown(DeviceEditor::Settings::SourcesAndLock);
    combo->setEnabled(!unknown);
    if (unknown) {
        combo->setCurrentIndex(-1);
        return;
    }
    // A code without an item leaves the first one shown.
    combo->setCurrentOriginalIndex(0);
    combo->setCurrentOriginalIndex(m_editor->system().Bootsource);
}

void default_audio_source_dialog::onComboBoxCurrentIndexChanged(int index)
{
    // Passes the index the combo reports straight to the editor as the power-on source code.
    m_editor->setPowerOnSource(index);
}
