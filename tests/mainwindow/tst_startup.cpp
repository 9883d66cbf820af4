/*
 * Tests start-up of the tool: the language read from settings and written back, the splash and the
 * hidden window the manager builds behind it, the replacement of that window on a language switch,
 * and the refusal of a second instance. Other tests start the tool's executables or a helper as
 * child processes, most with the display variables removed, and check the command line, the
 * one-line messages when no window system or platform is there, and each program's help. The
 * helpers in the anonymous namespace read state from the running application: top-level windows,
 * visible splashes, font registrations, the stored language and the checked language action. init
 * resets the simulated HID device before each test.
 */
#include "commandLine.h"
#include "deviceNotifier.h"
#include "m_widget.h"
#include "mainwindowmanager.h"
#include "messageModel.h"
#include "quelmomain.h"
#include "simhid.h"
#include "singleInstanceLock.h"
#include "privateSettings.h"
#include "warningguard.h"

#include <QAction>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// Collects every top-level m_widget, visible or not; after a language switch there must be exactly
// one, which shows that the old window is gone.
QList<m_widget *> mainWindows()
{
    QList<m_widget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<m_widget *>(w))
            windows << m;
    return windows;
}

// Counts only visible QSplashScreen top-levels, so a splash that is closed but not yet deleted
// counts as zero.
int visibleSplashes()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += qobject_cast<QSplashScreen *>(w) && w->isVisible() ? 1 : 0;
    return n;
}

// Looks at application font ids 0 to 63 and counts those whose families include the given one.
int registrations(const QString &fontFamily)
{
    int n = 0;
    for (int id = 0; id < 64; ++id)
        n += QFontDatabase::applicationFontFamilies(id).contains(fontFamily) ? 1 : 0;
    return n;
}

// An invalid QVariant removes the Language key, so the tool finds no stored language at all.
void storeLanguage(const QVariant &value)
{
    QSettings settings(QStringLiteral("Verrin"), QStringLiteral("Quelmo"));
    if (value.isValid())
        settings.setValue(QStringLiteral("Language"), value);
    else
        settings.remove(QStringLiteral("Language"));
}

// A missing or non-numeric value reads as 0, as QVariant::toInt gives for both.
int storedLanguage()
{
    return QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).value(QStringLiteral("Language")).toInt();
}

// Searches the submenus of the settings menu and returns the text of the first checked action; an
// empty string means none is checked.
QString checkedLanguage(m_widget *window)
{
    for (QAction *a : window->m_settingsMenu()->actions())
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
    // DeviceNotifier's default source is set before any manager in the tests below is built.
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settings.isValid());
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
    }

    // Each test starts from a fresh simulated device, since showConnectsAndCentres and
    // languageSwitchReplacesTheWindow depend on its connection and its open handles.
    void init() { simhid::reset(); }

    void storedLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("index");
        // None, 0 and negative values fall back to 3; 1 and 2 are kept, and 7 is kept although no
        // translation exists for it.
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
        // The manager writes the chosen index back, so a fallback to 3 is stored as well.
        QCOMPARE(::storedLanguage(), index);
        // The window has this size before it is shown, whatever the language.
        QCOMPARE(manager.mainWindow()->size(), QSize(1200, 690));
    }

    // The splash picture has no words of its own: its subtitle is drawn in
    // the window's language.
    void splashSubtitleFollowsTheLanguage()
    {
        const struct {
            int language;
            const char *subtitle;
        } languages[] = {{1, "车载音频 DSP 配置"}, {2, "車載音訊 DSP 設定"}, {3, "Car audio DSP configuration"}};
        // The bare picture from the resources is the reference: each drawn splash must keep its
        // size but differ from it and from every earlier one.
        const QImage bare(QStringLiteral(":/Picture/StartLogo.png"));
        MainWindowManager manager;
        QList<QImage> drawn;
        for (const auto &l : languages) {
            manager.switchLanguage(l.language, true);
            // The translator installed by the switch must turn the subtitle's source text into the
            // row's text, which is the text drawn on the splash.
            QCOMPARE(QCoreApplication::translate("MainWindowManager", "车载音频 DSP 配置"), QString::fromUtf8(l.subtitle));
            const QImage picture = MainWindowManager::splashPicture();
            QCOMPARE(picture.size(), bare.size());
            // Converting to the bare image's format makes the two images comparable pixel by
            // pixel.
            QVERIFY(picture.convertToFormat(bare.format()) != bare);
            for (const QImage &other : qAsConst(drawn))
                QVERIFY(picture != other);
            drawn << picture;
        }
    }

    // Qt's own texts (message-box buttons, edit menus, file dialogs) come
    // from the system's Qt translations and change with the language.
    void qtTextsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("selectAll");
        QTest::newRow("zh_CN") << 1 << QStringLiteral("确定") << QStringLiteral("全选");
        QTest::newRow("zh_TW") << 2 << QStringLiteral("確定") << QStringLiteral("全部選擇");
        QTest::newRow("EN") << 3 << QStringLiteral("OK") << QStringLiteral("Select All");
    }

    void qtTextsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, ok);
        QFETCH(QString, selectAll);
        const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        // Both Chinese Qt translation files must be on the system; without them Qt's texts would
        // stay English and the Chinese rows would fail for the wrong reason.
        for (const char *locale : {"zh_CN", "zh_TW"}) {
            const QString file = QDir(folder).filePath(QStringLiteral("qtbase_%1.qm").arg(QLatin1String(locale)));
            QVERIFY2(QFile::exists(file), qPrintable(file + QStringLiteral(" is missing: install qttranslations5-l10n "
                                                                          "(bash scripts/install-deps.sh)")));
        }
        // The stored language differs from the one switched to (2 for row 1, 1 otherwise), so the
        // switch really changes the loaded translations.
        storeLanguage(language == 1 ? 2 : 1);
        MainWindowManager manager;
        manager.switchLanguage(language, true);

        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), ok);
        QLineEdit edit;
        // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it at the
        // end of the test.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList entries;
        for (QAction *action : menu->actions())
            entries << action->text().section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(entries.contains(selectAll), qPrintable(entries.join(QLatin1String(", "))));
    }

    void showConnectsAndCentres()
    {
        storeLanguage(1);
        QElapsedTimer clock;
        clock.start();
        // Constructing the manager already shows the splash and builds the window hidden.
        MainWindowManager manager;
        // The splash is up before the window is shown, the window built behind it.
        QCOMPARE(visibleSplashes(), 1);
        QVERIFY(!manager.mainWindow()->isVisible());
        manager.showMainWindow();
        // showMainWindow returns only after the splash has been held at least 2000 ms, counted
        // from before the manager was built.
        QVERIFY(clock.elapsed() >= 2000); // the splash's hold
        QCOMPARE(visibleSplashes(), 0);
        m_widget *window = manager.mainWindow();
        QVERIFY(window->isVisible());
        // The offscreen screen (800x600) is too small for the form.
        QTRY_VERIFY(window->isMaximized());
        // The link button shows the connected text once the simulated device is open; that can
        // take a while, so the wait is up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(window->findChild<QPushButton *>(QStringLiteral("LinkButton"))->text(),
                                  QStringLiteral("已连接"), 10000);
    }

    void languageSwitchReplacesTheWindow()
    {
        storeLanguage(1);
        MainWindowManager manager;
        manager.showMainWindow();
        QPointer<m_widget> old = manager.mainWindow();
        // The switch waits until the old window's model runs, so it replaces a fully started
        // window that holds the device.
        QTRY_VERIFY_WITH_TIMEOUT(old->m_model->m_running, 10000);

        // The signal from the old window starts the replacement; the QPointer turns null only once
        // the old window has been deleted.
        emit old->sig_switchLanguage(3);

        QTRY_VERIFY(old.isNull());
        QCOMPARE(mainWindows().size(), 1);
        m_widget *window = manager.mainWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->m_language, 3);
        QCOMPARE(::storedLanguage(), 3);
        QCOMPARE(checkedLanguage(window), QStringLiteral("English"));
        QTRY_VERIFY_WITH_TIMEOUT(window->m_model->m_running, 10000);
        // One open handle means the old window's handle was released and the new window opened its
        // own.
        QCOMPARE(simhid::openHandleCount(), 1);
        // quitOnLastWindowClosed must be true after the switch, so closing the new window still
        // ends the application.
        QVERIFY(qApp->quitOnLastWindowClosed());
        // The icon font of all the windows built so far is registered once.
        QCOMPARE(registrations(window->m_iconFont.family()), 1);
    }

    // Qt's own -platform reaches the application object past the tool's
    // command line, as the environment does.
    void secondInstanceExitsWithOne_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("platform");
        // One row names the platform in QT_QPA_PLATFORM, the other with -platform on the command
        // line and no variable.
        QTest::newRow("environment") << QStringList() << QStringLiteral("offscreen");
        QTest::newRow("-platform") << QStringList{"-platform", "offscreen"} << QString();
    }

    void secondInstanceExitsWithOne()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, platform);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        // The previous value is saved and restored once the child ends, so later tests use the
        // usual runtime folder.
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // This process holds the lock in the temporary runtime folder the child also sees, so the
        // child finds an instance already running.
        SingleInstanceLock first(QStringLiteral("QuelmoAppMutex"));
        QVERIFY(first.tryLock());

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DISPLAY and the inherited platform are removed, so only the row's way of naming the
        // platform reaches the helper.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        second.setProcessEnvironment(env);
        second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/test_secondInstanceHelper"), args);
        QVERIFY(second.waitForFinished(30000));
        qputenv("XDG_RUNTIME_DIR", previous);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        // The helper's stdout, trimmed, must be exactly this message line, and its exit code 1.
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(),
                 QStringLiteral("错误|该应用程序已在运行。"));
    }

    // Start-up logs the number locale it makes the default, and the default.
    void logsTheLocale()
    {
        // The default locale is saved because applyLookAndLocale changes it, and it is restored at
        // the end.
        const QLocale before;
        // Qt has no English of Indonesia of its own: the name is its fallback's.
        const QString name = QLocale(QLocale::English, QLocale::Indonesia).name();
        // Debug output of quelmo.app is on only for this call; ignoreMessage makes both expected
        // lines required, so the test fails if either is missing or differs.
        QLoggingCategory::setFilterRules(QStringLiteral("quelmo.app.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Locale for English - Indonesia: \"%1\"").arg(name)));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Current locale: \"%1\"").arg(name)));
        applyLookAndLocale(*qApp);
        QLoggingCategory::setFilterRules(QString());
        // applyLookAndLocale also sets the tool's style sheet, which is cleared so later tests run
        // unstyled.
        qApp->setStyleSheet(QString());
        QLocale::setDefault(before);
    }

    // The tool's command line answers without a display: no DISPLAY and no
    // platform are given, so a QApplication could not start.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // QUELMO_VERSION is a build-time macro, so the expected version line follows the build.
        const QString version = QStringLiteral("quelmo " QUELMO_VERSION "\n");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
        // Qt's own options, with or without a value, are passed over before --version is handled.
        QTest::newRow("Qt options, then --version")
            << QStringList{"-platform", "xcb", "-style=fusion", "-reverse", "--version"} << 0 << version << QString();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << QStringLiteral("-v, --version") << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << QStringLiteral("-h, --help") << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QString()
                                        << QStringLiteral("quelmo: Unknown option 'bogus'.");
        // An unknown option wins over --version: the exit code is 2 rather than 0.
        QTest::newRow("unknown beside --version") << QStringList{"--version", "-x"} << 2 << QString()
                                                  << QStringLiteral("Unknown option 'x'.");
        QTest::newRow("argument") << QStringList{"preset.dspAll"} << 2 << QString()
                                  << QStringLiteral("Unexpected argument 'preset.dspAll'.");
        // -platform as the last argument lacks its value, so it is an error and not a skipped Qt
        // option.
        QTest::newRow("Qt option without its value") << QStringList{"-platform"} << 2 << QString()
                                                     << QStringLiteral("Missing value after '-platform'.");
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these variables a QApplication could not start, so passing rows show the answers
        // come before one is built.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QUELMO_TOOL), args);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        const QString stdOut = QString::fromLocal8Bit(tool.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), exitCode);
        if (exitCode == 0) {
            QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
            QVERIFY2(!stdOut.contains(QStringLiteral("platformtheme")), qPrintable(stdOut)); // Qt's own stay hidden
        } else {
            // Every failing row must also end with the hint to try --help, besides its own
            // message.
            QVERIFY2(stdErr.contains(err) && stdErr.contains(QStringLiteral("Try 'quelmo --help'.")),
                     qPrintable(stdErr));
        }
    }

    // Without a window system Qt would abort; the tool says why in one line.
    void withoutAWindowSystem_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("display");
        QTest::newRow("no display") << QStringList() << QString();
        // A DISPLAY that is set but has no server behind it must give the same single line as no
        // DISPLAY at all.
        QTest::newRow("a display that does not answer") << QStringList() << QStringLiteral(":977");
        QTest::newRow("-platform xcb") << QStringList{"-platform", "xcb"} << QString();
    }

    void withoutAWindowSystem()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, display);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QUELMO_TOOL), args);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 1);
        const QStringList lines =
            QString::fromLocal8Bit(tool.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly one non-empty line on stderr: any text from Qt itself would add lines.
        QCOMPARE(lines.size(), 1);
        const QString line = lines.first();
        // The line must start with the program name, speak of the graphical session and point to
        // -platform offscreen.
        QVERIFY2(line.startsWith(QStringLiteral("quelmo: ")) && line.contains(QStringLiteral("graphical session"))
                     && line.contains(QStringLiteral("-platform offscreen")),
                 qPrintable(line));
    }

    // A platform that is not there is what is wrong, not the window system.
    void withAPlatformThatIsNotThere_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("variable");
        QTest::newRow("-platform nosuch") << QStringList{"-platform", "nosuch"} << QString();
        QTest::newRow("QT_QPA_PLATFORM=nosuch") << QStringList() << QStringLiteral("nosuch");
    }

    void withAPlatformThatIsNotThere()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, variable);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        // The row names the platform either through QT_QPA_PLATFORM or through -platform.
        if (!variable.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), variable);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QUELMO_TOOL), args);
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 1);
        const QStringList lines =
            QString::fromLocal8Bit(tool.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QString line = lines.first();
        // The message must quote the platform asked for, list offscreen and xcb, and not blame the
        // graphical session.
        QVERIFY2(line.startsWith(QStringLiteral("quelmo: ")) && line.contains(QStringLiteral("\"nosuch\""))
                     && line.contains(QStringLiteral("offscreen")) && line.contains(QStringLiteral("xcb"))
                     && !line.contains(QStringLiteral("graphical session")),
                 qPrintable(line));
    }

    // Each program's help says what it is.
    void helpGivesThePurpose_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("purpose");
        // ToolPurpose and DemoPurpose come from CommandLine itself, so the help is checked against
        // the texts the programs use.
        QTest::newRow("quelmo") << QStringLiteral(QUELMO_TOOL) << QString::fromLatin1(CommandLine::ToolPurpose);
        QTest::newRow("quelmo-demo") << QStringLiteral(QUELMO_DEMO_TOOL)
                                     << QString::fromLatin1(CommandLine::DemoPurpose);
    }

    void helpGivesThePurpose()
    {
        QFETCH(QString, program);
        QFETCH(QString, purpose);
        QProcess tool;
        tool.start(program, {QStringLiteral("--help")});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        const QString help = QString::fromLocal8Bit(tool.readAllStandardOutput());
        QVERIFY2(help.contains(purpose), qPrintable(help));
        // Only the demo's help may mention simulated; the plain tool's must not.
        QCOMPARE(help.contains(QStringLiteral("simulated")), program.endsWith(QStringLiteral("-demo")));
    }

private:
    QuelmoTest::PrivateSettings m_settings;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
