// Takes the screenshots looked at before landing strip changes: the window
// connected to the simulated device with non-default settings, then locked.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1400x800x24" strip_screenshots <dir>

#include "stripFixture.h"

#include "encryption_dialog.h"
#include "m_widget_form.h"
#include "quelmomain.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    std::unique_ptr<m_widget> window = StripTest::connectedWindow();
    window->move(20, 20);
    window->m_linkPairs() = {{2, 3}};
    window->m_channelButtons()[3]->setChecked(true);
    QTest::qWait(500);

    const auto shoot = [&](const QString& name) {
        QTest::qWait(300);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        return shot.save(dir.filePath(name));
    };
    bool ok = shoot("strip-connected.png");
    encryption_dialog* dialog = window->m_encryptionDialog;
    dialog->show();
    ok = shoot("strip-lock-dialog.png") && ok;
    dialog->hide();
    window->slot_Encryption(QStringLiteral("135790"));
    ok = shoot("strip-locked.png") && ok;
    return ok ? 0 : 1;
}
