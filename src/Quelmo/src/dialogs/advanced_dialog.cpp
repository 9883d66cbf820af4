/*
 * Fills the noise-gate combo with an off item and levels 1 to 7, shows the level the editor holds,
 * and writes the user's choices back through the editor. Later main-controls updates re-run
 * showLevel through followSettings, and showLevel blocks the combo's signals, so a refresh never
 * writes a value back.
 */
#include "advanced_dialog.h"

#include "deviceEditor.h"

advanced_dialog::advanced_dialog(QFont &titleFont, QFont &textFont, DeviceEditor *editor, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_titleFont(titleFont)
    , m_textFont(textFont)
{
    m_ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Keeps the focus frame off the combo when the dialog opens.
    setFocus();
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size());
    setWindowTitle(tr("高级"));

    QComboBox *combo = m_ui.comboBox_2;
    combo->setFont(m_textFont);
    combo->addItem(tr("关闭"));
    // Item index equals level: item 0 is off and items 1..7 are levels 1..7, eight items in all.
    for (int level = 1; level <= 7; ++level)
        combo->addItem(tr("等级%1").arg(level));

    showLevel();
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &advanced_dialog::storeLevel);
    m_editor->followSettings(DeviceEditor::Settings::MainControls, this, [this] { showLevel(); });
}

void advanced_dialog::showLevel()
{
    QComboBox *combo = m_ui.comboBox_2;
    const QSignalBlocker blocker(combo);
    const bool unknown = m_editor->isUnknown(DeviceEditor::Settings::MainControls);
    combo->setEnabled(!unknown);
    // A level above 7 leaves no item current.
    combo->setCurrentIndex(unknown ? -1 : m_editor->system().noisegateT);
}

void advanced_dialog::storeLevel(int index)
{
    // Index -1 means no item is current; it is not a level and is not written.
    if (index >= 0)
        m_editor->setNoiseGate(index);
}
