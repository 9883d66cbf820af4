// The channel dialogs the window keeps or opens: the output mixer, the
// all-pass filter of a channel, the input page, joint tuning with its link
// dialog, and the delay groups.

#include "m_widget.h"
#include "m_widget_form.h"

#include "AllPassDialog.h"
#include "CustomComboBox.h"
#include "InputEq_Dialog.h"
#include "Link_dialog.h"
#include "delay_group_dialog.h"
#include "jointTuning.h"
#include "remixing_dialog.h"

#include <QPushButton>
#include <QRegularExpression>

void m_widget::createChannelDialogs()
{
    connect(ui.MixerButton, &QPushButton::pressed, this, [this] {
        remixing_dialog *mixer = remixingDialog();
        mixer->setWindowTitle(tr("混音"));
        mixer->UpdateData();
        mixer->exec();
    });

    const QList<QPushButton *> allPassButtons =
        ui.ChannelWidget->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^CH\\d+AllPass_Button$")));
    for (QPushButton *button : allPassButtons) {
        connect(button, &QPushButton::pressed, this,
                [this, button] { openAllPassDialog(button->property("index").toInt()); });
    }

    connect(m_carPicture->delayGroupButton(), &QPushButton::pressed, this, &m_widget::openDelayGroupDialog);
    // The button stays hidden; its opener is kept all the same.
    connect(ui.InEqButton, &QPushButton::pressed, this, &m_widget::openInputEqDialog);
}

void m_widget::createJointTuning()
{
    auto askCopyDirection = [this] {
        m_linkDialog->exec();
        return m_linkDialog->m_copyDirection;
    };
    m_jointTuning = new JointTuning(m_titleBar->jointButton(), m_editor, askCopyDirection, m_speakerTypes, this);
    connect(m_jointTuning, &JointTuning::sig_switchedOff, this, [this] { m_linkDialog->m_copyDirection = -1; });
    connect(m_jointTuning, &JointTuning::sig_linkPairsChanged, this, &m_widget::RefreshChannelView);
}

// Its 140 sliders were a third of the window's start; built at the first
// opening and kept from then on.
remixing_dialog *m_widget::remixingDialog()
{
    if (!m_remixingDialog)
        m_remixingDialog = new remixing_dialog(m_editor, this);
    return m_remixingDialog;
}

void m_widget::openAllPassDialog(int channel)
{
    // The dialog reads the channel through this pointer while exec() runs.
    uchar index = uchar(channel);
    auto *dialog = new AllPassDialog(m_titleFont, m_textFont, m_editor, &index, this);
    dialog->setWindowTitle(QStringLiteral("CH%1").arg(channel + 1));
    dialog->UpdateData();
    dialog->exec();
}

void m_widget::openDelayGroupDialog()
{
    auto *dialog = new delay_group_dialog(m_speakerTypes->channelTypes(), m_muteButtons(), *m_carPicture, m_volSpinBoxes(), m_iconFont);
    dialog->setWindowTitle(tr("延时组"));
    dialog->startConnect();
    dialog->exec();
}

void m_widget::openInputEqDialog()
{
    auto *dialog = new InputEq_Dialog(ui.Main_Sour_comboBox->currentOriginalIndex(), m_editor, &m_iconFont, this);
    dialog->setWindowTitle(tr("输入EQ"));
    dialog->ControlDataReception();
    dialog->exec();
}
