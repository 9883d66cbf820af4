// Takes the screenshots looked at before landing channel dialog changes:
// the mixer, the all-pass filter, the link dialog and the delay groups of a
// window connected to the simulated device with every channel typed.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1400x800x24" channel_dialog_screenshots <dir>

#include "stripFixture.h"

#include "AllPassDialog.h"
#include "Link_dialog.h"
#include "carPicture.h"
#include "delay_group_dialog.h"
#include "remixing_dialog.h"
#include "quelmomain.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    std::unique_ptr<m_widget> window = StripTest::connectedWindow();
    const int types[10] = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23};
    for (int c = 0; c < 10; ++c) {
        window->SetChannelType(uint8_t(c), uint8_t(types[c]));
        window->m_carPicture->setChannelDelay(c, 40 * c + 30);
        window->m_model->m_outputMap[uint8_t(c)]->inVol(c % 14 + 1) = 100;
    }
    StripTest::settle();

    const auto shoot = [&](QWidget* dialog, const QString& name) {
        dialog->show();
        QTest::qWait(300);
        return dialog->grab().save(dir.filePath(name));
    };

    window->remixingDialog()->setWindowTitle(QStringLiteral("混音"));
    window->m_remixingDialog->UpdateData();
    bool ok = shoot(window->m_remixingDialog, "mixer.png");
    window->m_remixingDialog->hide();

    uchar channel = 2;
    window->m_model->m_outputMap[channel]->AllPassType = 2;
    auto* allPass = new AllPassDialog(window->m_titleFont, window->m_textFont, window->m_editor, &channel, window.get());
    allPass->setWindowTitle(QStringLiteral("CH3"));
    allPass->UpdateData();
    ok = shoot(allPass, "allpass.png") && ok;
    allPass->close();

    ok = shoot(window->m_linkDialog, "link.png") && ok;
    window->m_linkDialog->hide();

    auto* delays = new delay_group_dialog(window->m_channelTypes(), window->m_muteButtons(), *window->m_carPicture,
                                          window->m_volSpinBoxes(), window->m_iconFont);
    delays->setWindowTitle(QStringLiteral("延时组"));
    delays->startConnect();
    ok = shoot(delays, "delaygroup.png") && ok;
    delays->close();
    return ok ? 0 : 1;
}
