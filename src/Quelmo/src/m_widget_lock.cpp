// The settings lock (code held by the device in Pawss) and the language menu.

#include "m_widget.h"
#include "m_widget_form.h"

#include "encryption_dialog.h"
#include "jointTuning.h"
#include "masklayer.h"
#include "masterUnlockCode.h"
#include "deviceEditor.h"
#include "modalbox.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

void m_widget::setLockedView(bool locked)
{
    ui.LockButton->setText(locked ? tr("解密") : tr("加密"));
    // The code dialog is titled for what the button does now.
    if (m_encryptionDialog)
        m_encryptionDialog->setWindowTitle(ui.LockButton->text());
    ui.FileButton->setVisible(!locked);
    ui.MixerButton->setVisible(!locked);
    ui.ResetButton->setVisible(!locked);
    // Its copy changes many channels at once, and its mirroring would carry
    // one edit to others: off while locked.
    ui.jointButton->setVisible(!locked);
    if (locked && m_jointTuning)
        m_jointTuning->switchOff();
    // Nothing behind the mask may take keys or shortcuts; the title bar stays usable.
    const QList<QWidget *> body = ui.bodyWidget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : body) {
        if (child != m_maskLayer)
            child->setEnabled(!locked);
    }
    const QList<QAction *> windowActions = actions();
    for (QAction *action : windowActions) {
        if (action->property("index").isValid())
            action->setEnabled(!locked);
    }
    // A disabled box that held the focus passes it on, possibly to the
    // title bar's main-volume box.
    setFocus();
    if (!m_maskLayer)
        return;
    if (locked) {
        m_maskLayer->refitToParent();
        m_maskLayer->show();
    } else {
        m_maskLayer->hide();
    }
}

void m_widget::storeLockCode(uint32_t code)
{
    m_editor->setLockCode(code);
}

void m_widget::slot_Encryption(QString code)
{
    if (m_locked) {
        // Unlocking clears the device's code; without the device the next
        // connect would lock the window again.
        if (!m_deviceRecognised) {
            ModalBox::information(tr("提示"), tr("设备未连接，无法解密！"));
            return;
        }
        // While the device's code could not be read, or has not been read
        // yet by a window that took over a locked one, the record holds no
        // code to compare with: only the master code opens.
        const bool codeKnown = !m_lockCodeAwaited && !m_editor->isUnknown(DeviceEditor::Settings::SourcesAndLock);
        const bool accepted = (codeKnown && MasterUnlockCode::isValidCode(code)
                               && code.toUInt() == m_editor->system().Pawss)
            || MasterUnlockCode::matches(code);
        if (!accepted) {
            ModalBox::information(tr("提示"), tr("密码错误！"));
            return;
        }
        setLockedView(false);
        if (codeKnown)
            storeLockCode(0);
        m_locked = false;
        return;
    }

    // A lock the device does not hold would keep the window locked for nothing.
    if (!m_deviceRecognised) {
        ModalBox::information(tr("提示"), tr("设备未连接，无法加密！"));
        return;
    }
    // The device would never get the code, and the window would open only to the master code.
    if (m_editor->isUnknown(DeviceEditor::Settings::SourcesAndLock)) {
        ModalBox::information(tr("提示"), tr("未能从设备读取密码设置，无法加密！"));
        return;
    }
    // "+123456", " 123456" or "0123456" would read as a number all the same.
    if (!MasterUnlockCode::isValidCode(code)) {
        ModalBox::information(tr("提示"), tr("密码必须是6位数字！"));
        return;
    }
    const uint32_t value = code.toUInt();
    if (value == 0) {
        ModalBox::information(tr("提示"), tr("密码不能全为0！"));
        return;
    }
    lockWith(value);
}

void m_widget::lockWith(uint32_t code)
{
    setLockedView(true);
    if (code != m_editor->system().Pawss)
        storeLockCode(code);
    m_locked = true;
}

// The device's code could not be read: the lock fails closed until it is.
void m_widget::lockUnreadCode(DeviceEditor::Settings settings)
{
    if (settings != DeviceEditor::Settings::SourcesAndLock || m_locked)
        return;
    setLockedView(true);
    m_locked = true;
}

void m_widget::startLocked()
{
    setLockedView(true);
    m_locked = true;
    m_lockCodeAwaited = true;
}

void m_widget::showLockState(const System *system)
{
    if (!system)
        return;
    m_lockCodeAwaited = false;
    const uint32_t code = m_editor->system().Pawss;
    if (code != 0) {
        lockWith(code);
        return;
    }
    setLockedView(false);
    storeLockCode(0);
    m_locked = false;
}

DeviceEditor::Handover m_widget::deliverQueuedEdits()
{
    // A box still being typed into commits now, while the link is up.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    m_editor->waitForEdits();
    return m_editor->handOver();
}

void m_widget::takeOver(const DeviceEditor::Handover &handover)
{
    m_editor->takeOver(handover);
    QStringList told;
    if (!handover.interrupted.isEmpty())
        told << handover.interrupted;
    if (handover.undeliveredEdits > 0)
        told << tr("切换语言时，最近的 %1 项更改可能未到达设备。").arg(handover.undeliveredEdits);
    if (told.isEmpty())
        return;
    const QString text = told.join(QLatin1Char(' '));
    QTimer::singleShot(0, this, [text] { ModalBox::warning(tr("警告"), text); });
}

void m_widget::slot_LanguagesSelect()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    emit sig_switchLanguage(action->property("index").toInt());
}
