#include "m_widget.h"

#include "m_widget_form.h"
#include "messageModel.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace {
const char kDeviceModel[] = "NVX-462-24BD-K7";
}

m_widget::m_widget(int language, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), m_language(language)
{
    ui->setupUi(this);
    setMinimumSize(1200, 690);

    registerDevice();
    installEventFilter(this);

    setWindowTitle(QStringLiteral("Quelmo"));
    setWindowIcon(QIcon(QStringLiteral(":/Picture/logo.ico")));

    m_titleFont = QFont(QStringLiteral("Microsoft YaHei"), 16, 0);
    m_textFont = QFont(QStringLiteral("Microsoft YaHei"), 10, 0);

    const int fontId = QFontDatabase::addApplicationFont(QStringLiteral(":/Picture/iconFont.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    if (!families.isEmpty())
        m_iconFont.setFamily(families.first());
    m_iconFont.setPixelSize(18);

    m_statusTimer.setSingleShot(true);
    connect(&m_statusTimer, &QTimer::timeout, this, &m_widget::onTimeout);
    m_autoConnect = true;
    for (int ch = 0; ch < 10; ++ch)
        m_channelTypes[ch] = -1;

    m_model = new MessageModel(QString::fromLatin1(kDeviceModel), this);

    createMenus();

    initTitleBar();
    InitializationControl();
    connectMainVolume();
    ControlDataReception();
    InitializationConnections();

    m_model->LoadDefaultData();

    connectWindowButtons();
    connect(m_model, &MessageModel::sig_UsbConnect, this, &m_widget::slot_UsbConnect);
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, &m_widget::slot_UsbDisconnect);
    connect(m_model, &MessageModel::sig_VersionError, this, &m_widget::slot_VersionError);

    createMuteShortcuts();

    if (!QGuiApplication::screens().isEmpty()) {
        QScreen *screen = QGuiApplication::screens().first();
        m_startDpi = screen->logicalDotsPerInch();
        qDebug() << "physicalDotsPerInch" << screen->physicalDotsPerInch();
    }

    if (!m_channelButtons.isEmpty())
        m_channelButtons.first()->setChecked(true);
    setFocus();
    qDebug() << "m_widget()";
}

m_widget::~m_widget()
{
    DetachEditHandlers();
    // The link goes first: deleting a running model emits its disconnect,
    // which must not reach a half-destroyed window or the progress dialog.
    DisconnectDevice();
    delete m_model;
    m_model = nullptr;
    delete ui;
    ui = nullptr;
    qDebug() << "m_widget::~m_widget()";
}

void m_widget::createMuteShortcuts()
{
    for (int k = 0; k < 10; ++k) {
        auto *action = new QAction(this);
        action->setProperty("index", k);
        action->setShortcut(QKeySequence(k < 9 ? QStringLiteral("%1").arg(k + 1)
                                               : QStringLiteral("Shift+%1").arg(0)));
        connect(action, &QAction::triggered, this, &m_widget::ToggleChannelMute);
        addAction(action);
    }
}
