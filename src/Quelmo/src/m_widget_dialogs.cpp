// The settings menu's dialogs and the channel-type reset: each is created on
// use, runs modally and deletes itself on close.
#include "m_widget.h"

#include "about_dialog.h"
#include "advanced_dialog.h"
#include "audio_source_volume_dialog.h"
#include "firmware_update_dialog.h"
#include "m_widget_form.h"
#include "modalbox.h"
#include "rem_delay_dialog.h"
#include "reset_dialog.h"
#include "titleBar.h"

#include <QAction>
#include <QPushButton>

namespace {

// Every entry below opens its dialog through here. The title is set before exec(), which blocks in
// a local event loop until the dialog closes, so the calling slot returns only after that.
void run(QDialog *dialog, const QString &title)
{
    dialog->setWindowTitle(title);
    dialog->exec();
}

}

void m_widget::connectSystemDialogs()
{
    // The reset dialog's two signals are connected before run(), so whatever it emits while exec()
    // runs reaches the window's slots at once. This entry has no lock check.
    connect(ui.ResetButton, &QPushButton::pressed, this, [this] {
        auto *dialog = new reset_dialog(this);
        connect(dialog, &reset_dialog::sig_channelTypeDefault, this, &m_widget::slot_channelTypeDefault);
        connect(dialog, &reset_dialog::sig_clearChannelType, this, &m_widget::slot_clearChannelType);
        run(dialog, tr("通道类型重置"));
    });
    // Each of these changes the device's settings; the firmware dialog's
    // factory reset would also clear the device's code.
    connect(m_titleBar->m_firmwareUpdateAction, &QAction::triggered, this, [this] {
        // The dialog gets the address of m_autoConnect, the flag handleDeviceArrival checks before
        // it starts a link on an arrival, so the dialog can read or change it while it runs.
        if (!refusedWhileLocked())
            run(new firmware_update_dialog(m_editor, &m_autoConnect, this), tr("设备固件更新"));
    });
    connect(m_titleBar->m_advancedAction, &QAction::triggered, this, [this] {
        if (!refusedWhileLocked())
            run(new advanced_dialog(m_titleFont, m_textFont, m_editor, this), tr("高级"));
    });
    connect(m_titleBar->m_sourceVolumeAction, &QAction::triggered, this, [this] {
        if (!refusedWhileLocked())
            run(new audio_source_volume_dialog(m_titleFont, m_editor, this), tr("音源音量"));
    });
    connect(m_titleBar->m_powerOnDelayAction, &QAction::triggered, this, [this] {
        if (!refusedWhileLocked())
            run(new rem_delay_dialog(m_textFont, m_editor, this), tr("开机延时"));
    });
    // The about dialog alone among the menu entries opens while the device is locked.
    connect(m_titleBar->m_aboutAction, &QAction::triggered, this,
            [this] { run(new about_dialog(m_editor, this), tr("关于")); });
}

// Returns true and shows a blocking information box when the window holds the device as locked.
// Each caller then skips its dialog.
bool m_widget::refusedWhileLocked()
{
    if (!m_locked)
        return false;
    ModalBox::information(tr("提示"), tr("请先解锁。"));
    return true;
}
