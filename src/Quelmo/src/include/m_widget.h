#pragma once

#include "carPicture.h"
#include "channelStrip.h"
#include "eqBandPanel.h"
#include "framelesswindow.h"
#include "jointTuning.h"
#include "outputEqChannels.h"
#include "responseChart.h"
#include "speakerTypes.h"
#include "titleBar.h"
#include "m_widget_form.h"

#include <cstdint>

#include <QFont>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>

#include "deviceEditor.h"
#include "deviceRecords.h"

#include <array>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QSlider;
class QDoubleSpinBox;
class QToolButton;
class QKeyEvent;
class QMouseEvent;
class QMoveEvent;
class QResizeEvent;

class CarPicture;
class CrossoverEditor;
class CurveEq;
class CustomComboBox;
class QCPItemText;
class delay_DoubleSpinBox_control;
class ChannelStrip;
class CustomProgressDialog;
class EqBandPanel;
class EqModeControls;
class OutputEqChannels;
class ResponseChart;
class ResponsePlot;
class frequency_spinbox_control;
class gain_doubleSpinBox_control;
class qvalue_doubleSpinBox_control;
class DeviceNotifier;
class JointTuning;
class Link_dialog;
class MaskLayer;
class MessageModel;
class SlidingSidebar;
class SpeakerTypes;
class TitleBar;
class encryption_dialog;
class remixing_dialog;

// The main window: title bar, channel strip, crossover and EQ editors, car
// picture, response plot. It owns the device link and the long-lived dialogs;
// each area is a class of its own (mainwindow/), and the members here that
// name an area's widgets are the façade other windows reach them through.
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
    // Built in place of a locked window: opens locked, and only the master
    // code opens it until the device's code has been read.
    void startLocked();
    // Before the window is replaced: lets the edits still queued reach the
    // device (DeviceEditor::waitForEdits), then ends what is left and
    // returns it for the window that follows.
    DeviceEditor::Handover deliverQueuedEdits();
    // In the window that follows, before it connects: takes over the mute
    // still to be given back, and tells the user, once the window is up,
    // what the window it replaced could not finish.
    void takeOver(const DeviceEditor::Handover &handover);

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
    Ui::MainWindow ui;
    double m_startDpi = 0.0;
    QMenu *m_soundEffectMenu() const { return m_titleBar->m_soundEffectMenu; }
    QMenu *m_settingsMenu() const { return m_titleBar->m_settingsMenu; }
    QMap<int, int> &m_channelTypes() { return m_speakerTypes->channelTypes(); }
    MessageModel *m_model = nullptr;
    // The typed edits of the device; areas and dialogs change it through this.
    DeviceEditor *m_editor = nullptr;

    // The channel strip's lists, entry c for channel c.
    const QList<QPushButton *> &m_channelButtons() const { return m_strip->m_channelButtons; }
    const QList<QSlider *> &m_volSliders() const { return m_strip->m_volSliders; }
    const QList<QPushButton *> &m_muteButtons() const { return m_strip->m_muteButtons; }
    const QList<channel_volume_DoubleSpinBox_control *> &m_volSpinBoxes() const { return m_strip->m_volSpinBoxes; }
    const QList<QPushButton *> &m_polarityButtons() const { return m_strip->m_polarityButtons; }
    const QList<QPushButton *> &m_soloButtons() const { return m_strip->m_soloButtons; }
    const QList<ChTypeButton *> &m_typeButtons() const { return m_strip->m_typeButtons; }
    const QList<QPushButton *> &m_lineButtons() const { return m_chart->lineButtons(); }
    // Car positions 1..22 (entry 0 is position 1).
    const QList<QPushButton *> &m_delayButtons() const { return m_carPicture->buttons(); }
    const QList<delay_DoubleSpinBox_control *> &m_delaySpinBoxes() const { return m_carPicture->boxes(); }
    const QList<CurveEq *> &m_curves() const { return m_eqChannels->curves(); }

    CustomProgressDialog *m_progressDialog = nullptr;
    // Null until remixingDialog() first needs it.
    remixing_dialog *m_remixingDialog = nullptr;
    MaskLayer *m_maskLayer = nullptr;
    encryption_dialog *m_encryptionDialog = nullptr;
    bool m_locked = false;
    bool m_autoConnect = true;
    QFont m_iconFont;
    QFont m_textFont;
    QFont m_titleFont;
    SlidingSidebar *m_sidebar = nullptr;
    int m_language;
    // The EQ band box of row 0 (frequency), 1 (Q) or 2 (gain) of a band; the
    // band panel keeps the position keyboard moves start from.
    QWidget *m_eqSpinGrid(int row, int band) const { return m_eqPanel->spinBox(row, band); }
    Link_dialog *m_linkDialog = nullptr;
    QList<QPair<int, int>> &m_linkPairs() { return m_jointTuning->pairs(); }
    QMenu *m_speakerMenu() const { return m_speakerTypes->menu(); }
    // Entry t - 1 is the speaker-type action of type t.
    const QList<QAction *> &m_typeActions() const { return m_speakerTypes->typeActions(); }

    // Speaker types and the car picture (m_widget_speaker.cpp forwards).
    void SetChannelType(uint8_t channel, uint8_t type);
    void SetConflictingTypesEnabled(uint8_t type, bool enabled);
    void SetDelayData(uint8_t positionIndex, uint8_t channel);
    void ApplyMixPreset(uint8_t channel, const uint8_t *mixRow);

private:
    void registerDevice();
    void handleDeviceArrival(const QString &path, quint16 vendorId, quint16 productId);
    void handleDeviceRemoval(const QString &path, quint16 vendorId, quint16 productId);

    void showConnectFailure();
    // A device this user may not open is told, by one box at a time.
    void tellAccessDenied();
    // Reads the device's settings into the records, as on connection.
    void ReadAllDeviceData();
    // The progress dialog and the messages of the editor's batches.
    void connectBatches();
    // The settings menu's dialogs and the reset button (m_widget_dialogs.cpp).
    void connectSystemDialogs();
    // True, and the user told, while the settings are locked.
    bool refusedWhileLocked();

    DeviceNotifier *m_deviceNotifier = nullptr;
    bool m_tellingAccessDenied = false;
    std::unique_ptr<OutputEqChannels> m_eqChannels;

public:
    // ---- Areas ----
    TitleBar *m_titleBar = nullptr;
    ChannelStrip *m_strip = nullptr;
    JointTuning *m_jointTuning = nullptr;
    SpeakerTypes *m_speakerTypes = nullptr;
    CarPicture *m_carPicture = nullptr;
    CrossoverEditor *m_crossoverEditor = nullptr;

    // ---- Channel dialogs (m_widget_channelDialogs.cpp) ----
    // The output mixer, kept with the window once built.
    remixing_dialog *remixingDialog();

private:
    // Joint tuning with its kept link dialog, built before the areas that
    // follow its pairs.
    void createJointTuning();
    // The openers of the mixer, all-pass, input EQ and delay group dialogs.
    void createChannelDialogs();
    void openAllPassDialog(int channel);
    void openInputEqDialog();
    void openDelayGroupDialog();

public:
    // ---- EQ band controls, EQ modes and response plot (m_widget_eq.cpp) ----
    // The plot's items and drag state, the gain backups and the bypassed
    // gains are the areas' own (m_plot->m_bandLabels, m_eqModes->m_bypassedGains, ...).
    EqBandPanel *m_eqPanel = nullptr;
    EqModeControls *m_eqModes = nullptr;
    // The plot with its line buttons; m_plot is its plot.
    ResponseChart *m_chart = nullptr;
    ResponsePlot *m_plot = nullptr;
    const QList<frequency_spinbox_control *> &m_freqSpinBoxes() const { return m_eqPanel->m_freqSpinBoxes; }
    const QList<qvalue_doubleSpinBox_control *> &m_qSpinBoxes() const { return m_eqPanel->m_qSpinBoxes; }
    const QList<gain_doubleSpinBox_control *> &m_gainSpinBoxes() const { return m_eqPanel->m_gainSpinBoxes; }
    const QList<QSlider *> &m_gainSliders() const { return m_eqPanel->m_gainSliders; }
    const QList<QPushButton *> &m_bypassButtons() const { return m_eqPanel->m_bypassButtons; }

    void RedrawCurve(CurveEq *curve, int point);
    void RedrawCurrentCurve(int point);
    void SyncEqControls(int band);
    // The plot's hit tests in pixels; the curve is not looked at.
    bool isClickLabel(QCPItemText *item, QPointF pixel) const;
    int IsClickBandLabel(CurveEq *curve, double x, double y) const;
    int IsClickControlPoint(CurveEq *curve, double x, double y) const;

public slots:
    void slot_PlotMousePress(QMouseEvent *event);
    void slot_PlotMouseMove(QMouseEvent *event);
    void slot_PlotMouseRelease(QMouseEvent *event);
    // Toggles the mute button of the channel in the sending action's "index".
    void ToggleChannelMute();

    // ---- Panels, data display, lock and window events ----
    // (m_widget_panels.cpp, m_widget_lock.cpp,
    // m_widget_events.cpp)
public:
    void RefreshChannelView();

public slots:
    // The channel-type reset dialog's two actions.
    void slot_channelTypeDefault();
    void slot_clearChannelType();
    void slot_Encryption(QString code);
    void slot_LanguagesSelect();
    void slot_OutputData1SetValue(uint8_t channelId, const output *data, bool type);
    void OnLogicalDotsPerInchChanged(double dpi);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The window's own widgets report edits while the window is torn down
    // (a focused spin box emits editingFinished when the window hides);
    // the destructor cuts them off from the handlers first.
    void DetachEditHandlers();
    void InitializationTitleBar();
    void InitializationSpeakerMenu();
    void InitializationControl();
    void connectCrossoverPlot();
    void ControlDataReception();
    // The file menu's preset dialogs.
    void connectPresetMenu();
    void InitializePlot();
    void InitializationEqLayout();

    void showLockState(const System *system);

    void setLockedView(bool locked);
    void storeLockCode(uint32_t code);
    void lockWith(uint32_t code);
    void lockUnreadCode(DeviceEditor::Settings settings);
    void placeSidebar();

    bool m_deviceRecognised = false; // from sig_UsbConnect until the link ends
    bool m_lockCodeAwaited = false;  // locked by startLocked, block 151 not read since
    // ---- end of panels section ----
};

// Widget lists are ordered by the number in their object names
// ("CH12_Delay_Button" after "CH2_Delay_Button").
int extractNumber(const QString &text);
bool compareObjectNameNumber(QObject *a, QObject *b);
