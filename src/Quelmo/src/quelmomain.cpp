/*
 * Runs the program in a fixed order. The command line is handled first. Next come the process and
 * Qt settings that have to be made before the application object exists. Then the application is
 * built under a PlatformStartGuard, a second instance is turned away, and the look, locale and
 * main window are set up before the event loop runs. The guard is released right after
 * construction, so held messages are replayed and later ones go straight to the usual handler.
 */
#include "quelmomain.h"

#include "appLog.h"
#include "commandLine.h"
#include "mainwindowmanager.h"
#include "platformStartGuard.h"
#include "screenconstrainfilter.h"
#include "singletonapplication.h"

#include <QFile>
#include <QFont>
#include <QLocale>

#include <malloc.h>

namespace {

// The windows ask for these families by name; on this platform the CJK
// font of the installation stands in for them.
void substituteFonts()
{
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), cjk);
    QFont::insertSubstitutions(QStringLiteral("YaHei"), cjk);
}

void applyStyleSheet(QApplication &app)
{
    QFile file(QStringLiteral(":/qss/m_widget.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    // The style sheet text ends at the first NUL byte, if the resource has one.
    const int end = data.indexOf('\0');
    app.setStyleSheet(QString::fromUtf8(end < 0 ? data : data.left(end)));
    file.close();
}

}

void applyLookAndLocale(QApplication &app)
{
    QLocale locale(QLocale::English, QLocale::Indonesia);
    // Numbers are shown and parsed without group separators, e.g. 1234.5 rather than 1,234.5.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(locale);
    substituteFonts();
    applyStyleSheet(app);
    qCDebug(lcApp) << "Locale for English - Indonesia:" << locale.name();
    qCDebug(lcApp) << "Current locale:" << QLocale().name();
}

void mapLargeBlocksApart()
{
    // Setting the threshold, even to its default, turns its adjustment off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void skipUnusedOpenGl()
{
    // A value the user has already set is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

void prepareApplication()
{
    skipUnusedOpenGl();
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

int quelmoMain(int argc, char **argv, const char *purpose)
{
    const int answered = CommandLine::handle(argc, argv, purpose);
    // A value of zero or more means the command line was fully handled, and that value is the exit
    // code.
    if (answered >= 0)
        return answered;

    mapLargeBlocksApart();
    prepareApplication();

    // argv[0], when there is one, names the program in the guard's fatal line.
    PlatformStartGuard guard(argc > 0 ? argv[0] : "quelmo");
    SingletonApplication app(argc, argv);
    // Released once the application object exists: held messages are replayed and later ones pass
    // straight through.
    guard.release();
    // A second run exits with code 1 before any window is made.
    if (app.anotherInstanceRunning())
        return 1;

    // Parented to the application, which owns it; as an application-wide filter it sees the events
    // of every window.
    auto *filter = new ScreenConstrainFilter(&app);
    app.installEventFilter(filter);

    applyLookAndLocale(app);

    // Lives until the process ends, as the windows it manages.
    auto *manager = new MainWindowManager;
    manager->showMainWindow();

    return app.exec();
}
