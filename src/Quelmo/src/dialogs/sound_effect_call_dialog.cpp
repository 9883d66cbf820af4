/*
 * Lets the user recall, store or clear the device's preset groups through the shared
 * PresetGroupButtons, and import preset files from disk. Pressing a button, or choosing read,
 * recalls its group; write stores the live settings under it; delete clears its name. An import
 * picks a path and dispatches on its suffix. It reads the file into a Content pre-filled with the
 * live outputs and system settings, then hands the parsed records to the DeviceEditor. A .dspAll
 * import then refreshes the group buttons from what the file brought.
 */
#include "sound_effect_call_dialog.h"

#include "CustomToolButton.h"
#include "UserGroupNameDialog.h"
#include "deviceEditor.h"
#include "dialogLog.h"
#include "filechooser.h"
#include "modalbox.h"
#include "presetGroupButtons.h"

#include <QDebug>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using PresetDocument::Content;
using PresetDocument::Kind;
using PresetDocument::Status;

namespace {

// The reader's own warnings are shown as written in every language.
void warnUntranslated(const char *text)
{
    ModalBox::warning(QStringLiteral("Prompt"), QString::fromLatin1(text));
}

}

sound_effect_call_dialog::sound_effect_call_dialog(DeviceEditor *editor, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_nameDialog(std::make_unique<UserGroupNameDialog>())
{
    setObjectName("sound_effect_call_dialog");
    // The dialog frees itself on close, and the unique_ptr member then deletes the unparented name
    // dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(500, 260);
    setWindowTitle(QStringLiteral("音效调用"));

    auto *layout = new QVBoxLayout(this);
    groupBox = new QGroupBox(this);
    groupBox->setObjectName("groupBox");
    groupBox->setFont(PresetGroupButtons::groupBoxFont(this));
    groupBox->setTitle(tr("设备导出"));
    layout->addWidget(groupBox);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName("groupBox_2");
    groupBox_2->setFont(PresetGroupButtons::groupBoxFont(this));
    groupBox_2->setTitle(tr("电脑导入"));
    pushButton_12 = new QPushButton(tr("导入"), groupBox_2);
    pushButton_12->setObjectName("pushButton_12");
    // Placed by geometry, since groupBox_2 has no layout.
    pushButton_12->setGeometry(380, 80, 75, 26);
    pushButton_12->setMinimumSize(70, 26);
    layout->addWidget(groupBox_2);

    connect(pushButton_12, &QPushButton::pressed, this, &sound_effect_call_dialog::ImportFromComputer);

    // The helper creates the buttons in groupBox; the dialog keeps a copy of their list to connect
    // each one.
    m_groups = new PresetGroupButtons(editor, m_nameDialog.get(), groupBox);
    m_groupButtons = m_groups->buttons();
    for (CustomToolButton *button : qAsConst(m_groupButtons)) {
        connect(button, &CustomToolButton::pressed, this, [this, button] { RecallGroup(button); });
        // Read is forwarded to pressed, so both reach RecallGroup through one connection.
        connect(button, &CustomToolButton::sig_readClicked, button, &CustomToolButton::pressed);
        connect(button, &CustomToolButton::sig_writeClicked, this, [this, button] { WriteGroup(button); });
        connect(button, &CustomToolButton::sig_deleteClicked, this, [this, button] { ClearGroupName(button); });
    }
}

sound_effect_call_dialog::~sound_effect_call_dialog() = default;

void sound_effect_call_dialog::UpdateData()
{
    m_groups->UpdateData();
    for (const CustomToolButton *button : qAsConst(m_groupButtons))
        qCDebug(lcDialogs) << "str:" << button->text();
}

void sound_effect_call_dialog::RecallGroup(CustomToolButton *button)
{
    m_groups->RecallGroup(button);
}

void sound_effect_call_dialog::WriteGroup(CustomToolButton *button)
{
    m_groups->WriteGroup(button);
}

void sound_effect_call_dialog::ClearGroupName(CustomToolButton *button)
{
    m_groups->ClearGroupName(button);
}

void sound_effect_call_dialog::ImportFromComputer()
{
    const QString path = FileChooser::openFileName(this, tr("选择文件"), FileChooser::presetFolder(),
                                                   tr("DSP 文件 (*.dspSingle *.dspAll)"));
    if (path.isEmpty())
        return;
    // The folder is remembered even if the import then fails.
    FileChooser::rememberPresetFolder(path);
    const QString suffix = QFileInfo(path).suffix();
    // QString comparison is case-sensitive, so a suffix written in other case falls through to the
    // warning.
    if (suffix == PresetDocument::suffix(Kind::Single))
        importDspSingleFromFile(path);
    else if (suffix == PresetDocument::suffix(Kind::All))
        importDspAllFromFile(path);
    else
        ModalBox::warning(tr("提示"),
                          tr("无法识别文件“%1”的类型。\n请选择 .dspSingle 或 .dspAll 音效文件。")
                              .arg(QFileInfo(path).fileName()));
}

Content sound_effect_call_dialog::liveContent() const
{
    Content content;
    for (int channel = 0; channel < Records::OutputChannels; ++channel) {
        const output *record = m_editor->outputRecord(channel);
        // A channel with no record contributes a default output, so live always holds
        // OutputChannels entries.
        content.live.append(record ? *record : output {});
    }
    content.system = m_editor->system();
    return content;
}

bool sound_effect_call_dialog::readDocument(const QString &path, Kind kind, Content *content)
{
    QByteArray text;
    // Size and file type stop the import here; an unreadable file goes on as empty text, which the
    // parser reports as Empty.
    switch (PresetDocument::readFile(path, &text)) {
    case PresetDocument::FileStatus::TooLarge:
        ModalBox::warning(tr("提示"), tr("文件大于 16 MB，不是音效文件，未导入。"));
        return false;
    case PresetDocument::FileStatus::NotRegular:
        ModalBox::warning(tr("提示"), tr("“%1”不是普通文件，未导入。").arg(path));
        return false;
    case PresetDocument::FileStatus::Unreadable:
        qCDebug(lcDialogs) << "无法打开文件：" << path;
        text.clear();
        break;
    case PresetDocument::FileStatus::Ok:
        qCDebug(lcDialogs) << "从文件读取JSON数据已完成：" << path;
        break;
    }
    switch (PresetDocument::read(text, kind, *content)) {
    case Status::Ok:
        return true;
    case Status::Empty:
        warnUntranslated("Unable to read file or file is empty");
        return false;
    case Status::ParsingFailed:
        warnUntranslated("Parsing failed");
        return false;
    case Status::ModelMismatch:
        warnUntranslated("Model mismatch");
        return false;
    }
    // Reached only for a status outside the listed cases.
    return false;
}

void sound_effect_call_dialog::importDspSingleFromFile(const QString &path)
{
    Content content = liveContent();
    if (!readDocument(path, Kind::Single, &content))
        return;
    // Only the outputs are applied from a single-group file.
    m_editor->importSingle(content.live);
}

void sound_effect_call_dialog::importDspAllFromFile(const QString &path)
{
    // Checked before parsing, so no file is read while there is no device to send it to.
    if (!PresetGroupButtons::requireDevice(m_editor))
        return;
    Content content = liveContent();
    if (!readDocument(path, Kind::All, &content))
        return;
    // The link may have gone while a warning was open.
    if (!PresetGroupButtons::requireDevice(m_editor))
        return;
    m_editor->importAll(content.system, content.live, content.groups);
    // The buttons show the names and the current group the file brought.
    m_groups->UpdateData();
}
