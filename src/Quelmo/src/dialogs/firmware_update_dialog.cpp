/*
 * Runs a firmware transfer over a FirmwareMessageModel link created for each attempt, and offers a
 * factory reset through the DeviceEditor. startUpdate checks the suffix, readImage loads the whole
 * file, the main link is stopped, and queueTransfer queues two start frames, the data in 48-byte
 * chunks and a finish frame. The link's progress signal moves the bar and, when no frames are
 * left, calls completeUpdate; the time-out and failure signals go to failUpdate. While m_updating
 * is set, choosing a file, resetting, closing and Escape only show the busy box.
 */
#include "firmware_update_dialog.h"

#include "deviceEditor.h"
#include "dialogLog.h"
#include "filechooser.h"
#include "firmwareMessageModel.h"
#include "modalbox.h"
#include "regularFile.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// ChunkSize is the number of image bytes per data frame, SendIntervalMs is passed to
// FirmwareMessageModel, and MaxImageBytes is 16 MiB.
constexpr int ChunkSize = 48;
constexpr int SendIntervalMs = 20;
// Two start commands and the finish command around the data chunks.
constexpr int CommandFrames = 3;
constexpr qint64 MaxImageBytes = 16 * 1024 * 1024;

const char *const SettingsOrganization = "Verrin";
const char *const SettingsApplication = "VOSTA";
const char *const FilePathKey = "FirmwareFilePath";

// Every call opens the same settings store, which carries the last chosen file path from one
// dialog to the next.
QSettings firmwareSettings()
{
    return QSettings(QString::fromLatin1(SettingsOrganization), QString::fromLatin1(SettingsApplication));
}

void setPointSize(QWidget *widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

QPushButton *formButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumSize(70, 26);
    return button;
}

}

// The flag behind autoConnectFlag is written here and at the end of every transfer, so it must
// outlive the dialog. The line edit starts with the last saved path.
firmware_update_dialog::firmware_update_dialog(DeviceEditor *editor, bool *autoConnectFlag, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_autoConnectFlag(autoConnectFlag)
{
    buildForm();
    lineEdit->setText(firmwareSettings().value(QString::fromLatin1(FilePathKey)).toString());
    fileButton->setText(tr("文件浏览"));
    updateButton->setText(tr("更新"));
    factorySettingButton->setText(tr("是"));
    progressBar->setValue(0);
    *m_autoConnectFlag = true;

    // Shown by every action attempted while a transfer runs.
    m_busyBox.setWindowTitle(tr("提示"));
    m_busyBox.setText(tr("正在更新固件,请等待!"));
    m_busyBox.setIcon(QMessageBox::Question);
    m_busyBox.addButton(tr("确认"), QMessageBox::YesRole);

    connect(fileButton, &QPushButton::pressed, this, &firmware_update_dialog::chooseFile);
    connect(updateButton, &QPushButton::pressed, this, &firmware_update_dialog::startUpdate);
    connect(factorySettingButton, &QPushButton::pressed, this, &firmware_update_dialog::factoryReset);
}

void firmware_update_dialog::buildForm()
{
    setObjectName("firmware_update_dialog");
    // The dialog deletes itself once closed; closeEvent refuses the close while a transfer runs.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(500, 260);

    auto *grid = new QGridLayout(this);

    groupBox = new QGroupBox(this);
    groupBox->setObjectName("groupBox");
    setPointSize(groupBox, 12);
    groupBox->setMinimumHeight(100);
    groupBox->setMaximumHeight(150);
    groupBox->setTitle(tr("固件更新"));
    auto *updateRows = new QVBoxLayout(groupBox);
    auto *fileRow = new QHBoxLayout;
    lineEdit = new QLineEdit(groupBox);
    lineEdit->setObjectName("lineEdit");
    lineEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fileButton = formButton("fileButton", groupBox);
    fileRow->addWidget(lineEdit);
    fileRow->addWidget(fileButton);
    auto *progressRow = new QHBoxLayout;
    progressBar = new QProgressBar(groupBox);
    progressBar->setObjectName("progressBar");
    progressBar->setRange(0, 100);
    updateButton = formButton("updateButton", groupBox);
    progressRow->addWidget(progressBar);
    progressRow->addWidget(updateButton);
    updateRows->addLayout(fileRow);
    updateRows->addLayout(progressRow);
    grid->addWidget(groupBox, 0, 0);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName("groupBox_2");
    setPointSize(groupBox_2, 12);
    groupBox_2->setTitle(tr("恢复出厂设置"));
    auto *resetRow = new QHBoxLayout(groupBox_2);
    label = new QLabel(groupBox_2);
    label->setObjectName("label");
    setPointSize(label, 10);
    label->setText(tr("是否确定恢复出厂设置?"));
    factorySettingButton = formButton("factorySettingButton", groupBox_2);
    resetRow->addWidget(label);
    resetRow->addStretch();
    resetRow->addWidget(factorySettingButton);
    grid->addWidget(groupBox_2, 1, 0);
}

void firmware_update_dialog::chooseFile()
{
    if (m_updating) {
        ModalBox::exec(m_busyBox);
        return;
    }
    // Opens where the last firmware file was chosen.
    const QString last = firmwareSettings().value(QString::fromLatin1(FilePathKey)).toString();
    // Starts in the folder of the last saved path, or passes an empty string when no path is
    // saved.
    const QString start = FileChooser::existingFolder(last.isEmpty() ? QString() : QFileInfo(last).absolutePath());
    QFileDialog dialog(this, tr("选择文件"), start, QStringLiteral("(*.contr *.dsp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // value(0) gives an empty string when nothing is selected, and an empty choice leaves the
    // saved path unchanged.
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return;
    lineEdit->setText(path);
    firmwareSettings().setValue(QString::fromLatin1(FilePathKey), path);
}

void firmware_update_dialog::startUpdate()
{
    if (m_updating) {
        ModalBox::exec(m_busyBox);
        return;
    }
    const QString path = lineEdit->text();
    if (path.isEmpty())
        return;
    // The box can be typed into: only the two firmware families go out, and
    // anything else (a preset, a text) is refused before the link is touched.
    const QString suffix = QFileInfo(path).suffix();
    // The case-insensitive suffix decides both whether the file is accepted and which channel
    // family queueTransfer uses, so FW.DSP counts as dsp.
    m_dspFile = suffix.compare(QLatin1String("dsp"), Qt::CaseInsensitive) == 0;
    if (!m_dspFile && suffix.compare(QLatin1String("contr"), Qt::CaseInsensitive) != 0) {
        showHint(tr("“%1”不是固件文件(.dsp 或 .contr),未进行更新!").arg(path));
        return;
    }
    if (!readImage(path))
        return;

    // Stopped before start() below, and it stays stopped even when start fails.
    m_editor->stopLink();
    // A link of its own for every attempt: whatever an ended attempt still
    // had on its way can never count for the next one.
    m_fwModel = new FirmwareMessageModel(SendIntervalMs, this);
    connect(m_fwModel, &FirmwareMessageModel::sig_TaskProgress, this, &firmware_update_dialog::sig_TaskProgress);
    connect(m_fwModel, &FirmwareMessageModel::sig_UsbConnect, this, &firmware_update_dialog::slot_UsbConnect);
    connect(m_fwModel, &FirmwareMessageModel::sig_UsbDisconnect, this, &firmware_update_dialog::slot_UsbDisconnect);
    // Both failure signals go through failUpdate, which does nothing once m_updating is false, so
    // a later or repeated failure signal has no effect.
    connect(m_fwModel, &FirmwareMessageModel::sig_SendTimeout, this,
            [this] { failUpdate(tr("更新超时请重试!")); });
    connect(m_fwModel, &FirmwareMessageModel::sig_TransferFailed, this, [this] {
        // m_deviceGone is set by slot_UsbDisconnect and cleared by slot_UsbConnect; it picks the
        // device-gone text over the general one.
        failUpdate(m_deviceGone ? tr("设备已断开,固件更新失败!") : tr("固件更新失败,请重试!"));
    });
    m_deviceGone = false;
    // If the link cannot start, the model is deleted at once, and m_updating and the flag keep
    // their values.
    if (!m_fwModel->start()) {
        delete m_fwModel;
        m_fwModel = nullptr;
        showHint(tr("设备连接失败!"));
        return;
    }

    *m_autoConnectFlag = false;
    // Set only after a successful start. From here every attempt ends in completeUpdate or
    // failUpdate, and both clear it.
    m_updating = true;
    progressBar->setValue(0);
    qCDebug(lcDialogs) << "连接成功";
    // A frame that cannot be queued ends the attempt at once through failUpdate.
    if (!queueTransfer())
        failUpdate(tr("固件更新失败,请重试!"));
}

bool firmware_update_dialog::readImage(const QString &path)
{
    QFile file;
    // Only Ok goes on, with the file open; each other outcome shows its own hint.
    switch (RegularFile::open(file, path)) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::NotRegular:
        showHint(tr("“%1”不是普通文件,未进行更新!").arg(path));
        return false;
    case RegularFile::Status::Unreadable:
        qCWarning(lcDialogs) << "Failed to open file";
        showHint(tr("文件打开失败,请检查路径是否正确？"));
        return false;
    }
    m_fileSize = file.size();
    qCDebug(lcDialogs) << "File size is:" << m_fileSize << "bytes";
    if (m_fileSize <= 0) {
        showHint(tr("固件文件为空,未进行更新!"));
        return false;
    }
    // Judged by its size before a byte is read: the start commands carry no
    // size, so the bound is what a device program can be.
    if (m_fileSize > MaxImageBytes) {
        showHint(tr("固件文件大于 16 MB,不是固件,未进行更新!"));
        return false;
    }
    m_image = file.readAll();
    // A short read fails just as a device error does, and m_image is cleared so no partial image
    // stays behind.
    if (file.error() != QFileDevice::NoError || m_image.size() != m_fileSize) {
        qCWarning(lcDialogs) << "Failed to read file:" << file.errorString();
        m_image.clear();
        showHint(tr("固件文件读取失败,未进行更新!"));
        return false;
    }
    return true;
}

bool firmware_update_dialog::queueTransfer()
{
    const ChannelId start1 = m_dspFile ? DspUpgradeStart1 : CtrlUpgradeStart1;
    const ChannelId start2 = m_dspFile ? DspUpgradeStart2 : CtrlUpgradeStart2;
    const ChannelId data = m_dspFile ? DspUpgradeData : CtrlUpgradeData;
    const ChannelId finish = m_dspFile ? DspUpgradeFinish : CtrlUpgradeFinish;
    const int size = m_image.size();
    // Counts every frame: a 100-byte image needs ceil(100 / 48) = 3 data frames, plus the 3
    // command frames, which gives 6.
    m_frameTotal = CommandFrames + (size + ChunkSize - 1) / ChunkSize;

    // Answers are taken in this thread, so none can be counted before the
    // whole transfer is queued.
    if (!m_fwModel->WriteSystemBlock(start1, nullptr, 0) || !m_fwModel->WriteSystemBlock(start2, nullptr, 0))
        return false;
    const auto *bytes = reinterpret_cast<const uint8_t *>(m_image.constData());
    // The last chunk is shorter when the size is not a multiple of 48, so 100 bytes go out as 48,
    // 48 and 4.
    for (int at = 0; at < size; at += ChunkSize) {
        if (!m_fwModel->WriteSystemBlock(data, bytes + at, uint16_t(qMin(ChunkSize, size - at))))
            return false;
    }
    return m_fwModel->WriteSystemBlock(finish, nullptr, 0);
}

void firmware_update_dialog::sig_TaskProgress(int val)
{
    if (!m_updating)
        return;
    // val is the number of frames still queued. With 6 frames in all, val = 3 gives (6 - 3) * 100
    // / 6 = 50. A result outside 0 to 100 is not shown.
    const int percent = (m_frameTotal - val) * 100 / m_frameTotal;
    if (percent >= 0 && percent <= 100)
        progressBar->setValue(percent);
    // The outcome is judged only when nothing is left queued.
    if (val == 0)
        completeUpdate();
}

void firmware_update_dialog::completeUpdate()
{
    // Done only when every frame was acknowledged once; a link that stopped
    // has emptied its queue without the answers.
    if (!m_fwModel->m_running || m_fwModel->acknowledgedFrames() != m_frameTotal) {
        failUpdate(tr("固件更新失败,请重试!"));
        return;
    }
    // The link is ended and the flag restored before the hint, because the hint is modal.
    endTransfer();
    m_updating = false;
    *m_autoConnectFlag = true;
    showHint(tr("固件更新完毕!"));
}

void firmware_update_dialog::failUpdate(const QString &text)
{
    // Returns at once when no transfer runs, so a failure signal after the end changes nothing.
    if (!m_updating)
        return;
    endTransfer();
    m_updating = false;
    *m_autoConnectFlag = true;
    qCWarning(lcDialogs) << "firmware update failed:" << text;
    showHint(text);
}

void firmware_update_dialog::endTransfer()
{
    // Disconnecting first means no queued signal from this link reaches the dialog after stop.
    // deleteLater defers the deletion because this can run inside one of the link's own signals.
    m_fwModel->disconnect(this);
    m_fwModel->stop();
    m_fwModel->deleteLater();
    m_fwModel = nullptr;
    m_image.clear();
}

void firmware_update_dialog::slot_UsbConnect()
{
    qCDebug(lcDialogs) << " firmware_UsbConnect";
    m_deviceGone = false;
}

// The firmware link decides what a loss means: a device gone between two
// frames is waited for within the link's bounds and the transfer goes on;
// one gone with a frame on its way ends it (sig_TransferFailed), and one
// that stays away ends it with the time-out.
void firmware_update_dialog::slot_UsbDisconnect()
{
    qCDebug(lcDialogs) << " firmware_UsbDisconnect";
    m_deviceGone = true;
}

void firmware_update_dialog::factoryReset()
{
    if (m_updating) {
        ModalBox::exec(m_busyBox);
        return;
    }
    // Escape maps to the no button, so dismissing the question counts as no.
    QMessageBox question(QMessageBox::Question, tr("提示"), tr("是否恢复出厂设置?"), QMessageBox::NoButton);
    QAbstractButton *yes = question.addButton(tr("是"), QMessageBox::YesRole);
    QAbstractButton *no = question.addButton(tr("否"), QMessageBox::NoRole);
    question.setEscapeButton(no);
    ModalBox::exec(question);
    if (question.clickedButton() != yes)
        return;
    // Errors, not questions: a warning with OK.
    if (!m_editor->linkRunning()) {
        ModalBox::warning(tr("警告"), tr("设备未连接,无法恢复出厂设置!"));
        return;
    }
    // A false return from factoryReset gets its own warning, separate from the not-connected case
    // above.
    if (!m_editor->factoryReset())
        ModalBox::warning(tr("警告"), tr("未设置恢复出厂设置所需的校验字节(FactoryResetKey),无法恢复出厂设置!"));
}

void firmware_update_dialog::showHint(const QString &text)
{
    // Every hint is a modal box with a single confirm button.
    QMessageBox box(QMessageBox::Question, tr("提示"), text, QMessageBox::NoButton);
    box.addButton(tr("确认"), QMessageBox::YesRole);
    ModalBox::exec(box);
}

void firmware_update_dialog::closeEvent(QCloseEvent *event)
{
    if (m_updating) {
        ModalBox::exec(m_busyBox);
        // Refusing the close here keeps WA_DeleteOnClose from deleting the dialog during a
        // transfer.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape ends a dialog without a close event; it must not end a transfer.
void firmware_update_dialog::reject()
{
    if (m_updating) {
        ModalBox::exec(m_busyBox);
        return;
    }
    QDialog::reject();
}
