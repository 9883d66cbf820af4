// Construction and destruction of the window, and what it follows of the
// link it builds: connection, lock and recognition.

#include "m_widget.h"

#include "appLog.h"
#include "crossoverEditor.h"
#include "curveeq.h"
#include "customprogressdialog.h"
#include "deviceEditor.h"
#include "encryption_dialog.h"
#include "eqModeControls.h"
#include "Link_dialog.h"
#include "globaltables.h"
#include "ResizableImageLabel.h"
#include "m_widget_form.h"
#include "masklayer.h"
#include "modalbox.h"
#include "messageModel.h"
#include "outputEqChannels.h"
#include "quelmoConstants.h"
#include "slidingsidebar.h"
#include "speakerTypes.h"
#include "titleBar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace {

// Registered once per process: every registration keeps its own copy of the
// font, and a language switch builds a new window.
QString iconFontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/Picture/iconFont.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

}

m_widget::m_widget(int language, QWidget *parent)
    : CFramelessWindow(parent), m_language(language)
{
    ui.setupUi(this);
    setMinimumSize(1200, 690);

    registerDevice();
    installEventFilter(this);

    setWindowTitle(QStringLiteral("Quelmo"));
    setWindowIcon(QIcon(QStringLiteral(":/Picture/logo.ico")));

    m_titleFont = QFont(QStringLiteral("Microsoft YaHei"), 16, 0);
    m_textFont = QFont(QStringLiteral("Microsoft YaHei"), 10, 0);

    const QString iconFamily = iconFontFamily();
    if (!iconFamily.isEmpty())
        m_iconFont.setFamily(iconFamily);
    m_iconFont.setPixelSize(18);

    m_autoConnect = true;

    m_encryptionDialog = new encryption_dialog(this);
    m_encryptionDialog->setWindowTitle(tr("加密"));
    m_linkDialog = new Link_dialog(this);
    m_linkDialog->setWindowTitle(tr("联调"));

    m_model = new MessageModel(QString::fromLatin1(Quelmo::DeviceModel), this);
    m_editor = new DeviceEditor(m_model, this);
    m_progressDialog = new CustomProgressDialog(tr("正在处理"), 0, 100, nullptr);
    m_maskLayer = new MaskLayer(ui.bodyWidget);
    m_maskLayer->hide();

    InitializationTitleBar();
    InitializationSpeakerMenu();
    createJointTuning();
    InitializePlot();
    InitializationControl();
    InitializationEqLayout();
    ui.placeAreas(m_titleBar->widget(), m_crossoverEditor->widget(), m_carPicture->widget(), m_eqModes->widget(),
                  m_chart->widget());
    ui.index(this);
    QMetaObject::connectSlotsByName(this);
    setTitleBar(ui.TitleBar);
    addIgnoreWidget(ui.Titlelabel);
    ControlDataReception();
    connectSystemDialogs();

    m_model->LoadDefaultData();

    m_sidebar = new SlidingSidebar(ui.bodyWidget, ui.ChannelWidget, m_editor->music(), &m_iconFont, this);
    m_sidebar->setObjectName(QStringLiteral("sidebar"));

    m_speakerTypes->applyPresetsOfTypes();

    connectPresetMenu();
    connect(m_encryptionDialog, &encryption_dialog::sig_ClickOk, this, &m_widget::slot_Encryption);
    connect(ui.LockButton, &QPushButton::pressed, this, [this] {
        qCDebug(lcWindow) << "Button pressed!";
        m_encryptionDialog->exec();
    });
    createChannelDialogs();
    connect(m_model, &MessageModel::sig_UsbConnect, this, &m_widget::slot_UsbConnect);
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, &m_widget::slot_UsbDisconnect);
    connect(m_model, &MessageModel::sig_VersionError, this, &m_widget::slot_VersionError);
    connectBatches();

    if (!QGuiApplication::screens().isEmpty()) {
        QScreen *screen = QGuiApplication::screens().first();
        m_startDpi = screen->logicalDotsPerInch();
        qCDebug(lcWindow) << "physicalDotsPerInch" << screen->physicalDotsPerInch();
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, &m_widget::OnLogicalDotsPerInchChanged);
    }

    if (!m_channelButtons().isEmpty())
        m_channelButtons().first()->setChecked(true);
    setFocus();
    qCDebug(lcWindow) << "m_widget()";
}

m_widget::~m_widget()
{
    DetachEditHandlers();
    // The link goes first: deleting a running model emits its disconnect,
    // which must not reach a half-destroyed window or the progress dialog.
    DisconnectDevice();
    // The editor holds the model: it goes first.
    delete m_editor;
    m_editor = nullptr;
    delete m_model;
    m_model = nullptr;
    delete m_progressDialog;
    m_progressDialog = nullptr;
    m_eqChannels.reset();
    qCDebug(lcWindow) << "m_widget::~m_widget()";
}

void m_widget::onTimeout()
{
    m_titleBar->onTimeout();
}

void m_widget::DisconnectDevice()
{
    if (!m_model)
        return;
    // Detach first: stopping emits the link's disconnect, which must not
    // reach a window that is being replaced or destroyed.
    m_model->disconnect(this);
    if (m_progressDialog)
        m_model->disconnect(m_progressDialog);
    m_model->stop();
}

// Each area shows its own part of a received record; the window only logs
// and follows the device's lock and whether the device is recognised.
void m_widget::ControlDataReception()
{
    connect(m_model, &MessageModel::sig_MissionCompleted, this, [] { qCDebug(lcWindow) << "当前消息发送任务完成"; });
    connect(m_model, &MessageModel::sig_SystemData5ValueChange, this, &m_widget::showLockState);
    connect(m_editor, &DeviceEditor::settingsUnknown, this, &m_widget::lockUnreadCode);
    // Told once the refused edit's handler has returned.
    connect(
        m_editor, &DeviceEditor::editRefused, this,
        [](const QString &message) { ModalBox::warning(tr("警告"), message); }, Qt::QueuedConnection);

    // The device is known only between its version answer and the end of the link.
    connect(m_model, &MessageModel::sig_UsbConnect, this, [this] { m_deviceRecognised = true; });
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, [this] { m_deviceRecognised = false; });
    connect(m_model, &MessageModel::sig_VersionError, this, [this] { m_deviceRecognised = false; });
}
