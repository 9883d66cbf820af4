/*
 * Saves settings either to a device preset group or to a preset file. The group buttons work
 * through PresetGroupButtons: a press or write stores the group, read recalls it, delete clears
 * its name. A .dspSingle file is built at once from the live output records. A .dspAll file needs
 * the device: StartAllGroupExport stores the live outputs as the first set and asks the editor to
 * read every group. TryFinishAllGroupExport then collects the answers channel by channel until
 * there are 1 + PresetGroups sets, and FlushPendingAllGroupsToFile writes them. endAllGroupExport
 * abandons a collection from any point. m_exporting guards every step, and the group and save
 * buttons stay disabled while collecting.
 */
#include "sound_effect_save_dialog.h"

#include "CustomToolButton.h"
#include "UserGroupNameDialog.h"
#include "deviceEditor.h"
#include "dialogLog.h"
#include "filechooser.h"
#include "modalbox.h"
#include "presetDocument.h"
#include "presetFormat.h"
#include "presetGroupButtons.h"

#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

using PresetDocument::Kind;

namespace {

// The live outputs plus one set per group; with six groups, seven sets complete an export.
constexpr int kAllGroupSets = 1 + Records::PresetGroups;

}

sound_effect_save_dialog::sound_effect_save_dialog(DeviceEditor *editor, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_nameDialog(std::make_unique<UserGroupNameDialog>())
{
    setObjectName("sound_effect_save_dialog");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(500, 260);
    setWindowTitle(QStringLiteral("音效保存"));

    auto *grid = new QGridLayout(this);
    groupBox = new QGroupBox(this);
    groupBox->setObjectName("groupBox");
    groupBox->setFont(PresetGroupButtons::groupBoxFont(this));
    groupBox->setTitle(tr("保存到设备"));
    grid->addWidget(groupBox, 0, 0);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName("groupBox_2");
    groupBox_2->setFont(PresetGroupButtons::groupBoxFont(this));
    groupBox_2->setTitle(tr("保存到电脑"));
    auto *fileRow = new QHBoxLayout(groupBox_2);
    AllcheckBox = new QCheckBox(tr("多组音效文件"), groupBox_2);
    AllcheckBox->setObjectName("AllcheckBox");
    singleCheckBox = new QCheckBox(tr("单组音效文件"), groupBox_2);
    singleCheckBox->setObjectName("singleCheckBox");
    // Auto-exclusive boxes under one parent act as a radio pair, with single checked by default.
    AllcheckBox->setAutoExclusive(true);
    singleCheckBox->setAutoExclusive(true);
    singleCheckBox->setChecked(true);
    pushButton_12 = new QPushButton(tr("保存"), groupBox_2);
    pushButton_12->setObjectName("pushButton_12");
    pushButton_12->setMinimumSize(70, 26);
    fileRow->addWidget(AllcheckBox);
    fileRow->addSpacing(16);
    fileRow->addWidget(singleCheckBox);
    fileRow->addStretch();
    fileRow->addWidget(pushButton_12);
    grid->addWidget(groupBox_2, 1, 0);

    m_groups = new PresetGroupButtons(editor, m_nameDialog.get(), groupBox);
    m_groupButtons = m_groups->buttons();
    for (CustomToolButton *button : qAsConst(m_groupButtons)) {
        // Write is forwarded to pressed, so a plain press stores the group.
        connect(button, &CustomToolButton::sig_writeClicked, button, &CustomToolButton::pressed);
        connect(button, &CustomToolButton::pressed, this, [this, button] { WriteGroup(button); });
        connect(button, &CustomToolButton::sig_readClicked, this, [this, button] { RecallGroup(button); });
        connect(button, &CustomToolButton::sig_deleteClicked, this, [this, button] { ClearGroupName(button); });
    }
    connect(pushButton_12, &QPushButton::pressed, this, &sound_effect_save_dialog::SaveToComputer);

    // The receive path runs in this thread: each record is converted while
    // the model's scratch record still holds it.
    connect(m_editor, &DeviceEditor::groupOutputReceived, this,
            &sound_effect_save_dialog::TryFinishAllGroupExport);
    // A batch that fails is told by the window, with how far it got.
    connect(m_editor, &DeviceEditor::sig_BatchEnded, this, [this](bool done) {
        // An unfinished batch abandons the export without a message, since the window reports it.
        if (!done)
            endAllGroupExport(QString());
        // A failed batch has told why in its own message.
        else if (m_answerOutOfOrder)
            ModalBox::warning(tr("警告"), tr("多组音效文件未保存：%1").arg(tr("设备的应答与请求不符。")));
        m_answerOutOfOrder = false;
    });
}

sound_effect_save_dialog::~sound_effect_save_dialog()
{
    // Leaves the editor's export mode if the dialog goes mid-export, without a message.
    endAllGroupExport(QString());
}

void sound_effect_save_dialog::UpdateData()
{
    m_groups->UpdateData();
}

void sound_effect_save_dialog::WriteGroup(CustomToolButton *button)
{
    m_groups->WriteGroup(button);
}

void sound_effect_save_dialog::RecallGroup(CustomToolButton *button)
{
    m_groups->RecallGroup(button);
}

void sound_effect_save_dialog::ClearGroupName(CustomToolButton *button)
{
    m_groups->ClearGroupName(button);
}

void sound_effect_save_dialog::done(int result)
{
    // Closing mid-export warns that the file was not saved; with no export running, nothing
    // happens.
    endAllGroupExport(tr("保存窗口已关闭。"));
    QDialog::done(result);
}

void sound_effect_save_dialog::SaveToComputer()
{
    // The multi-group box is the only other choice, so an unchecked single box means All.
    const Kind kind = singleCheckBox->isChecked() ? Kind::Single : Kind::All;
    // Only the multi-group file needs the link; a single file uses the records already held.
    if (kind == Kind::All && !PresetGroupButtons::requireDevice(m_editor))
        return;
    const QString suffix = PresetDocument::suffix(kind);
    QString path = FileChooser::saveFileName(this, tr("选择文件"), FileChooser::presetFolder(),
                                             QStringLiteral("*.") + suffix, suffix);
    if (path.isEmpty())
        return;
    FileChooser::rememberPresetFolder(path);
    // Imports go by the suffix: a file saved without it could not be opened again.
    if (!path.endsWith(QLatin1Char('.') + suffix)) {
        path += QLatin1Char('.') + suffix;
        // The name with the suffix added was not checked by the chooser, so replacing that file is
        // confirmed here.
        if (QFileInfo::exists(path)) {
            QMessageBox box(QMessageBox::Question, tr("提示"),
                            tr("文件“%1”已存在，是否替换？").arg(QFileInfo(path).fileName()), QMessageBox::NoButton);
            QAbstractButton *yes = box.addButton(tr("确认"), QMessageBox::YesRole);
            box.setEscapeButton(box.addButton(tr("取消"), QMessageBox::NoRole));
            ModalBox::exec(box);
            if (box.clickedButton() != yes)
                return;
        }
    }
    if (kind == Kind::Single)
        ExportSingleToFile(path);
    else
        StartAllGroupExport(path);
}

QJsonArray sound_effect_save_dialog::LiveOutputsToJsonArray() const
{
    QJsonArray outputs;
    for (int channel = 0; channel < Records::OutputChannels; ++channel)
        outputs.append(OutputToJson(m_editor->outputRecord(channel)));
    return outputs;
}

void sound_effect_save_dialog::ExportSingleToFile(const QString &path)
{
    // A file is read back as the device's settings: none it could not read.
    const QStringList unread = m_editor->unreadOutputs();
    // Any output the device could not be read for stops the whole save.
    if (!unread.isEmpty()) {
        ModalBox::warning(tr("警告"), tr("单组音效文件未保存：%1 的设置未能从设备读取。请重新连接设备后再保存。")
                                          .arg(unread.join(QStringLiteral(", "))));
        return;
    }
    const QJsonObject root =
        PresetDocument::build(Kind::Single, m_editor->deviceVersion(), &m_editor->system(), LiveOutputsToJsonArray());
    // A failed write is reported inside JsonStringWriteFile.
    JsonStringWriteFile(PresetDocument::text(root), path);
}

void sound_effect_save_dialog::StartAllGroupExport(const QString &path)
{
    // A second start while collecting is ignored, so two exports never share the buffers.
    if (m_exporting || !PresetGroupButtons::requireDevice(m_editor))
        return;
    m_exportPath = path;
    m_exporting = true;
    m_exportGroups = QJsonArray();
    m_exportGroup = QJsonArray();
    m_exportGroups.append(LiveOutputsToJsonArray());
    // Controls are disabled before the reads start, so no group write or second save can
    // interleave with them.
    setCollecting(true);
    // The link went between the check and the reads: nothing will answer.
    if (!m_editor->startGroupExport())
        endAllGroupExport(tr("设备连接已断开。"));
}

void sound_effect_save_dialog::TryFinishAllGroupExport(unsigned char channelId, const output *outputData)
{
    if (!m_exporting || !outputData)
        return;
    // One read is answered at a time, in the order asked: any other answer
    // would put a record under the wrong channel or group.
    if (channelId != m_exportGroup.size()) {
        // While the batch still runs, the mismatch is held and told when the batch ends; with no
        // batch running, it is told now.
        if (!m_editor->batchRunning()) {
            endAllGroupExport(tr("设备的应答与请求不符。"));
            return;
        }
        // Told when the reads end: a record left unreadable is told by the batch.
        endAllGroupExport(QString());
        m_answerOutOfOrder = true;
        return;
    }
    // Each answer lands at the index equal to its channel: after channels 0 and 1, the next
    // expected is 2.
    m_exportGroup.append(OutputToJson(outputData));
    // The last channel closes the group; the group joins the sets, and collection restarts at
    // channel 0.
    if (channelId == Records::OutputChannels - 1) {
        m_exportGroups.append(m_exportGroup);
        m_exportGroup = QJsonArray();
        qCDebug(lcDialogs) << "保存整机的数据为<<<<" << m_exportGroups.size() << "=====通道ID===" << channelId;
    }
    // Can only become true right after a group closes.
    if (m_exportGroups.size() == kAllGroupSets)
        FlushPendingAllGroupsToFile();
}

void sound_effect_save_dialog::FlushPendingAllGroupsToFile()
{
    const QJsonObject root =
        PresetDocument::build(Kind::All, m_editor->deviceVersion(), &m_editor->system(), m_exportGroups);
    // State is cleared before writing, so answers that arrive while a write warning is open fail
    // the m_exporting check.
    const QString path = m_exportPath;
    m_exportPath.clear();
    m_exportGroups = QJsonArray();
    m_exportGroup = QJsonArray();
    m_exporting = false;
    m_editor->endGroupExport();
    setCollecting(false);
    JsonStringWriteFile(PresetDocument::text(root), path);
    qCDebug(lcDialogs) << "all数据写入完成";
}

void sound_effect_save_dialog::endAllGroupExport(const QString &reason)
{
    // Does nothing when no export runs, so every exit path can call it.
    if (!m_exporting)
        return;
    m_editor->endGroupExport();
    m_exportPath.clear();
    m_exportGroups = QJsonArray();
    m_exportGroup = QJsonArray();
    m_exporting = false;
    setCollecting(false);
    // An empty reason ends the export silently, for cases that are told elsewhere.
    if (!reason.isEmpty())
        ModalBox::warning(tr("警告"), tr("多组音效文件未保存：%1").arg(reason));
}

void sound_effect_save_dialog::setCollecting(bool collecting)
{
    m_groups->setButtonsEnabled(!collecting);
    pushButton_12->setEnabled(!collecting);
}

bool sound_effect_save_dialog::JsonStringWriteFile(const QByteArray &json, const QString &path)
{
    QString error;
    if (!PresetDocument::writeFile(path, json, &error)) {
        qCWarning(lcDialogs) << "无法打开文件：" << error;
        ModalBox::warning(tr("警告"), tr("无法保存文件“%1”：%2\n原有文件未被改动。").arg(path, error));
        return false;
    }
    qCDebug(lcDialogs) << "JSON数据已成功写入文件：" << path;
    return true;
}
