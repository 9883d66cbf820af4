#pragma once

#include "framelesswindow.h"

#include <cstdint>

#include <QFont>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QTimer>

#include <array>

class QMenu;
class QPushButton;
class QSlider;
class QDoubleSpinBox;
class QToolButton;

class CurveEq;
class CustomProgressDialog;
class DeviceNotifier;
class Link_dialog;
class MaskLayer;
class MessageModel;
class SlidingSidebar;
class encryption_dialog;
class remixing_dialog;

namespace Ui {
class MainWindow;
}

// The main window: title bar, channel strip, crossover and EQ editors, car
// picture, response plot. It owns the device link and the long-lived dialogs.
class m_widget : public CFramelessWindow
{
    Q_OBJECT

public:
    // language: 1 Simplified Chinese, 2 Traditional Chinese, 3 English.
    explicit m_widget(int language, QWidget *parent = nullptr);
    ~m_widget() override;

    // Starts the device link; false when it already runs or no device opened.
    bool ConnectDevice();
    // Stops the link and detaches the window from it, so nothing the link
    // emits afterwards reaches this window (used before it is replaced).
    void DisconnectDevice();

signals:
    void sig_switchLanguage(int index);

public slots:
    void on_LinkButton_clicked();
    void slot_UsbConnect();
    void slot_UsbDisconnect();
    void slot_VersionError();
    void onTimeout();

public:
    // ---- State shared with the handlers and dialogs ----
    Ui::MainWindow *ui;
    double m_startDpi = 0.0;
    QMenu *m_soundEffectMenu = nullptr;
    QMenu *m_settingsMenu = nullptr;
    QMap<int, int> m_channelTypes;
    MessageModel *m_model = nullptr;

    QList<QPushButton *> m_channelButtons;
    QList<QSlider *> m_volSliders;
    QList<QPushButton *> m_muteButtons;
    QList<QDoubleSpinBox *> m_volSpinBoxes;
    QList<QPushButton *> m_polarityButtons;
    QList<QPushButton *> m_soloButtons;
    QList<QToolButton *> m_typeButtons;
    QSet<int> m_soloChannels;
    QList<QPushButton *> m_lineButtons;
    QList<QPushButton *> m_delayButtons;
    QList<QDoubleSpinBox *> m_delaySpinBoxes;
    QList<CurveEq *> m_curves;

    CustomProgressDialog *m_progressDialog = nullptr;
    remixing_dialog *m_remixingDialog = nullptr;
    MaskLayer *m_maskLayer = nullptr;
    encryption_dialog *m_encryptionDialog = nullptr;
    bool m_locked = false;
    bool m_autoConnect = true;
    QFont m_iconFont;
    QFont m_textFont;
    QFont m_titleFont;
    SlidingSidebar *m_sidebar = nullptr;
    int m_statusDisplayEnabled = 1;
    QTimer m_statusTimer;
    int m_language;
    std::array<std::array<QWidget *, 31>, 3> m_eqSpinGrid{};
    int m_eqFocusRow = 0;
    int m_eqFocusColumn = 0;
    Link_dialog *m_linkDialog = nullptr;
    QList<QPair<int, int>> m_linkPairs;

    // Holds the status reports off the title-bar controls for a second.
    void holdStatusDisplay();

    // Device interface names are "<bus>#VID_xxxx&PID_xxxx#<instance>[#...]".
    // Returns whether the name is the signal processor's and, if so, its
    // instance text.
    static bool matchDevicePath(const QString &interfaceName, QString *instance = nullptr);

private:
    void registerDevice();
    void handleDeviceArrival(const QString &interfaceName);
    void handleDeviceRemoval(const QString &interfaceName);

    void createMenus();
    void initTitleBar();
    void connectMainVolume();
    void connectWindowButtons();
    void applySpeakerTypePresets();
    void ApplyMixPreset(uint8_t channel, const uint8_t *mixRow);
    void createMuteShortcuts();
    void showConnectFailure();

    DeviceNotifier *m_deviceNotifier = nullptr;

    // ---- Channel strip, data display, lock and window events ----
    // (m_widget_strip.cpp, m_widget_display.cpp, m_widget_lock.cpp,
    // m_widget_events.cpp)
public slots:
    void slot_Encryption(QString code);
    void slot_LanguagesSelect();

private:
    void InitializationControl();
    void ControlDataReception();
    void InitializationConnections();
    void ToggleChannelMute();
    // ---- end of channel strip section ----
};
