#pragma once


#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;
class QFont;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QWidget;
class CustomComboBox;
class ResizableImageLabel;
class DeviceEditor;
class main_channel_volume_DoubleSpinBox_control;
struct LightData;
struct System;

// What the connect button shows.
enum class LinkState { Disconnected, Connecting, Connected };

// The title bar: its section of the window ("TitleBar" and the widgets in
// it), the connect button's look, the device's main volume, mute and source
// with their display of the device's reports, the file and settings menus
// and the window buttons. The other buttons are the window's to connect.
class TitleBar : public QObject
{
    Q_OBJECT

public:
    // language: 1 Simplified Chinese, 2 Traditional Chinese, 3 English.
    // parent already sits in the window: the menus are the window's
    // children and the window buttons act on it.
    TitleBar(DeviceEditor *editor, const QFont &iconFont, const QFont &textFont, const QFont &titleFont,
             int language, QWidget *parent);
    // Takes its settings actions out of g_settingsActions.
    ~TitleBar() override;

    // The section's root, "TitleBar"; owned by the parent given.
    QWidget *widget() const { return m_root; }
    // The channel copy's switch, which the joint tuning drives.
    QPushButton *jointButton() const { return m_jointButton; }

    void showLinkState(LinkState state);
    // A button the pointer left while a menu or dialog held the mouse gets no
    // leave event, and one whose press opened a dialog no release: their
    // hover and pressed looks end when that menu or dialog has closed. One
    // rule for every title-bar button, those with a menu included.
    void clearStaleLooks();
    void showWindowState(bool maximised);

    // Holds the status reports off the main controls for a second.
    void holdStatusDisplay();
    // The hold's end.
    void onTimeout();

    QMenu *m_soundEffectMenu = nullptr;
    QMenu *m_settingsMenu = nullptr;
    // File menu.
    QAction *m_presetRecallAction = nullptr; // "音效调用"
    QAction *m_presetSaveAction = nullptr;   // "音效保存"
    // Settings menu.
    QAction *m_firmwareUpdateAction = nullptr; // "固件更新"
    QAction *m_advancedAction = nullptr;       // "高级"
    QAction *m_sourceVolumeAction = nullptr;   // "音源音量"
    QAction *m_powerOnDelayAction = nullptr;   // "开机延时"
    QAction *m_aboutAction = nullptr;          // "关于"
    // Language submenu; each carries its language index as "index".
    QList<QAction *> m_languageActions;

    int m_statusDisplayEnabled = 1;
    QTimer m_statusTimer;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The section's widgets under their object names, with the texts of
    // the window's form.
    void build(QWidget *parent);
    void createMenus(int language, QWidget *window);
    void setUpControls(const QFont &iconFont, const QFont &textFont, const QFont &titleFont);
    void connectControls(QWidget *window);

    void onMainSourceChanged(int originalIndex);
    void onMainVolumeChanged(int value);
    void onMainMuteToggled(bool checked);
    void showMainControls();
    void showStatus(const LightData &status);
    // The main controls could not be read: they show nothing and take no edit.
    void showMainControlsUnknown(bool unknown);
    void showMainVolumeSilently(int code);

    DeviceEditor *m_editor;
    QWidget *m_root = nullptr;
    QPushButton *m_linkButton = nullptr;
    QLabel *m_volumeLabel = nullptr;
    main_channel_volume_DoubleSpinBox_control *m_mainVolSpinBox = nullptr;
    QSlider *m_mainVolSlider = nullptr;
    QPushButton *m_mainMuteButton = nullptr;
    QLabel *m_mainSourceLabel = nullptr;
    CustomComboBox *m_mainSourceBox = nullptr;
    ResizableImageLabel *m_titleLabel = nullptr;
    QPushButton *m_jointButton = nullptr;
    QPushButton *m_inEqButton = nullptr;
    QPushButton *m_fileButton = nullptr;
    QPushButton *m_lockButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_mixerButton = nullptr;
    QPushButton *m_setUpButton = nullptr;
    QPushButton *m_minButton = nullptr;
    QPushButton *m_maxButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    bool m_mainControlsReceived = false; // the device's main controls have been shown
    QList<QPointer<QPushButton>> m_downWhenBlocked; // held down as a dialog blocked the window
    bool m_mainVolumeTyped = false;      // the box's text was edited since its last report
};
