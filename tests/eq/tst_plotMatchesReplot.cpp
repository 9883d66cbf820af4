// The response plots on screen after drag steps and typed changes look as a
// full replot of the same state draws them: the main window's and the input
// EQ page's, in the tool's look (style sheet, high-DPI scaling), at the
// scale factor of the run (QT_SCALE_FACTOR; CTest runs it at several), at
// the window's own size and at a 1920x1080 screen's, with none, two or all
// of the other curves shown.

#include "inputEqFixture.h"
#include "warningguard.h"
#include "widgetDriving.h"

#include "deviceNotifier.h"
#include "m_widget_form.h"
#include "quelmomain.h"

#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Antialiased edges drawn in another order may differ a little; a stale
// piece of a curve, a label or a box differs by far more.
constexpr int LargestDifference = 24;
constexpr int FewLevels = 4;

// One plot and what drives it.
struct Target {
    QCustomPlot *plot = nullptr;
    ResponsePlot *responsePlot = nullptr;
    QList<QPushButton *> lines;
    int shown = 0;
};

void send(QCustomPlot *plot, QEvent::Type type, QPointF pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, pos, plot->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &event);
}

QImage onScreen(QWidget *widget)
{
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint());
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

struct Difference {
    int largest = 0;
    int pixels = 0; // differing by more than a few levels
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size() || a.isNull())
        return {255, std::max(a.width() * a.height(), 1)};
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int largest = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                          std::abs(qBlue(p[x]) - qBlue(q[x]))});
            d.largest = std::max(d.largest, largest);
            d.pixels += largest > FewLevels ? 1 : 0;
        }
    }
    return d;
}

// The plot's redraw of what just changed has reached the screen.
void letDraw()
{
    QTest::qWait(40);
}

// The screen against a full replot; where they differ, a description joins the failures.
void compareWithReplot(QCustomPlot *plot, const QString &what, QStringList &failures)
{
    letDraw();
    const QImage shown = onScreen(plot);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    const QImage whole = onScreen(plot);
    const Difference d = difference(shown, whole);
    const int area = shown.width() * shown.height();
    if (d.largest > LargestDifference || d.pixels * 1000 > area)
        failures << QStringLiteral("%1: up to %2/255 apart, %3 pixels by more than %4").arg(what).arg(d.largest)
                        .arg(d.pixels).arg(FewLevels);
}

QPointF pixelOf(QCPItemText *item)
{
    return item->position->pixelPosition();
}

// A press, steps round a loop about the start, a release; the screen
// compared after each step.
void drag(const Target &t, QPointF start, const std::function<QPointF(int)> &offset, const QString &what,
          QStringList &failures)
{
    send(t.plot, QEvent::MouseButtonPress, start);
    for (int i = 1; i <= 6; ++i) {
        send(t.plot, QEvent::MouseMove, start + offset(i));
        compareWithReplot(t.plot, QStringLiteral("%1, step %2").arg(what).arg(i), failures);
    }
    send(t.plot, QEvent::MouseButtonRelease, start + offset(6));
}

QPointF loop(int i)
{
    return QPointF(30 * std::cos(i * 0.9) - 30, 40 * std::sin(i * 0.9));
}

// Passes over band b's label and drags it, then its right Q handle.
void dragBand(const Target &t, int b, QStringList &failures)
{
    ResponsePlot *rp = t.responsePlot;
    const QPointF label = pixelOf(rp->m_bandLabels[b]);
    send(t.plot, QEvent::MouseMove, label);
    compareWithReplot(t.plot, QStringLiteral("passing over band %1").arg(b + 1), failures);
    drag(t, label, loop, QStringLiteral("band %1's label").arg(b + 1), failures);
    send(t.plot, QEvent::MouseMove, pixelOf(rp->m_bandLabels[b]));
    drag(t, pixelOf(rp->m_rightHandle), [](int i) { return QPointF(i % 2 ? 7 * i : -4 * i, 0); },
         QStringLiteral("band %1's Q handle").arg(b + 1), failures);
}

void showOthers(const Target &t, int others)
{
    int shownOthers = 0;
    for (int i = 0; i < t.lines.size(); ++i) {
        if (i == t.shown)
            continue;
        t.lines[i]->setChecked(shownOthers < others);
        ++shownOthers;
    }
}

// The window at its own size or as large as a 1920x1080 screen lets it.
void size(QWidget *window, const QSize &own, bool screenSized)
{
    const qreal scale = window->devicePixelRatioF();
    const QSize screen(qRound(1920 / scale), qRound(1080 / scale));
    window->resize(screenSized ? screen.expandedTo(window->minimumSize()) : own);
    QTest::qWait(50);
}

}

class TestPlotMatchesReplot : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    QPointer<InputEq_Dialog> page;
    QSize windowSize, pageSize;

    Target output() const { return {w->ui.CurvePlot, w->m_plot, w->m_lineButtons(), int(g_currentChannel)}; }
    Target input() const
    {
        return {page->findChild<QCustomPlot *>(), page->m_plot, page->m_lineButtons, int(page->m_currentInput)};
    }

    static void sizes()
    {
        QTest::addColumn<bool>("screenSized");
        QTest::addColumn<int>("others");
        for (bool screenSized : {false, true}) {
            for (int others : {0, 2, 9}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 other curves")
                                             .arg(screenSized ? "1920x1080" : "own size").arg(others)))
                    << screenSized << others;
            }
        }
    }

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
        w = InputEqTest::connectedWindow();
        windowSize = w->size();
        page = InputEqTest::openPage(w.get());
        QVERIFY(page);
        pageSize = page->size();
        qInfo() << "scale" << w->devicePixelRatioF();
    }
    void cleanupTestCase()
    {
        delete page;
        w.reset();
    }

    void outputPlot_data() { sizes(); }
    void outputPlot()
    {
        QFETCH(bool, screenSized);
        QFETCH(int, others);
        size(w.get(), windowSize, screenSized);
        const Target t = output();
        showOthers(t, others);
        t.plot->replot(QCustomPlot::rpImmediateRefresh);
        QStringList failures;
        dragBand(t, 16, failures);
        dragBand(t, 3, failures);
        ResponsePlot *rp = t.responsePlot;
        for (int marker : {rp->highPassPoint(), rp->lowPassPoint()}) {
            const QPointF at = pixelOf(rp->m_bandLabels[marker]);
            send(t.plot, QEvent::MouseMove, at);
            drag(t, at, [](int i) { return QPointF(9 * i, 0); }, rp->m_bandLabels[marker]->text(), failures);
        }
        for (const char *typed : {"2500", "2000"}) {
            QuelmoTest::typeInto(w->ui.HPF_Hz_spinBox, QLatin1String(typed));
            compareWithReplot(t.plot, QStringLiteral("high-pass typed %1").arg(typed), failures);
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
    }

    void inputPlot_data() { sizes(); }
    void inputPlot()
    {
        QFETCH(bool, screenSized);
        QFETCH(int, others);
        size(page, pageSize, screenSized);
        const Target t = input();
        QVERIFY(t.plot);
        showOthers(t, others);
        t.plot->replot(QCustomPlot::rpImmediateRefresh);
        QStringList failures;
        dragBand(t, 4, failures);
        dragBand(t, 1, failures);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
    }
};

int main(int argc, char *argv[])
{
    prepareApplication();
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    TestPlotMatchesReplot test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_plotMatchesReplot.moc"
