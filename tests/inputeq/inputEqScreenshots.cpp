// Takes the screenshots of the input page looked at before landing changes
// to it, in the language given (1 Simplified Chinese, 2 Traditional Chinese,
// 3 English): seeded inputs, two linked, a second curve shown, a band
// selected on the plot.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1400x900x24" inputeq_screenshots <dir> <language>

#include "inputEqFixture.h"
#include "quelmomain.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScreen>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    const int language = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    const char* files[] = {":translations/zh_CN.qm", ":translations/zh_TW.qm", ":translations/EN.qm"};
    QTranslator translator;
    if (language >= 1 && language <= 3 && translator.load(QString::fromLatin1(files[language - 1])))
        app.installTranslator(&translator);

    std::unique_ptr<m_widget> window = InputEqTest::connectedWindow();
    QPointer<InputEq_Dialog> page = InputEqTest::openPage(window.get());
    page->move(10, 10);
    InputEqTest::setGroup(page, 0, 1);
    InputEqTest::setGroup(page, 3, 1);
    page->m_lineButtons[3]->setChecked(true);
    QCustomPlot* plot = page->m_ui.CurvePlot;
    plot->replot();
    const QPointF over = page->m_plot->m_bandLabels[4]->position->pixelPosition();
    QMouseEvent hover(QEvent::MouseMove, over, plot->mapToGlobal(over.toPoint()), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &hover);
    QTest::qWait(400);
    const QRect area(page->mapToGlobal(QPoint(0, 0)), page->size());
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
               .save(dir.filePath(QStringLiteral("inputeq-%1.png").arg(language)))
        ? 0
        : 1;
}
