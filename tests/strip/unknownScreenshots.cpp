// Takes the screenshots looked at before landing changes to how the window
// shows records the device could not be read for and what it shows after
// the device stopped answering, in one language: the read-all's message,
// the window with an unknown channel and unknown speaker types, a refused
// edit's message, a system dialog of an unknown block, and the strip and its
// message after a time-out.
// Run under Xvfb, with a window manager for the window frames:
//   unknown_screenshots <dir> <zh_CN|zh_TW|EN>

#include "stripFixture.h"

#include "audio_source_volume_dialog.h"
#include "deviceEditor.h"
#include "m_widget_form.h"
#include "quelmomain.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace {

bool shoot(const QString &path)
{
    QTest::qWait(400);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const QString language = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("zh_CN");
    QTranslator translator;
    if (!translator.load(QStringLiteral(":/translations/%1.qm").arg(language)))
        return 2;
    app.installTranslator(&translator);
    const int index = language == QLatin1String("zh_TW") ? 2 : language == QLatin1String("EN") ? 3 : 1;

    // Every message box is shot as it opens, then closed.
    QStringList boxes {QStringLiteral("unknown-readall-message.png"), QStringLiteral("unknown-refused-message.png"),
                       QStringLiteral("unknown-timeout-message.png")};
    bool ok = true;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("shot").toBool())
            return;
        box->setProperty("shot", true);
        ok = shoot(dir.filePath(boxes.isEmpty() ? QStringLiteral("unknown-other-message.png") : boxes.takeFirst()))
            && ok;
        box->accept();
    });
    boxWatch.start(200);

    StripTest::prepareDevice();
    StripTest::shortReads(OutputData, 3);
    StripTest::shortReads(SystemData, SysData2);
    StripTest::shortReads(SystemData, SysData3, 8);
    auto window = std::make_unique<m_widget>(index);
    window->move(0, 0);
    window->show();
    // A slow bus keeps the read-all's progress dialog up long enough to see.
    simhid::setReportTime(std::chrono::milliseconds(4));
    window->ConnectDevice();
    QElapsedTimer progress;
    progress.start();
    while (!window->m_progressDialog->isVisible() && progress.elapsed() < 5000)
        QTest::qWait(20);
    ok = shoot(dir.filePath(QStringLiteral("unknown-progress.png"))) && ok;
    simhid::setReportTime(std::chrono::microseconds(0));
    StripTest::awaitReadAll(window.get());
    QTest::qWait(1500);
    window->m_channelButtons()[3]->setChecked(true);
    ok = shoot(dir.filePath(QStringLiteral("unknown-window.png"))) && ok;

    // The mix dialog's level of an unknown channel: refused and told.
    window->m_editor->setMixLevel(3, 2, 50);
    QTest::qWait(1500);

    auto *volumes = new audio_source_volume_dialog(window->m_titleFont, window->m_editor, window.get());
    volumes->setWindowTitle(QCoreApplication::translate("m_widget", "音源音量"));
    volumes->show();
    ok = shoot(dir.filePath(QStringLiteral("unknown-source-volumes.png"))) && ok;
    delete volumes;

    StripTest::shortenTimeout(window.get());
    StripTest::refuseWrites(OutputData, 0);
    window->m_channelButtons()[0]->setChecked(true);
    QTest::mouseClick(window->m_polarityButtons()[0], Qt::LeftButton);
    ok = shoot(dir.filePath(QStringLiteral("unknown-before-timeout.png"))) && ok;
    QTest::qWait(3000);
    ok = shoot(dir.filePath(QStringLiteral("unknown-after-timeout.png"))) && ok;
    return ok && boxes.isEmpty() ? 0 : 1;
}
