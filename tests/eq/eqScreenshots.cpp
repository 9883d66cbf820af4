// Takes the screenshots of the EQ panel and the response plot looked at
// before landing EQ changes, in the language given (1 Simplified Chinese,
// 2 Traditional Chinese, 3 English): several channels' curves, boosted and
// cut bands, the crossovers, a selected band with its Q handles, and the
// panel in parametric and in graphic mode.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1400x800x24" eq_screenshots <dir> <language>

#include "eqFixture.h"

#include "m_widget_form.h"
#include "quelmomain.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QRadioButton>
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

    std::unique_ptr<m_widget> window = EqTest::connectedEqWindow();
    window->move(20, 20);
    for (int c : {1, 2, 3})
        window->m_lineButtons()[c]->setChecked(true);
    // A strong boost and a deep cut on the shown channel.
    emit window->m_gainSpinBoxes()[18]->editingFinished(720);
    emit window->m_gainSpinBoxes()[24]->editingFinished(460);
    QCustomPlot* plot = window->ui.CurvePlot;
    const QPointF over = window->m_plot->m_bandLabels[18]->position->pixelPosition();
    QMouseEvent hover(QEvent::MouseMove, over, plot->mapToGlobal(over.toPoint()), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &hover);
    QTest::qWait(300);

    // What the screen shows, not a widget's own rendering: a grab of the
    // plot alone leaves its transparent background unfilled.
    const auto shoot = [&dir](QWidget* widget, const QString& name) {
        QTest::qWait(300);
        const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(dir.filePath(name));
    };
    const QString suffix = QStringLiteral("-%1.png").arg(language);
    bool ok = shoot(window.get(), "eq-window" + suffix);
    ok = shoot(plot, "eq-plot" + suffix) && ok;
    ok = shoot(window->ui.widget_Eq, "eq-panel-parametric" + suffix) && ok;
    // The conversion's question, answered yes in whatever language.
    ModalBox::setHook([](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons()) {
            if (box.buttonRole(b) == QMessageBox::YesRole)
                b->click();
        }
    });
    window->ui.IllustrationButton->click();
    ModalBox::clearHook();
    emit window->m_gainSpinBoxes()[10]->editingFinished(680);
    ok = shoot(window.get(), "eq-window-graphic" + suffix) && ok;
    ok = shoot(window->ui.widget_Eq, "eq-panel-graphic" + suffix) && ok;
    return ok ? 0 : 1;
}
