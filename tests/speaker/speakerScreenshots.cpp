// Takes the screenshots looked at before landing car-picture, speaker-type
// and crossover changes, in each language: the car without a device, the car
// with several types in each delay unit, the type menu and the crossover.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1400x800x24" speaker_screenshots <dir>

#include "speakerFixture.h"
#include "quelmomain.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

using namespace SpeakerTest;

namespace {

// Lets the event loop run for 200 ms before grabbing, so that queued painting, layout and popup
// placement reach the widget first. Returns false when the image cannot be written to the
// directory, and each caller folds that into one overall result.
bool save(QWidget* widget, const QDir& dir, const QString& name)
{
    QTest::qWait(200);
    return widget->grab().save(dir.filePath(name));
}

}

// Writes one set of images per language into the directory given as the first argument, or into
// the current directory when none is given. The exit code is 1 if any image failed to save, so a
// script running this can tell a partial set from a full one.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    bool ok = true;
    const char* languages[] = {"zh_CN", "zh_TW", "EN"};
    // The language number runs 1..3: it picks the translation file from the array at language - 1,
    // and the same number is passed to each window the loop builds.
    for (int language = 1; language <= 3; ++language) {
        QTranslator translator;
        translator.load(QStringLiteral(":/translations/%1.qm").arg(languages[language - 1]));
        QCoreApplication::installTranslator(&translator);
        const QString tag = QString::fromLatin1(languages[language - 1]);

        {
            // The block scope destroys the device-less window before the connected window is
            // built, so the two never exist at the same time.
            simhid::reset();
            simhid::unplug();
            m_widget window(language);
            window.move(20, 20);
            window.show();
            // The save comes before the && so that every image is still taken after an earlier one
            // failed.
            ok = save(&window, dir, tag + "-no-device.png") && ok;
            ok = save(window.ui.CarWidgetBG, dir, tag + "-car-no-device.png") && ok;
        }

        std::unique_ptr<m_widget> w = connectedWindow([] {
            // Delay codes for channels 0..9, put on the device before the window connects and
            // reads them.
            const int delays[10] = {48, 480, 96, 0, 240, 960, 700, 0, 300, 120};
            for (int c = 0; c < 10; ++c) {
                output r = simhid::outputRecord(c);
                r.delay = static_cast<uint16_t>(delays[c]);
                simhid::setOutputRecord(c, r);
            }
        });
        // Channels 2 and 3 get type 0; the other eight each get a different type.
        deviceTypes(w.get(), {4, 10, 0, 0, 13, 16, 19, 21, 22, 23});
        w->move(20, 20);
        select(w.get(), 4);
        const QList<QRadioButton*> units = {w->ui.CM_radioButton, w->ui.MM_radioButton, w->ui.Inch_radioButton};
        const char* unitNames[] = {"cm", "ms", "inch"};
        for (int u = 0; u < 3; ++u) {
            QTest::mouseClick(units[u], Qt::LeftButton);
            ok = save(w->ui.CarWidgetBG, dir, tag + "-car-" + unitNames[u] + ".png") && ok;
        }
        ok = save(w.get(), dir, tag + "-window.png") && ok;
        ok = save(w->ui.HightAndLowPassesWidget, dir, tag + "-crossover.png") && ok;

        emit w->m_typeButtons()[4]->sig_buttonClick(true);
        w->m_speakerMenu()->popup(w->m_typeButtons()[4]->mapToGlobal(QPoint(0, 0)));
        // value(1) gives a null pointer when the menu has fewer than two direct submenus, and the
        // checks below then skip those images instead of crashing.
        QMenu* rear = w->m_speakerMenu()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).value(1);
        if (rear) {
            w->m_speakerMenu()->setActiveAction(rear->menuAction());
            rear->popup(w->m_speakerMenu()->geometry().topRight());
            QMenu* rearLeft = rear->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).value(0);
            if (rearLeft) {
                rear->setActiveAction(rearLeft->menuAction());
                rearLeft->popup(rear->geometry().topRight());
                ok = save(rearLeft, dir, tag + "-menu-rear-left.png") && ok;
            }
            ok = save(rear, dir, tag + "-menu-rear.png") && ok;
        }
        ok = save(w->m_speakerMenu(), dir, tag + "-menu.png") && ok;
        w->m_speakerMenu()->close();
        // The window is destroyed before its translator is removed, and the translator is removed
        // before it leaves scope at the end of the loop body.
        w.reset();
        QCoreApplication::removeTranslator(&translator);
    }
    return ok ? 0 : 1;
}
