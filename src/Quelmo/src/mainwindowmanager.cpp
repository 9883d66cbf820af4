#include "mainwindowmanager.h"

#include "appLog.h"
#include "lookHelpers.h"
#include "m_widget.h"
#include "quelmoConstants.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QLibraryInfo>
#include <QPixmapCache>
#include <QScreen>
#include <QSettings>
#include <QSplashScreen>
#include <QThread>
#include <QTranslator>
#include <QWindow>

namespace {

const char kLanguageKey[] = "Language";

struct Translation {
    const char *file;
    const char *name;
    const char *qtLocale; // Qt's own texts; none for English, their source language
};

const Translation kTranslations[] = {
    {":translations/zh_CN.qm", "zh_CN", "zh_CN"},
    {":translations/zh_TW.qm", "zh_TW", "zh_TW"},
    {":translations/EN.qm", "EN", nullptr},
};

// Qt's dialogs, message-box buttons and edit menus, from the system's Qt
// translations (Debian: qttranslations5-l10n).
void loadQtTranslation(QTranslator *translator, const char *locale)
{
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    const QString file = QStringLiteral("qtbase_") + QLatin1String(locale);
    if (translator->load(file, folder))
        QCoreApplication::installTranslator(translator);
    else
        qCWarning(lcApp) << "Qt's own translation" << file << "is not installed in" << folder;
}

// Widgets that the style sheet style draws through their parent's rules: a
// spin box's or combo box's line edit, a scroll area's viewport. The style
// still caches lookups made for them, but drops a widget's cache only on the
// destroyed() of widgets it styles itself.
bool styledThroughParent(const QWidget *widget)
{
    if (!widget->styleSheet().isEmpty())
        return false;
    const QWidget *parent = widget->parentWidget();
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(parent))
        return area->viewport() == widget;
    return qobject_cast<const QLineEdit *>(widget)
           && (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent));
}

}

MainWindowManager::MainWindowManager(QObject *parent) : QObject(parent)
{
    // Polished under the application's style sheet, the probe's destroyed()
    // reaches the style's cache (and nothing else): relayed through it, the
    // destroyed() of widgets styled through their parent drops their entries.
    m_styleProbe = new QWidget;
    m_styleProbe->ensurePolished();

    const int index = storedLanguage();
    m_translator = new QTranslator;
    m_qtTranslator = new QTranslator;
    switchLanguage(index, true);

    // The window is built while the splash holds, so the splash is on
    // screen first and the build costs no time the user sees.
    showSplashScreen();
    m_mainWindow = new m_widget(index, nullptr);
    m_mainWindow->resize(1200, 690);
    // Input still waits for the end of the splash, as during its hold.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    connect(m_mainWindow, &m_widget::sig_switchLanguage, this,
            qOverload<int>(&MainWindowManager::switchLanguage));
}

MainWindowManager::~MainWindowManager()
{
    delete m_splash;
    delete m_translator;
    delete m_qtTranslator;
    delete m_mainWindow;
    delete m_styleProbe;
    qCDebug(lcApp) << " MainWindowManager::~MainWindowManager()";
}

int MainWindowManager::storedLanguage()
{
    QSettings settings{QLatin1String(Quelmo::SettingsOrganization), QLatin1String(Quelmo::SettingsApplication)};
    const int value = settings.value(QLatin1String(kLanguageKey), 0).toInt();
    return value < 1 ? 3 : value;
}

void MainWindowManager::switchLanguage(int index)
{
    switchLanguage(index, false);
}

void MainWindowManager::switchLanguage(int index, bool state)
{
    QCoreApplication::removeTranslator(m_translator);
    QCoreApplication::removeTranslator(m_qtTranslator);
    delete m_translator;
    delete m_qtTranslator;
    m_translator = new QTranslator;
    m_qtTranslator = new QTranslator;
    if (index >= 1 && index <= 3) {
        const Translation &t = kTranslations[index - 1];
        if (m_translator->load(QString::fromLatin1(t.file)))
            QCoreApplication::installTranslator(m_translator);
        else
            qCDebug(lcApp) << "Failed to load translation file for" << t.name;
        if (t.qtLocale)
            loadQtTranslation(m_qtTranslator, t.qtLocale);
    }
    QSettings(QLatin1String(Quelmo::SettingsOrganization), QLatin1String(Quelmo::SettingsApplication))
        .setValue(QLatin1String(kLanguageKey), index);
    if (state)
        return;

    bool locked = false;
    DeviceEditor::Handover undelivered;
    bool maximised = false;
    QRect normalPlace;
    if (m_mainWindow) {
        maximised = m_mainWindow->isMaximized();
        normalPlace = m_mainWindow->isMaximized() ? m_mainWindow->normalGeometry() : m_mainWindow->geometry();
        m_mainWindow->disconnect(this);
        undelivered = m_mainWindow->deliverQueuedEdits();
        locked = m_mainWindow->m_locked;
        // The old link must be down before the new window's link starts, or
        // the two would take each other's answers.
        m_mainWindow->DisconnectDevice();
        m_mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        // For a moment no window is open; that must not end the program.
        m_mainWindow->setAttribute(Qt::WA_QuitOnClose, false);
        // The style keeps what it drew for the old window's controls in the
        // pixmap cache, where the new window never finds it again: each
        // switch would add to the cache until it is full.
        connect(m_mainWindow, &QObject::destroyed, this, [] { QPixmapCache::clear(); });
        // Each spin box would otherwise leave its line edit's entry behind.
        for (QWidget *widget : m_mainWindow->findChildren<QWidget *>()) {
            if (styledThroughParent(widget))
                connect(widget, &QObject::destroyed, m_styleProbe, &QObject::destroyed);
        }
        m_mainWindow->close();
        m_mainWindow = nullptr;
    }
    showSplashScreen();
    m_mainWindow = new m_widget(index, nullptr);
    if (locked)
        m_mainWindow->startLocked();
    connect(m_mainWindow, &m_widget::sig_switchLanguage, this,
            qOverload<int>(&MainWindowManager::switchLanguage));
    m_mainWindow->takeOver(undelivered);
    // The new window stands as the old one stood; showMainWindow centres
    // only a window not placed yet.
    if (normalPlace.isValid())
        m_mainWindow->setGeometry(normalPlace);
    if (maximised)
        m_mainWindow->setWindowState(Qt::WindowMaximized);
    showMainWindow();
}

void MainWindowManager::showMainWindow()
{
    if (!m_splash)
        showSplashScreen();
    endSplashScreen();
    m_mainWindow->show();
    QCoreApplication::processEvents();
    if (!m_mainWindow->testAttribute(Qt::WA_Moved) && !m_mainWindow->isMaximized())
        centerWindow();
    // After the window is placed: what the link tells at once (a device it
    // may not open) comes up over the window where it stays.
    m_mainWindow->ConnectDevice();
}

void MainWindowManager::showSplashScreen()
{
    m_splash = new QSplashScreen;
    // Not through QPixmap's file loading, whose cache would keep the picture
    // for the rest of the process after the splash has gone.
    m_splash->setPixmap(QPixmap::fromImage(splashPicture()));
    m_splash->show();
    m_splashClock.start();
    // A window system maps and exposes windows asynchronously: wait for the
    // exposure (briefly) and paint before anything else, or it stays blank.
    QWindow *handle = m_splash->windowHandle();
    while (handle && !handle->isExposed() && m_splashClock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    m_splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::sync();
}

QImage MainWindowManager::splashPicture()
{
    QImage picture = Look::picture(QStringLiteral(":/Picture/StartLogo.png"));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(19);
    painter.setFont(font);
    painter.setPen(QColor(0x8b, 0x97, 0xab));
    // Under the name, where the picture leaves room for it.
    painter.drawText(QPointF(254, 204), tr("车载音频 DSP 配置"));
    return picture;
}

// The rest of the splash's two seconds, without events, then it goes.
void MainWindowManager::endSplashScreen()
{
    const qint64 remaining = 2000 - m_splashClock.elapsed();
    if (remaining > 0)
        QThread::msleep(static_cast<unsigned long>(remaining));
    delete m_splash;
    m_splash = nullptr;
}

void MainWindowManager::centerWindow()
{
    QScreen *screen = m_mainWindow->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window's own size as shown, in logical pixels: a screen scaled by
    // its pixel density has fewer of them than it has pixels. While a window
    // manager is still framing it, its frame may read as 1x1.
    const QSize size = m_mainWindow->frameGeometry().size().expandedTo(m_mainWindow->size());
    const QRect available = screen->availableGeometry();
    const QRect placed = placedGeometry(size, available);
    qCDebug(lcApp) << "window" << m_mainWindow->frameGeometry() << "available" << available << "placed" << placed;
    if (placed.isNull())
        m_mainWindow->showMaximized();
    else
        m_mainWindow->move(placed.topLeft());
}

QRect MainWindowManager::placedGeometry(const QSize &size, const QRect &available)
{
    if (size.width() > available.width() || size.height() > available.height())
        return QRect();
    // Centred, 30 pixels above the centre where the screen leaves room.
    const QPoint centre = available.center();
    const int x = centre.x() - size.width() / 2;
    const int y = centre.y() - size.height() / 2 - 30;
    return QRect(QPoint(qBound(available.left(), x, available.right() - size.width() + 1),
                        qBound(available.top(), y, available.bottom() - size.height() + 1)),
                 size);
}
