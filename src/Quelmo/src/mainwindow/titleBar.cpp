#include "titleBar.h"

#include "CustomComboBox.h"
#include "ResizableImageLabel.h"
#include "globaltables.h"
#include "lookHelpers.h"
#include "formParts.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "deviceEditor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>

#include <utility>

using FormParts::named;

TitleBar::TitleBar(DeviceEditor *editor, const QFont &iconFont, const QFont &textFont, const QFont &titleFont,
                   int language, QWidget *parent)
    : QObject(parent), m_editor(editor)
{
    QWidget *window = parent->window();
    build(parent);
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

void TitleBar::build(QWidget *parent)
{
    m_root = named<QWidget>(parent, "TitleBar");
    m_root->setMinimumHeight(35);
    auto *layout = new QHBoxLayout(m_root);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 2, 0);

    m_linkButton = named<QPushButton>(m_root, "LinkButton");
    m_linkButton->setMinimumSize(128, 28);
    layout->addWidget(m_linkButton);
    m_volumeLabel = named<QLabel>(m_root, "Volume_label");
    layout->addWidget(m_volumeLabel);
    m_mainVolSpinBox = named<main_channel_volume_DoubleSpinBox_control>(m_root, "Main_Vol_SpinBox");
    m_mainVolSpinBox->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_mainVolSpinBox);
    m_mainVolSlider = named<QSlider>(m_root, "Main_Vol_Slider");
    m_mainVolSlider->setOrientation(Qt::Horizontal);
    m_mainVolSlider->setMinimumWidth(120);
    layout->addWidget(m_mainVolSlider);
    m_mainMuteButton = named<QPushButton>(m_root, "MainMuteButton");
    m_mainMuteButton->setMinimumSize(43, 19);
    layout->addWidget(m_mainMuteButton);
    m_mainSourceLabel = named<QLabel>(m_root, "Main_Sour_label");
    layout->addWidget(m_mainSourceLabel);
    m_mainSourceBox = named<CustomComboBox>(m_root, "Main_Sour_comboBox");
    layout->addWidget(m_mainSourceBox);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_titleLabel = named<ResizableImageLabel>(m_root, "Titlelabel");
    m_titleLabel->setMinimumWidth(160);
    layout->addWidget(m_titleLabel);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    struct Button {
        QPushButton **button;
        const char *name;
    };
    const Button toolButtons[] = {{&m_jointButton, "jointButton"}, {&m_inEqButton, "InEqButton"},
                                  {&m_fileButton, "FileButton"},   {&m_lockButton, "LockButton"},
                                  {&m_resetButton, "ResetButton"}, {&m_mixerButton, "MixerButton"},
                                  {&m_setUpButton, "SetUpButton"}};
    for (const Button &tool : toolButtons) {
        *tool.button = named<QPushButton>(m_root, tool.name);
        (*tool.button)->setMinimumSize(60, 28);
        layout->addWidget(*tool.button);
    }
    const Button windowButtons[] = {{&m_minButton, "MinButton"}, {&m_maxButton, "MaxButton"},
                                    {&m_closeButton, "CoseButton"}};
    for (const Button &windowButton : windowButtons) {
        *windowButton.button = named<QPushButton>(m_root, windowButton.name);
        (*windowButton.button)->setFixedSize(13, 13);
        layout->addWidget(*windowButton.button);
    }

    // Set once here, outside the retranslated texts; setUpControls() sets
    // it translated.
    m_inEqButton->setText(QStringLiteral("输入EQ"));
    m_linkButton->setText(QCoreApplication::translate("MainWindow", "未连接"));
    m_volumeLabel->setText(QCoreApplication::translate("MainWindow", "总音量:"));
    m_mainSourceLabel->setText(QCoreApplication::translate("MainWindow", "主音源:"));
    m_titleLabel->setText(QCoreApplication::translate("MainWindow", "KORVUN"));
    m_jointButton->setText(QCoreApplication::translate("MainWindow", "联调"));
    m_fileButton->setText(QCoreApplication::translate("MainWindow", "文件"));
    m_lockButton->setText(QCoreApplication::translate("MainWindow", "加密"));
    m_resetButton->setText(QCoreApplication::translate("MainWindow", "重置"));
    m_mixerButton->setText(QCoreApplication::translate("MainWindow", "混音"));
    m_setUpButton->setText(QCoreApplication::translate("MainWindow", "设置"));
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
        // A button down now had its press open a dialog (itself or from its
        // menu): its release goes to the dialog, or to a window that takes
        // no mouse events while blocked.
        for (QPushButton *button : m_root->findChildren<QPushButton *>()) {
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
    for (QPushButton *button : m_root->findChildren<QPushButton *>()) {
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
    m_linkButton->setAutoRepeat(false);
    m_linkButton->setCheckable(true);
    m_volumeLabel->setText(tr("总音量:"));
    m_jointButton->setText(tr("联调"));

    m_inEqButton->setText(tr("输入EQ"));
    m_inEqButton->hide();

    m_fileButton->setText(tr("文件"));
    m_fileButton->setMenu(m_soundEffectMenu);
    m_lockButton->setText(tr("加密"));
    m_resetButton->setText(tr("重置"));
    m_mixerButton->setText(tr("混音"));
    m_setUpButton->setText(tr("设置"));
    m_setUpButton->setMenu(m_settingsMenu);

    m_titleLabel->clear();
    m_titleLabel->setPixmap(QPixmap::fromImage(Look::picture(QStringLiteral(":/Picture/indexTop.png"))));

    m_mainSourceLabel->setText(tr("主音源:"));
    m_mainSourceBox->setFont(textFont);
    for (const QString &name : g_inputSourceNames)
        m_mainSourceBox->addItem(QObject::tr(name.toUtf8().constData()));

    // Buttons take no focus: a button that held it and is then disabled or
    // hidden would hand it to the main-volume box, where the next digit meant
    // as a mute key would land.
    const QList<QPushButton *> buttons = m_root->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        button->setProperty("type", button == m_mainMuteButton ? "MuteButton" : "default");
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_mainMuteButton->setCheckable(true);
    m_mainMuteButton->setFont(iconFont);
    m_mainMuteButton->setText(Look::SoundOnGlyph);
    showWindowState(false);

    m_mainVolSpinBox->setMinimum(-120);
    m_mainVolSpinBox->setMaximum(120);
    m_mainVolSpinBox->setDecimals(1);
    m_mainVolSpinBox->setSingleStep(1);
    m_mainVolSpinBox->setFont(titleFont);
    m_mainVolSlider->setRange(0, 120);
    m_mainVolSlider->setSingleStep(1);
}

void TitleBar::connectControls(QWidget *window)
{
    // The slider holds the code and writes it; a finished edit in the box
    // reaches the device through the slider. While the device holds a value
    // beyond the slider's end (the factory 132), the slider stands at its
    // end already: a typed end value is written without moving it.
    connect(m_mainVolSpinBox->findChild<QLineEdit *>(), &QLineEdit::textEdited, this,
            [this] { m_mainVolumeTyped = true; });
    connect(m_mainVolSpinBox, &main_channel_volume_DoubleSpinBox_control::editingFinished, this,
            [this](double value) {
                const bool typed = std::exchange(m_mainVolumeTyped, false);
                if (typed && int(value) == m_mainVolSlider->value())
                    onMainVolumeChanged(int(value));
                else
                    m_mainVolSlider->setValue(int(value));
            });
    connect(m_mainVolSlider, &QSlider::valueChanged, this,
            [this](int value) { m_mainVolSpinBox->showValue(value); });

    connect(m_mainSourceBox, &CustomComboBox::currentIndexChanged, this, &TitleBar::onMainSourceChanged);
    connect(m_mainVolSlider, &QSlider::valueChanged, this, &TitleBar::onMainVolumeChanged);
    connect(m_mainMuteButton, &QPushButton::toggled, this, &TitleBar::onMainMuteToggled);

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

    connect(m_minButton, &QPushButton::clicked, window, &QWidget::showMinimized);
    connect(m_maxButton, &QPushButton::clicked, window, [window] {
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
    });
    connect(m_closeButton, &QPushButton::clicked, window, &QWidget::close);
}

void TitleBar::showLinkState(LinkState state)
{
    m_linkButton->setEnabled(state != LinkState::Connecting);
    m_linkButton->setChecked(state == LinkState::Connected);
    switch (state) {
    case LinkState::Disconnected:
        m_linkButton->setText(tr("未连接"));
        break;
    case LinkState::Connecting:
        m_linkButton->setText(tr("连接中..."));
        break;
    case LinkState::Connected:
        m_linkButton->setText(tr("已连接"));
        break;
    }
}

void TitleBar::showWindowState(bool maximised)
{
    Look::setType(m_maxButton, maximised ? "max" : "normal");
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
    m_mainMuteButton->setText(Look::muteGlyph(checked));
    holdStatusDisplay();
    m_editor->setMainMute(checked);
}

void TitleBar::showMainControlsUnknown(bool unknown)
{
    m_mainVolSpinBox->showUnknown(unknown);
    Look::showSliderUnknown(m_mainVolSlider, unknown);
    for (QWidget *control : std::initializer_list<QWidget *>{m_mainMuteButton, m_mainSourceBox})
        control->setEnabled(!unknown);
    if (unknown) {
        m_mainControlsReceived = false;
        m_mainMuteButton->setText(QString());
        const QSignalBlocker blocker(m_mainSourceBox);
        m_mainSourceBox->setCurrentIndex(-1);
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
        const QSignalBlocker blocker(m_mainMuteButton);
        m_mainMuteButton->setChecked(muted);
        m_mainMuteButton->setText(Look::muteGlyph(muted));
    }
    {
        const QSignalBlocker blocker(m_mainSourceBox);
        m_mainSourceBox->setCurrentOriginalIndex(system->inputSource);
    }
}

void TitleBar::showStatus(const LightData &status)
{
    // Before the device's main controls the record still holds built-in
    // defaults, which the title-bar handlers would write back with the status.
    if (!m_statusDisplayEnabled || !m_mainControlsReceived)
        return;
    m_mainSourceBox->setCurrentOriginalIndex(status.inputSource);
    m_mainMuteButton->setChecked(status.MainvolMuteFlg != 1);
    if (status.mainVol > m_mainVolSlider->maximum()) {
        // The device's own value stays in the record; the slider's end is not written back.
        m_editor->takeReportedMainVolume(status.mainVol);
        showMainVolumeSilently(status.mainVol);
        return;
    }
    m_mainVolSlider->setValue(status.mainVol);
}

// Set silently: the slider's range ends below some device values (the
// factory main volume is 132), and its handler would write the clamped value
// back as a new setting. The status poll brings the same value many times a
// second: a box set to the value it shows still repaints, so it is left alone.
void TitleBar::showMainVolumeSilently(int code)
{
    const int shown = qBound(m_mainVolSlider->minimum(), code, m_mainVolSlider->maximum());
    if (m_mainVolSlider->value() == shown && int(m_mainVolSpinBox->value()) == shown)
        return;
    const QSignalBlocker sliderBlocker(m_mainVolSlider);
    m_mainVolSlider->setValue(code);
    m_mainVolSpinBox->showValue(m_mainVolSlider->value());
}
