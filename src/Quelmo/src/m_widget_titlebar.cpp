/*
 * Builds the main window's title bar: sound-effect and settings menus with a language submenu, the
 * captions, the two title pictures, the main source list and the main mute button. It also wires
 * the main volume box to its slider, connects the minimise, maximise and close buttons, and
 * briefly holds the status display. initTitleBar gives the file and setup buttons the menus that
 * createMenus builds, so createMenus has to run first for those buttons to get them.
 * holdStatusDisplay clears m_statusDisplayEnabled and starts m_statusTimer for one second, and
 * onTimeout sets the flag back to 1.
 */
#include "m_widget.h"

#include "CustomComboBox.h"
#include "ResizableImageLabel.h"
#include "encryption_dialog.h"
#include "globaltables.h"
#include "m_widget_form.h"
#include "main_channel_volume_DoubleSpinBox_control.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

namespace {
// The code point is drawn in m_iconFont, which initTitleBar puts on the main mute button together
// with this text.
const QChar kSoundOnGlyph(0xE600);
}

void m_widget::createMenus()
{
    m_soundEffectMenu = new QMenu(this);
    m_soundEffectMenu->addAction(tr("音效调用"));
    m_soundEffectMenu->addAction(tr("音效保存"));

    m_settingsMenu = new QMenu(this);
    // Each name in g_settingsMenuNames gets its own menu action. If a name appears twice, both
    // actions go into the menu, but g_settingsActions keeps only the later one.
    for (const QString &name : g_settingsMenuNames) {
        // Parentless: reached through g_settingsActions by the untranslated
        // name, which a rebuilt window overwrites with its own actions.
        auto *action = new QAction(QObject::tr(name.toUtf8().constData()), nullptr);
        g_settingsActions[name] = action;
        m_settingsMenu->addAction(action);
    }

    QMenu *languageMenu = m_settingsMenu->addMenu(tr("语言"));
    // The group is exclusive, so checking one language unchecks the others. Its parent is this
    // window, so the group lives as long as the window.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    const struct {
        const char *text;
        int index;
    } languages[] = {{"简体中文", 1}, {"繁体中文", 2}, {"English", 3}};
    // Any m_language other than 2 or 3 checks Simplified Chinese. For example, 0 or 5 both give
    // checkedIndex 1.
    const int checkedIndex = (m_language == 2 || m_language == 3) ? m_language : 1;
    for (const auto &lang : languages) {
        QAction *action = languageMenu->addAction(QString::fromUtf8(lang.text));
        action->setCheckable(true);
        // All three actions connect to the same slot, so only this "index" property (1, 2 or 3)
        // tells them apart.
        action->setProperty("index", lang.index);
        action->setChecked(lang.index == checkedIndex);
        group->addAction(action);
        // setChecked on the line above does not emit triggered, so checking the start-up language
        // does not call slot_LanguagesSelect. Only a user's choice, or a call to trigger(), does.
        connect(action, &QAction::triggered, this, &m_widget::slot_LanguagesSelect);
    }
}

void m_widget::initTitleBar()
{
    ui->LinkButton->setText(tr("未连接"));
    ui->LinkButton->setAutoRepeat(false);
    ui->LinkButton->setCheckable(true);
    ui->LinkButton->setChecked(false);
    ui->Volume_label->setText(tr("总音量:"));
    ui->jointButton->setText(tr("联调"));

    ui->InEqButton->setText(tr("输入EQ"));
    ui->InEqButton->hide();

    ui->FileButton->setText(tr("文件"));
    ui->FileButton->setMenu(m_soundEffectMenu);
    ui->LockButton->setText(tr("加密"));
    // The dialog opens on press rather than on release, and exec blocks until it is closed.
    connect(ui->LockButton, &QPushButton::pressed, this, [this] {
        qDebug() << "Button pressed!";
        m_encryptionDialog->exec();
    });
    ui->ResetButton->setText(tr("重置"));
    ui->MixerButton->setText(tr("混音"));
    ui->SetUpButton->setText(tr("设置"));
    ui->SetUpButton->setMenu(m_settingsMenu);

    ui->Titlelabel->clear();
    ui->Titlelabel->setPixmap(QPixmap(QStringLiteral(":/Picture/indexTop.png")));
    ui->Titlelabel_2->clear();
    ui->Titlelabel_2->setPixmap(QPixmap(QStringLiteral(":/Picture/modelNumber.png")));

    ui->Main_Sour_label->setText(tr("主音源:"));
    ui->Main_Sour_comboBox->setFont(m_textFont);
    for (const QString &name : g_inputSourceNames)
        ui->Main_Sour_comboBox->addItem(QObject::tr(name.toUtf8().constData()));

    // Only the push buttons that already exist under TitleBar get a "type" property.
    // MainMuteButton is tagged "MuteButton" and every other button "default".
    const QList<QPushButton *> buttons = ui->TitleBar->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        button->setProperty("type", button == ui->MainMuteButton ? "MuteButton" : "default");
    ui->MainMuteButton->setCheckable(true);
    ui->MainMuteButton->setFont(m_iconFont);
    ui->MainMuteButton->setText(kSoundOnGlyph);
}

void m_widget::connectMainVolume()
{
    // The slider holds the code and writes it; a finished edit in the box
    // reaches the device through the slider.
    connect(ui->Main_Vol_SpinBox, &main_channel_volume_DoubleSpinBox_control::editingFinished, this,
            [this](double value) { ui->Main_Vol_Slider->setValue(int(value)); });
    // For example, finishing an edit at 12.7 sets the slider to 12, and the slider's valueChanged
    // then sets the box to 12.
    connect(ui->Main_Vol_Slider, &QSlider::valueChanged, this,
            [this](int value) { ui->Main_Vol_SpinBox->setValue(value); });
}

void m_widget::connectWindowButtons()
{
    connect(ui->MinButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    // One button toggles between the maximised and the normal window state.
    connect(ui->MaxButton, &QPushButton::clicked, this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    connect(ui->CoseButton, &QPushButton::clicked, this, &QWidget::close);
}

void m_widget::holdStatusDisplay()
{
    // 0 turns the status display off for the timer's one-second run.
    m_statusDisplayEnabled = 0;
    m_statusTimer.start(1000);
}

void m_widget::onTimeout()
{
    m_statusDisplayEnabled = 1;
}
