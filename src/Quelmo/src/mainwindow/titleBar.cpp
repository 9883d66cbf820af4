#include "titleBar.h"

#include "CustomComboBox.h"
#include "ResizableImageLabel.h"
#include "globaltables.h"
#include "lookHelpers.h"
#include "m_widget_form.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "deviceEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include <utility>

TitleBar::TitleBar(Ui::MainWindow *form, DeviceEditor *editor, const QFont &iconFont, const QFont &textFont,
                   const QFont &titleFont, int language, QWidget *window)
    : QObject(window), m_ui(form), m_editor(editor)
{
    m_statusTimer.setSingleShot(true);
    connect(&m_statusTimer, &QTimer::timeout, this, &TitleBar::onTimeout);
    createMenus(language, window);
    setUpControls(iconFont, textFont, titleFont);
    connectControls(window);
    // The window is unblocked, and activated again, when a dialog it opened closes.
    window->installEventFilter(this);
    for (QMenu *menu : {m_soundEffectMenu, m_settingsMenu})
        connect(menu, &QMenu::aboutToHide, this, &TitleBar::clearStaleLooks);
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
        // A button down now had its press open a dialog (itself or from its
        // menu): its release goes to the dialog, or to a window that takes
        // no mouse events while blocked.
        for (QPushButton *button : m_ui->TitleBar->findChildren<QPushButton *>()) {
            if (button->isDown())
                m_downWhenBlocked.append(button);
        }
        break;
    case QEvent::WindowUnblocked:
    case QEvent::WindowActivate:
        // Once the press that opened the dialog has returned: a menu button
        // ends its own press then, and only a change of its state repaints it.
        QTimer::singleShot(0, this, &TitleBar::clearStaleLooks);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TitleBar::clearStaleLooks()
{
    const QPoint pointer = QCursor::pos();
    const bool blocked = QApplication::activeModalWidget() != nullptr;
    for (QPushButton *button : m_ui->TitleBar->findChildren<QPushButton *>()) {
        if (button->underMouse() && !button->rect().contains(button->mapFromGlobal(pointer)))
            button->setAttribute(Qt::WA_UnderMouse, false);
        // setDown() releases without a click.
        if (!blocked && m_downWhenBlocked.contains(button) && button->isDown())
            button->setDown(false);
        button->update();
    }
    if (!blocked)
        m_downWhenBlocked.clear();
}

TitleBar::~TitleBar()
{
    for (auto it = g_settingsActions.begin(); it != g_settingsActions.end();) {
        if (it.value()->parent() == m_settingsMenu)
            it = g_settingsActions.erase(it);
        else
            ++it;
    }
}

void TitleBar::createMenus(int language, QWidget *window)
{
    m_soundEffectMenu = new QMenu(window);
    m_presetRecallAction = m_soundEffectMenu->addAction(tr("音效调用"));
    m_presetSaveAction = m_soundEffectMenu->addAction(tr("音效保存"));

    m_settingsMenu = new QMenu(window);
    for (const QString &name : g_settingsMenuNames) {
        // Reached through g_settingsActions by the untranslated name; owned
        // by the menu, so a rebuilt window leaves none behind.
        auto *action = new QAction(QObject::tr(name.toUtf8().constData()), m_settingsMenu);
        g_settingsActions[name] = action;
        m_settingsMenu->addAction(action);
    }
    m_firmwareUpdateAction = g_settingsActions.value(QStringLiteral("固件更新"));
    m_advancedAction = g_settingsActions.value(QStringLiteral("高级"));
    m_sourceVolumeAction = g_settingsActions.value(QStringLiteral("音源音量"));
    m_powerOnDelayAction = g_settingsActions.value(QStringLiteral("开机延时"));
    m_aboutAction = g_settingsActions.value(QStringLiteral("关于"));

    QMenu *languageMenu = m_settingsMenu->addMenu(tr("语言"));
    auto *group = new QActionGroup(languageMenu);
    group->setExclusive(true);
    const struct {
        const char *text;
        int index;
    } languages[] = {{"简体中文", 1}, {"繁体中文", 2}, {"English", 3}};
    const int checkedIndex = (language == 2 || language == 3) ? language : 1;
    for (const auto &lang : languages) {
        QAction *action = languageMenu->addAction(QString::fromUtf8(lang.text));
        action->setCheckable(true);
        action->setProperty("index", lang.index);
        action->setChecked(lang.index == checkedIndex);
        group->addAction(action);
        m_languageActions.append(action);
    }
}

void TitleBar::setUpControls(const QFont &iconFont, const QFont &textFont, const QFont &titleFont)
{
    showLinkState(LinkState::Disconnected);
    m_ui->LinkButton->setAutoRepeat(false);
    m_ui->LinkButton->setCheckable(true);
    m_ui->Volume_label->setText(tr("总音量:"));
    m_ui->jointButton->setText(tr("联调"));

    m_ui->InEqButton->setText(tr("输入EQ"));
    m_ui->InEqButton->hide();

    m_ui->FileButton->setText(tr("文件"));
    m_ui->FileButton->setMenu(m_soundEffectMenu);
    m_ui->LockButton->setText(tr("加密"));
    m_ui->ResetButton->setText(tr("重置"));
    m_ui->MixerButton->setText(tr("混音"));
    m_ui->SetUpButton->setText(tr("设置"));
    m_ui->SetUpButton->setMenu(m_settingsMenu);

    m_ui->Titlelabel->clear();
    m_ui->Titlelabel->setPixmap(QPixmap::fromImage(Look::picture(QStringLiteral(":/Picture/indexTop.png"))));

    m_ui->Main_Sour_label->setText(tr("主音源:"));
    m_ui->Main_Sour_comboBox->setFont(textFont);
    for (const QString &name : g_inputSourceNames)
        m_ui->Main_Sour_comboBox->addItem(QObject::tr(name.toUtf8().constData()));

    // Buttons take no focus: a button that held it and is then disabled or
    // hidden would hand it to the main-volume box, where the next digit meant
    // as a mute key would land.
    const QList<QPushButton *> buttons = m_ui->TitleBar->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        button->setProperty("type", button == m_ui->MainMuteButton ? "MuteButton" : "default");
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_ui->MainMuteButton->setCheckable(true);
    m_ui->MainMuteButton->setFont(iconFont);
    m_ui->MainMuteButton->setText(Look::SoundOnGlyph);
    showWindowState(false);

    m_ui->Main_Vol_SpinBox->setMinimum(-120);
    m_ui->Main_Vol_SpinBox->setMaximum(120);
    m_ui->Main_Vol_SpinBox->setDecimals(1);
    m_ui->Main_Vol_SpinBox->setSingleStep(1);
    m_ui->Main_Vol_SpinBox->setFont(titleFont);
    m_ui->Main_Vol_Slider->setRange(0, 120);
    m_ui->Main_Vol_Slider->setSingleStep(1);
}

void TitleBar::connectControls(QWidget *window)
{
    // The slider holds the code and writes it; a finished edit in the box
    // reaches the device through the slider. While the device holds a value
    // beyond the slider's end (the factory 132), the slider stands at its
    // end already: a typed end value is written without moving it.
    connect(m_ui->Main_Vol_SpinBox->findChild<QLineEdit *>(), &QLineEdit::textEdited, this,
            [this] { m_mainVolumeTyped = true; });
    connect(m_ui->Main_Vol_SpinBox, &main_channel_volume_DoubleSpinBox_control::editingFinished, this,
            [this](double value) {
                const bool typed = std::exchange(m_mainVolumeTyped, false);
                if (typed && int(value) == m_ui->Main_Vol_Slider->value())
                    onMainVolumeChanged(int(value));
                else
                    m_ui->Main_Vol_Slider->setValue(int(value));
            });
    connect(m_ui->Main_Vol_Slider, &QSlider::valueChanged, this,
            [this](int value) { m_ui->Main_Vol_SpinBox->showValue(value); });

    connect(m_ui->Main_Sour_comboBox, &CustomComboBox::currentIndexChanged, this, &TitleBar::onMainSourceChanged);
    connect(m_ui->Main_Vol_Slider, &QSlider::valueChanged, this, &TitleBar::onMainVolumeChanged);
    connect(m_ui->MainMuteButton, &QPushButton::toggled, this, &TitleBar::onMainMuteToggled);

    connect(m_editor, &DeviceEditor::settingsReplaced, this, [this](DeviceEditor::Settings settings) {
        if (settings == DeviceEditor::Settings::MainControls)
            showMainControls();
    });
    connect(m_editor, &DeviceEditor::settingsUnknown, this, [this](DeviceEditor::Settings settings) {
        if (settings == DeviceEditor::Settings::MainControls)
            showMainControlsUnknown(true);
    });
    connect(m_editor, &DeviceEditor::statusReported, this, &TitleBar::showStatus);
    // The status display waits for the connected device's own main controls;
    // the link may reopen a different device without a new version answer.
    const auto forgetMainControls = [this] { m_mainControlsReceived = false; };
    connect(m_editor, &DeviceEditor::deviceConnected, this, forgetMainControls);
    connect(m_editor, &DeviceEditor::deviceDisconnected, this, forgetMainControls);

    connect(m_ui->MinButton, &QPushButton::clicked, window, &QWidget::showMinimized);
    connect(m_ui->MaxButton, &QPushButton::clicked, window, [window] {
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
    });
    connect(m_ui->CoseButton, &QPushButton::clicked, window, &QWidget::close);
}

void TitleBar::showLinkState(LinkState state)
{
    m_ui->LinkButton->setEnabled(state != LinkState::Connecting);
    m_ui->LinkButton->setChecked(state == LinkState::Connected);
    switch (state) {
    case LinkState::Disconnected:
        m_ui->LinkButton->setText(tr("未连接"));
        break;
    case LinkState::Connecting:
        m_ui->LinkButton->setText(tr("连接中..."));
        break;
    case LinkState::Connected:
        m_ui->LinkButton->setText(tr("已连接"));
        break;
    }
}

void TitleBar::showWindowState(bool maximised)
{
    Look::setType(m_ui->MaxButton, maximised ? "max" : "normal");
}

void TitleBar::holdStatusDisplay()
{
    m_statusDisplayEnabled = 0;
    m_statusTimer.start(1000);
}

void TitleBar::onTimeout()
{
    m_statusDisplayEnabled = 1;
}

void TitleBar::onMainSourceChanged(int originalIndex)
{
    if (originalIndex == m_editor->system().inputSource)
        return;
    holdStatusDisplay();
    m_editor->setMainSource(originalIndex);
}

void TitleBar::onMainVolumeChanged(int value)
{
    if (value == m_editor->system().mainVol)
        return;
    holdStatusDisplay();
    m_editor->setMainVolume(value);
}

void TitleBar::onMainMuteToggled(bool checked)
{
    m_ui->MainMuteButton->setText(Look::muteGlyph(checked));
    holdStatusDisplay();
    m_editor->setMainMute(checked);
}

void TitleBar::showMainControlsUnknown(bool unknown)
{
    m_ui->Main_Vol_SpinBox->showUnknown(unknown);
    Look::showSliderUnknown(m_ui->Main_Vol_Slider, unknown);
    for (QWidget *control : std::initializer_list<QWidget *>{m_ui->MainMuteButton, m_ui->Main_Sour_comboBox})
        control->setEnabled(!unknown);
    if (unknown) {
        m_mainControlsReceived = false;
        m_ui->MainMuteButton->setText(QString());
        const QSignalBlocker blocker(m_ui->Main_Sour_comboBox);
        m_ui->Main_Sour_comboBox->setCurrentIndex(-1);
    }
}

void TitleBar::showMainControls()
{
    const System &s = m_editor->system();
    const System *system = &s;
    showMainControlsUnknown(false);
    m_mainControlsReceived = true;
    showMainVolumeSilently(system->mainVol);
    {
        const bool muted = system->MainvolMuteFlg != 1;
        const QSignalBlocker blocker(m_ui->MainMuteButton);
        m_ui->MainMuteButton->setChecked(muted);
        m_ui->MainMuteButton->setText(Look::muteGlyph(muted));
    }
    {
        const QSignalBlocker blocker(m_ui->Main_Sour_comboBox);
        m_ui->Main_Sour_comboBox->setCurrentOriginalIndex(system->inputSource);
    }
}

void TitleBar::showStatus(const LightData &status)
{
    // Before the device's main controls the record still holds built-in
    // defaults, which the title-bar handlers would write back with the status.
    if (!m_statusDisplayEnabled || !m_mainControlsReceived)
        return;
    m_ui->Main_Sour_comboBox->setCurrentOriginalIndex(status.inputSource);
    m_ui->MainMuteButton->setChecked(status.MainvolMuteFlg != 1);
    if (status.mainVol > m_ui->Main_Vol_Slider->maximum()) {
        // The device's own value stays in the record; the slider's end is not written back.
        m_editor->takeReportedMainVolume(status.mainVol);
        showMainVolumeSilently(status.mainVol);
        return;
    }
    m_ui->Main_Vol_Slider->setValue(status.mainVol);
}

// Set silently: the slider's range ends below some device values (the
// factory main volume is 132), and its handler would write the clamped value
// back as a new setting. The status poll brings the same value many times a
// second: a box set to the value it shows still repaints, so it is left alone.
void TitleBar::showMainVolumeSilently(int code)
{
    const int shown = qBound(m_ui->Main_Vol_Slider->minimum(), code, m_ui->Main_Vol_Slider->maximum());
    if (m_ui->Main_Vol_Slider->value() == shown && int(m_ui->Main_Vol_SpinBox->value()) == shown)
        return;
    const QSignalBlocker sliderBlocker(m_ui->Main_Vol_Slider);
    m_ui->Main_Vol_Slider->setValue(code);
    m_ui->Main_Vol_SpinBox->showValue(m_ui->Main_Vol_Slider->value());
}
