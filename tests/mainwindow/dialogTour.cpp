// Takes the screenshots looked at before landing changes to how the tool
// looks: the tool started as it starts for a user (splash, placement, the
// stored language), connected to the simulated device, then every dialog it
// opens, each opened from the window as the user opens it and shot with the
// whole screen, followed by the boxes and file dialogs they open. Prints each
// window's place against the screen's available area, and the labels and
// buttons whose text is wider than they are.
// Run on an X display with a window manager, in one language (1 zh_CN, 2 zh_TW, 3 English):
//   window_dialog_screenshots <dir> <1|2|3>

#include "AllPassDialog.h"
#include "CustomToolButton.h"
#include "custom_audio_source_dialog.h"
#include "customprogressdialog.h"
#include "default_audio_source_dialog.h"
#include "deviceEditor.h"
#include "deviceNotifier.h"
#include "encryption_dialog.h"
#include "firmware_update_dialog.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "mainwindowmanager.h"
#include "messageModel.h"
#include "quelmomain.h"
#include "screenconstrainfilter.h"
#include "simhid.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "titleBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Screenshots go here, taken from the first argument or else the current directory.
QDir g_dir;
// Cleared by any failed screenshot or missed wait, and never set again; it decides the exit code.
bool g_ok = true;

void shootScreen(const QString &name)
{
    // Runs the external import command on the root window, so the shot holds the whole screen and
    // not just one widget. The call comes before `&& g_ok`, so every shot is still taken after an
    // earlier one failed.
    g_ok = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                        g_dir.filePath(name + QStringLiteral(".png"))}) == 0 && g_ok;
}

QString describe(const QRect &r)
{
    // Formats a rectangle as "x,y wxh": a 800×600 frame at (10,20) gives "10,20 800x600".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a window shows cut: a one-line text wider than the room its widget gives it.
void report(const QString &name, QWidget *window)
{
    const QRect available = window->screen()->availableGeometry();
    // The frame geometry includes the window manager's decorations. The available geometry leaves
    // out panels, so "NOT INSIDE" means part of the window sits under or beyond them.
    const QRect frame = window->frameGeometry();
    qInfo().noquote() << name << "frame" << describe(frame) << "available" << describe(available)
                      << (available.contains(frame) ? "inside" : "NOT INSIDE");
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // Skips hidden labels, wrapping labels and any text containing '<', whose markup
        // characters would be measured as if they were shown.
        if (!label->isVisible() || label->wordWrap() || label->text().contains(QLatin1Char('<')))
            continue;
        const int need = label->fontMetrics().horizontalAdvance(label->text());
        if (need > label->contentsRect().width())
            qInfo().noquote() << "  label" << label->objectName() << label->text() << need << ">"
                              << label->contentsRect().width();
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        // Adds a fixed 8 pixels to the text width, so a button is listed once it has less than 8
        // pixels of room besides its text.
        const int need = button->fontMetrics().horizontalAdvance(button->text()) + 8;
        if (need > button->width())
            qInfo().noquote() << "  button" << button->objectName() << button->text() << need << ">"
                              << button->width();
    }
}

// Shoots the next modal window once it is up, runs what is to be done
// inside it, then closes it.
void shootNextModal(const QString &name, std::function<void(QWidget *)> inside = {})
{
    // The modal open now, such as the dialog this call runs inside, is remembered so the poll
    // waits for a newer one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    // Must be armed before the action that opens the modal, because that action blocks in exec()
    // until the timer below closes the window. The timer polls every 50 ms and deletes itself
    // after the first match.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w == before || !w->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        // Waits 700 ms so the window is placed and painted. Because the timer's context is the
        // window, the shot is dropped if the window is destroyed first.
        QTimer::singleShot(700, w, [=] {
            report(name, w);
            shootScreen(name);
            if (inside)
                inside(w);
            // Closes the window; a dialog that is still visible after that is also rejected, which
            // ends its exec().
            if (w->isVisible())
                w->close();
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                dialog->reject();
        });
    });
    poll->start(50);
}

void shootPopup(const QString &name, QMenu *menu, QWidget *under)
{
    // Opens the menu just below the given widget's bottom-left corner, where the window opens it.
    menu->popup(under->mapToGlobal(QPoint(0, under->height())));
    QTest::qWait(500);
    report(name, menu);
    shootScreen(name);
    menu->hide();
}

void wait(int ms) { QTest::qWait(ms); }

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    // Processes events while it polls every 20 ms. After the deadline it tests the condition once
    // more, so a condition met on the last step still counts.
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

}

int main(int argc, char *argv[])
{
    // Runs before the QApplication is built.
    prepareApplication();
    QApplication app(argc, argv);
    app.installEventFilter(new ScreenConstrainFilter(&app));
    applyLookAndLocale(app);
    g_dir = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const int language = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 1;
    // Any language other than 1 or 2 gets the EN suffix, including a non-number (toInt gives 0).
    // "2" makes the "main" shot main-zh_TW.png.
    const QString suffix = QStringLiteral("-%1").arg(language == 1 ? "zh_CN" : language == 2 ? "zh_TW" : "EN");
    const auto shotName = [&](const char *name) { return QLatin1String(name) + suffix; };

    QTemporaryDir settings;
    // Points user settings at a temporary directory, so the stored language is the one written
    // here and the user's own settings are neither read nor changed.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue(QStringLiteral("Language"), language);
    simhid::plug();
    simhid::setFrameLogLimit(0);
    DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);

    MainWindowManager manager;
    manager.showMainWindow();
    m_widget *window = manager.mainWindow();
    // Connected means the link button is checked and the progress dialog has gone, that is, the
    // read-all after connecting has finished. If that takes longer than 20 s, main exits with 1
    // and takes no shots.
    const auto connected = [&] { return window->ui.LinkButton->isChecked() && !window->m_progressDialog->isVisible(); };
    if (!waitUntil(connected, 20000))
        return 1;
    wait(500);
    report(shotName("main"), window);
    shootScreen(shotName("main"));
    // With this variable set, only the main window is shot.
    if (qEnvironmentVariableIsSet("QUELMO_TOUR_MAIN_ONLY"))
        return g_ok ? 0 : 1;

    TitleBar *bar = window->m_titleBar;
    shootPopup(shotName("menu-file"), bar->m_soundEffectMenu, window->ui.FileButton);
    shootPopup(shotName("menu-settings"), bar->m_settingsMenu, window->ui.SetUpButton);

    // Emits pressed() directly rather than clicking, so handlers connected to pressed run even
    // when the button is hidden.
    const auto press = [](QAbstractButton *button) { emit button->pressed(); };
    shootNextModal(shotName("mixer"));
    press(window->ui.MixerButton);
    shootNextModal(shotName("reset"));
    press(window->ui.ResetButton);
    shootNextModal(shotName("delay-group"));
    press(window->ui.EqLinkButton_2);
    shootNextModal(shotName("channel-copy"));
    QTest::mouseClick(window->ui.jointButton, Qt::LeftButton);
    shootNextModal(shotName("all-pass"));
    // Their buttons are hidden; they open as a press of them opens them.
    press(window->ui.ChannelWidget->findChild<QPushButton *>(QStringLiteral("CH3AllPass_Button")));
    shootNextModal(shotName("input-eq"));
    press(window->ui.InEqButton);

    // Nested modals: inside the recall dialog, the next shot is armed before each action. Each
    // inner exec() returns when its own timer closes it, and then the recall dialog itself is
    // closed.
    shootNextModal(shotName("preset-recall"), [&](QWidget *w) {
        auto *call = static_cast<sound_effect_call_dialog *>(w);
        shootNextModal(shotName("preset-import-file"));
        emit call->pushButton_12->pressed();
        shootNextModal(shotName("group-name"));
        emit call->m_groupButtons.first()->sig_writeClicked();
    });
    bar->m_presetRecallAction->trigger();
    shootNextModal(shotName("preset-save"), [&](QWidget *w) {
        auto *save = static_cast<sound_effect_save_dialog *>(w);
        // The All box is checked before the export dialog is opened.
        save->AllcheckBox->setChecked(true);
        shootNextModal(shotName("preset-export-file"));
        emit save->pushButton_12->pressed();
    });
    bar->m_presetSaveAction->trigger();

    shootNextModal(shotName("firmware"), [&](QWidget *w) {
        auto *firmware = static_cast<firmware_update_dialog *>(w);
        shootNextModal(shotName("firmware-file"));
        emit firmware->fileButton->pressed();
        shootNextModal(shotName("factory-reset-box"));
        QTest::mouseClick(firmware->factorySettingButton, Qt::LeftButton);
    });
    bar->m_firmwareUpdateAction->trigger();
    shootNextModal(shotName("noise-gate"));
    bar->m_advancedAction->trigger();
    shootNextModal(shotName("source-volume"));
    bar->m_sourceVolumeAction->trigger();
    shootNextModal(shotName("remote-delay"));
    bar->m_powerOnDelayAction->trigger();
    shootNextModal(shotName("about"));
    bar->m_aboutAction->trigger();
    // Built but without a menu entry.
    QFont textFont = window->m_textFont;
    shootNextModal(shotName("custom-source"));
    (new custom_audio_source_dialog(textFont, window->m_editor, window))->exec();
    shootNextModal(shotName("power-on-source"));
    (new default_audio_source_dialog(textFont, window->m_editor, window))->exec();

    // The EQ mode question.
    shootNextModal(shotName("eq-mode-box"));
    QTest::mouseClick(window->ui.IllustrationButton, Qt::LeftButton);

    // Lock with a code, what the lock refuses, a wrong code, then unlock.
    shootNextModal(shotName("lock-code"), [&](QWidget *w) {
        auto *code = static_cast<encryption_dialog *>(w);
        // The code is typed and confirmed inside the dialog, which locks the device.
        code->lineEdit->setText(QStringLiteral("123456"));
        QTest::mouseClick(code->pushButton_2, Qt::LeftButton);
    });
    QTest::mouseClick(window->ui.LockButton, Qt::LeftButton);
    // Gives the lock a second to show on the main window before it is shot.
    wait(1000);
    report(shotName("main-locked"), window);
    shootScreen(shotName("main-locked"));
    shootNextModal(shotName("unlock-first-box"));
    // While locked, the firmware action is expected to show a box instead of its dialog.
    bar->m_firmwareUpdateAction->trigger();
    shootNextModal(shotName("unlock-code"), [&](QWidget *w) {
        auto *code = static_cast<encryption_dialog *>(w);
        // A code different from the one used to lock, so confirming brings up the wrong-code box.
        code->lineEdit->setText(QStringLiteral("654321"));
        shootNextModal(shotName("wrong-code-box"));
        QTest::mouseClick(code->pushButton_2, Qt::LeftButton);
    });
    // Pressing the lock button again on a locked device opens the unlock dialog.
    QTest::mouseClick(window->ui.LockButton, Qt::LeftButton);

    // The progress dialog, over a recall slowed down to be seen.
    simhid::setReportTime(std::chrono::milliseconds(20));
    window->m_editor->recallGroup(2);
    g_ok = waitUntil([&] { return window->m_progressDialog->isVisible(); }, 5000) && g_ok;
    wait(700);
    report(shotName("progress"), window->m_progressDialog);
    shootScreen(shotName("progress"));
    simhid::setReportTime(std::chrono::microseconds(0));
    // After the report time is set back to 0, main waits up to 60 s for the recall to finish
    // before it exits.
    g_ok = waitUntil(connected, 60000) && g_ok;
    return g_ok ? 0 : 1;
}
