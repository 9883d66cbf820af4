#include "deviceNotifier.h"
#include "m_widget.h"
#include "mainwindowmanager.h"
#include "messageModel.h"
#include "simhid.h"
#include "singleInstanceLock.h"
#include "warningguard.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QScreen>
#include <QtTest>

namespace {

QList<m_widget *> mainWindows()
{
    QList<m_widget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<m_widget *>(w))
            windows << m;
    return windows;
}

int visibleSplashes()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<QSplashScreen *>(w) && w->isVisible() ? 1 : 0;
    return n;
}

int registrations(const QString &fontFamily)
{
    int n = 0;
    for (int id = 0; id < 64; ++id)
        n += QFontDatabase::applicationFontFamilies(id).contains(fontFamily) ? 1 : 0;
    return n;
}

void storeLanguage(const QVariant &value)
{
    QSettings settings(QStringLiteral("Verrin"), QStringLiteral("Quelmo"));
    if (value.isValid())
        settings.setValue(QStringLiteral("Language"), value);
    else
        settings.remove(QStringLiteral("Language"));
}

int storedLanguage()
{
    return QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).value(QStringLiteral("Language")).toInt();
}

QString checkedLanguage(m_widget *window)
{
    for (QAction *a : window->m_settingsMenu->actions())
        if (a->menu())
            for (QAction *lang : a->menu()->actions())
                if (lang->isChecked())
                    return lang->text();
    return QString();
}

}

// Start-up: the stored language, the window manager's window and its
// replacement on a language change, and the single instance.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
    }

    void init() { simhid::reset(); }

    void storedLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("none") << QVariant() << 3;
        QTest::newRow("0") << QVariant(0) << 3;
        QTest::newRow("-5") << QVariant(-5) << 3;
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("2") << QVariant(2) << 2;
        QTest::newRow("7 (no translation)") << QVariant(7) << 7;
    }

    void storedLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, index);
        storeLanguage(stored);
        MainWindowManager manager;
        QCOMPARE(manager.mainWindow()->m_language, index);
        QCOMPARE(::storedLanguage(), index);
        QCOMPARE(manager.mainWindow()->size(), QSize(1200, 690));
    }

    void languageMenuMarksTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("checked");
        QTest::newRow("1") << 1 << QStringLiteral("简体中文");
        QTest::newRow("2") << 2 << QStringLiteral("繁体中文");
        QTest::newRow("3") << 3 << QStringLiteral("English");
        QTest::newRow("7") << 7 << QStringLiteral("简体中文");
    }

    void languageMenuMarksTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, checked);
        m_widget window(language);
        QCOMPARE(checkedLanguage(&window), checked);
    }

    void showConnectsAndCentres()
    {
        storeLanguage(1);
        QElapsedTimer clock;
        clock.start();
        MainWindowManager manager;
        // The splash is up before the window is shown, the window built behind it.
        QCOMPARE(visibleSplashes(), 1);
        QVERIFY(!manager.mainWindow()->isVisible());
        manager.showMainWindow();
        QVERIFY(clock.elapsed() >= 2000); // the splash's hold
        QCOMPARE(visibleSplashes(), 0);
        m_widget *window = manager.mainWindow();
        QVERIFY(window->isVisible());
        // The offscreen screen (800x600) is too small for the form.
        QTRY_VERIFY(window->isMaximized());
        QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QPushButton *>(QStringLiteral("LinkButton"))->text(),
                                  QStringLiteral("已连接"), 10000);
    }

    void languageSwitchReplacesTheWindow()
    {
        storeLanguage(1);
        MainWindowManager manager;
        manager.showMainWindow();
        QPointer<m_widget> old = manager.mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(old->m_model->m_running, 10000);

        emit old->sig_switchLanguage(3);

        QTRY_VERIFY(old.isNull());
        QCOMPARE(mainWindows().size(), 1);
        m_widget *window = manager.mainWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->m_language, 3);
        QCOMPARE(::storedLanguage(), 3);
        QCOMPARE(checkedLanguage(window), QStringLiteral("English"));
        QTRY_VERIFY_WITH_TIMEOUT(window->m_model->m_running, 10000);
        QCOMPARE(simhid::openHandleCount(), 1);
        QVERIFY(qApp->quitOnLastWindowClosed());
        // The icon font of all the windows built so far is registered once.
        QCOMPARE(registrations(window->m_iconFont.family()), 1);
    }

    void secondInstanceExitsWithOne()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        SingleInstanceLock first(QStringLiteral("QuelmoAppMutex"));
        QVERIFY(first.tryLock());

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/test_secondInstanceHelper"),
                     QStringList());
        QVERIFY(second.waitForFinished(30000));
        qputenv("XDG_RUNTIME_DIR", previous);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(),
                 QStringLiteral("错误|该应用程序已在运行。"));
    }

private:
    QTemporaryDir m_settingsDir;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
