// The delay group dialog's mute keys through a real X server's keyboard
// mapping, which offscreen tests do not go through. Opens the dialog as the
// window's delay button does and prints every mute change it sees; a script
// sends the keys with xdotool and closes the dialog with Escape.
// Run on an X display with a window manager: delay_group_keys

#include "stripFixture.h"

#include "delay_group_dialog.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    std::unique_ptr<m_widget> window = StripTest::connectedWindow();
    QTimer::singleShot(0, window.get(), [&] {
        auto* dialog = qobject_cast<delay_group_dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::printf("no dialog\n");
            return;
        }
        dialog->activateWindow();
        for (int c = 0; c < dialog->m_muteButtons.size(); ++c) {
            QPushButton* mute = dialog->m_muteButtons[c];
            QObject::connect(mute, &QPushButton::toggled, dialog, [&window, mute, c](bool checked) {
                const bool glyph = mute->text() == QString(checked ? QChar(0xE747) : QChar(0xE600));
                std::printf("CH%d %s window %s glyph %s\n", c + 1, checked ? "muted" : "sound",
                            window->m_muteButtons()[c]->isChecked() == checked ? "same" : "differs",
                            glyph ? "follows" : "stale");
                std::fflush(stdout);
            });
        }
        std::printf("ready %lld\n", static_cast<long long>(dialog->winId()));
        std::fflush(stdout);
    });
    QTest::mouseClick(window->ui.EqLinkButton_2, Qt::LeftButton);
    return 0;
}
