// Takes the screenshots of the system, reset and firmware dialogs looked at
// before landing changes to them, in one language: every dialog, the
// firmware dialog in each of its states and the boxes it shows.
// Run under Xvfb, with a window manager for the window frames:
//   system_screenshots <dir> <zh_CN|zh_TW|EN>

#include "about_dialog.h"
#include "advanced_dialog.h"
#include "audio_source_volume_dialog.h"
#include "custom_audio_source_dialog.h"
#include "default_audio_source_dialog.h"
#include "deviceEditor.h"
#include "firmware_update_dialog.h"
#include "deviceEditor.h"
#include "linkFixture.h"
#include "modalbox.h"
#include "rem_delay_dialog.h"
#include "reset_dialog.h"
#include "quelmomain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// The window with its frame, and whatever lies on it (a box over a dialog).
bool shoot(const QList<QWidget *> &windows, const QString &path)
{
    // An empty QRect united with a frame gives that frame, so the area grows to the smallest
    // rectangle holding every window, frames included.
    QRect area;
    for (QWidget *w : windows)
        area |= w->frameGeometry();
    // Grabbing screen coordinates rather than one widget also takes the window manager's frame and
    // any box lying over the dialog.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                                       area.height());
    return shot.save(path);
}

void settle()
{
    // A fixed half second for painting and the window manager to finish before a shot.
    QTest::qWait(500);
}

// The main window's titles are in its own translation context.
QString windowTitle(const char *text)
{
    return QCoreApplication::translate("m_widget", text);
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    // Without arguments, shots go to the current folder in zh_CN.
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const QString language = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("zh_CN");
    QTranslator translator;
    // When no translation loads, the dialogs keep their Chinese source texts.
    if (translator.load(QStringLiteral(":translations/%1.qm").arg(language)))
        QCoreApplication::installTranslator(&translator);
    // For example, file("about") with language EN gives "about-EN.png" in the chosen folder.
    const auto file = [&](const QString &name) { return dir.filePath(QStringLiteral("%1-%2.png").arg(name, language)); };

    // Without a connected simulated device there is nothing to show, so the run ends with exit
    // code 1.
    std::unique_ptr<MessageModel> model = LinkFixture::connectedModel();
    if (!model)
        return 1;
    DeviceEditor editor(model.get());
    // A reference, so the values set below change the model's own system record.
    System &system = *model->m_system;
    system = Records::factorySystem();
    system.Remoutdelay = 35;
    system.HighVOL = 80;
    system.BTVOL = 55;
    system.CoaxialVOL = 100;
    system.PlayerVOL = 20;
    system.Sourbit = 0x6B;
    system.Bootsource = 3;
    system.noisegateT = 3;
    QFont textFont(QStringLiteral("Microsoft YaHei"), 10);
    QFont titleFont(QStringLiteral("Microsoft YaHei"), 16);
    bool autoConnect = true;
    // Each step is written as "step && ok" so the step still runs after an earlier failure; ok
    // only records whether any step failed.
    bool ok = true;

    // An entry with an empty title keeps whatever title its dialog sets itself.
    const struct {
        const char *file;
        QString title;
        std::function<QDialog *()> make;
    } dialogs[] = {
        {"source-volume", windowTitle("音源音量"), [&] { return new audio_source_volume_dialog(titleFont, &editor); }},
        {"custom-source", QString(), [&] { return new custom_audio_source_dialog(textFont, &editor); }},
        {"boot-source", QString(), [&] { return new default_audio_source_dialog(textFont, &editor); }},
        {"about", windowTitle("关于"), [&] { return new about_dialog(&editor); }},
        {"advanced", windowTitle("高级"), [&] { return new advanced_dialog(titleFont, textFont, &editor); }},
        {"remote-delay", windowTitle("开机延时"), [&] { return new rem_delay_dialog(textFont, &editor); }},
        {"reset", windowTitle("通道类型重置"), [&] { return new reset_dialog; }},
    };
    for (const auto &entry : dialogs) {
        QDialog *dialog = entry.make();
        if (!entry.title.isEmpty())
            dialog->setWindowTitle(entry.title);
        dialog->show();
        ok = QTest::qWaitForWindowExposed(dialog) && ok;
        settle();
        ok = shoot({dialog}, file(QString::fromLatin1(entry.file))) && ok;
        // Deleted before the next is made, so each shot shows one dialog.
        delete dialog;
    }

    // The firmware dialog: idle, the factory-reset question, updating, done, failed.
    QTemporaryDir files;
    // The temporary folder supplies the file and removes it at exit; the .contr suffix makes it a
    // firmware file the dialog accepts.
    const QString image = files.filePath(QStringLiteral("image.contr"));
    {
        QFile out(image);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(20000, '\x5A'));
    }
    // Each box the dialog runs is shot over the dialog and closed unanswered
    // ("否" for a question). It runs modally as in the tool: deferred
    // deletions wait for the loop they were asked in.
    QStringList boxNames;
    QWidget *behind = nullptr;
    ModalBox::setHook([&](QMessageBox &box) {
        // Names are taken in the order boxes appear; a box with no queued name is saved as
        // "firmware-box".
        const QString name = boxNames.isEmpty() ? QStringLiteral("firmware-box") : boxNames.takeFirst();
        // The timer is parented to the box and fires inside the box's own event loop, after 300 ms
        // of painting.
        QTimer::singleShot(300, &box, [&] {
            ok = shoot({behind, &box}, file(name)) && ok;
            box.close();
        });
        // The hook returns only once the box is closed, so the dialog goes on as if the box had
        // been dismissed.
        box.exec();
    });
    // Polls every 20 ms for up to a minute and reports the condition as it stands at the end.
    const auto waitFor = [](const std::function<bool()> &done) {
        QDeadlineTimer deadline(60000);
        while (!done() && !deadline.hasExpired())
            QTest::qWait(20);
        return done();
    };
    auto *dialog = new firmware_update_dialog(&editor, &autoConnect);
    // Box shots take in this dialog as their background.
    behind = dialog;
    dialog->setWindowTitle(windowTitle("设备固件更新"));
    dialog->lineEdit->setText(image);
    dialog->show();
    settle();
    ok = shoot({dialog}, file(QStringLiteral("firmware-idle"))) && ok;

    boxNames << QStringLiteral("firmware-factory-reset-prompt");
    QTest::mouseClick(dialog->factorySettingButton, Qt::LeftButton);

    QTest::mouseClick(dialog->updateButton, Qt::LeftButton);
    // At 40 % the shot shows a transfer well under way.
    ok = waitFor([&] { return dialog->progressBar->value() >= 40; }) && ok;
    ok = shoot({dialog}, file(QStringLiteral("firmware-updating"))) && ok;
    // Queued before the close: closing during an update brings up the busy box first, and the done
    // box follows when the transfer ends.
    boxNames << QStringLiteral("firmware-busy") << QStringLiteral("firmware-done");
    dialog->close();
    // The done box is shot and closed by the hook while this waits.
    ok = waitFor([&] { return !dialog->isUpdating(); }) && ok;
    settle();
    ok = shoot({dialog}, file(QStringLiteral("firmware-after-done"))) && ok;

    // Queues the failure box's name, starts a new transfer, and injects the fault once 20 % has
    // gone out.
    const auto failMidway = [&](const QString &name, const std::function<void()> &fault) {
        boxNames << name;
        QTest::mouseClick(dialog->updateButton, Qt::LeftButton);
        ok = waitFor([&] { return dialog->progressBar->value() >= 20; }) && ok;
        fault();
        ok = waitFor([&] { return !dialog->isUpdating(); }) && ok;
        settle();
    };
    failMidway(QStringLiteral("firmware-failed"), [] { simhid::corruptNextChecksum(); });
    ok = shoot({dialog}, file(QStringLiteral("firmware-after-failure"))) && ok;
    failMidway(QStringLiteral("firmware-unplugged"), [] { simhid::unplug(); });
    // The device is plugged back in so that the timeout case can start a transfer at all.
    simhid::plug();
    failMidway(QStringLiteral("firmware-timed-out"), [] { simhid::dropNextAnswers(); });
    // Cleared before the delete so that no later box is shot or run through the hook.
    ModalBox::clearHook();
    delete dialog;
    // Exit code 1 when any shot, wait or exposure failed.
    return ok ? 0 : 1;
}
