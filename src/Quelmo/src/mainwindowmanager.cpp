#include "mainwindowmanager.h"

#include "appLog.h"
#include "m_widget.h"
#include "quelmoConstants.h"

#include <QApplication>
#include <QElapsedTimer>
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
};

const Translation kTranslations[] = {
    {":translations/zh_CN.qm", "zh_CN"},
    {":translations/zh_TW.qm", "zh_TW"},
    {":translations/EN.qm", "EN"},
};

}

MainWindowManager::MainWindowManager(QObject *parent) : QObject(parent)
{
    const int index = storedLanguage();
    m_translator = new QTranslator;
    switchLanguage(index, true);

    m_mainWindow = new m_widget(index, nullptr);
    m_mainWindow->resize(1200, 690);
    QCoreApplication::processEvents();
    connect(m_mainWindow, &m_widget::sig_switchLanguage, this,
            qOverload<int>(&MainWindowManager::switchLanguage));
}

MainWindowManager::~MainWindowManager()
{
    delete m_translator;
    delete m_mainWindow;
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
    delete m_translator;
    m_translator = new QTranslator;
    if (index >= 1 && index <= 3) {
        const Translation &t = kTranslations[index - 1];
        if (m_translator->load(QString::fromLatin1(t.file)))
            QCoreApplication::installTranslator(m_translator);
        else
            qCDebug(lcApp) << "Failed to load translation file for" << t.name;
    }
    QSettings(QLatin1String(Quelmo::SettingsOrganization), QLatin1String(Quelmo::SettingsApplication))
        .setValue(QLatin1String(kLanguageKey), index);
    if (state)
        return;

    if (m_mainWindow) {
        m_mainWindow->disconnect(this);
        // The old link must be down before the new window's link starts, or
        // the two would take each other's answers.
        m_mainWindow->DisconnectDevice();
        m_mainWindow->setAttribute(Qt::WA_DeleteOnClose);
        // For a moment no window is open; that must not end the program.
        m_mainWindow->setAttribute(Qt::WA_QuitOnClose, false);
        m_mainWindow->close();
        m_mainWindow = nullptr;
    }
    m_mainWindow = new m_widget(index, nullptr);
    connect(m_mainWindow, &m_widget::sig_switchLanguage, this,
            qOverload<int>(&MainWindowManager::switchLanguage));
    showMainWindow();
}

void MainWindowManager::showMainWindow()
{
    showSplashScreen();
    m_mainWindow->show();
    m_mainWindow->ConnectDevice();
    QCoreApplication::processEvents();
    centerWindow();
}

void MainWindowManager::showSplashScreen()
{
    auto *splash = new QSplashScreen;
    splash->setPixmap(QPixmap(QStringLiteral(":/Picture/StartLogo.png")));
    splash->show();
    // A window system maps and exposes windows asynchronously: wait for the
    // exposure (briefly) and paint before the pause, or it stays blank.
    QElapsedTimer clock;
    clock.start();
    QWindow *handle = splash->windowHandle();
    while (handle && !handle->isExposed() && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::sync();

    const qint64 remaining = 2000 - clock.elapsed();
    if (remaining > 0)
        QThread::msleep(static_cast<unsigned long>(remaining));
    delete splash;
}

void MainWindowManager::centerWindow()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect geometry = screen->geometry();
    const QPoint center((geometry.left() + geometry.right()) / 2,
                        (geometry.top() + geometry.bottom()) / 2);
    const QPoint position(center.x() - 600, center.y() - 375);
    qCDebug(lcApp) << "window" << m_mainWindow->geometry() << "screen" << geometry << "center" << center
             << "move to" << position;
    m_mainWindow->move(position);
}
