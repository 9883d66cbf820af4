// Takes the screenshots the AppStream metadata names: the main window
// connected to the simulated device, in each of its three languages, drawn
// on the X display where there is one (its fonts are a screen's; offscreen
// text comes out wider and is cut), else offscreen. Run by hand after a
// visible change, then commit the PNGs:
//   metainfo_screenshots packaging/screenshots

#include "stripFixture.h"

#include "quelmomain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // The user's own settings stay out of it.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    struct Shot {
        int language;
        const char *translation;
        const char *file;
    };
    const Shot shots[] = {
        {3, ":/translations/EN.qm", "main-en.png"},
        {1, ":/translations/zh_CN.qm", "main-zh_CN.png"},
        {2, ":/translations/zh_TW.qm", "main-zh_TW.png"},
    };
    bool ok = true;
    for (const Shot &shot : shots) {
        QTranslator translator;
        ok = translator.load(QString::fromLatin1(shot.translation)) && ok;
        QCoreApplication::installTranslator(&translator);
        StripTest::prepareDevice();
        m_widget window(shot.language);
        window.resize(1200, 690);
        window.m_linkPairs() = {{2, 3}};
        window.show();
        window.ConnectDevice();
        StripTest::awaitReadAll(&window);
        window.m_channelButtons()[3]->setChecked(true);
        QTest::qWait(300);
        ok = window.grab().save(dir.filePath(QString::fromLatin1(shot.file))) && ok;
        window.DisconnectDevice();
        QCoreApplication::removeTranslator(&translator);
    }
    return ok ? 0 : 1;
}
