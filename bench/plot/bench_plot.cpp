// A drag step on the response plot (mouse move -> band record -> curve ->
// redraw on screen) with all ten channels' curves shown, beside a full
// replot of the same plot, in the main window connected to the simulated
// device and built as the tool builds it (style sheet, high-DPI scaling).
// Unless QT_QPA_PLATFORM names a platform, the run measures offscreen and
// then again on a virtual X server of its own, where the X server's share of
// a step shows; there also end to end, as the user sees it: an XTest pointer
// move on CH1's band 17 to the window's first damage at the server, beside a
// plain widget that repaints ten curves on each move, measured the same way.
// The verdicts are ratios to those peers in the same run, and counts: the
// drag step below the full replot at the median, end to end at most 0.2x the
// plain widget at the median and 0.25x at the 99th percentile; every step
// changed the band, every move on X drew.

#include "damageProbe.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "messageModel.h"
#include "modalbox.h"
#include "plainCurves.h"
#include "quelmomain.h"
#include "responsePlot.h"
#include "simhid.h"
#include "xvfbServer.h"

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double EndToEndMedianRatio = 0.2;
constexpr double EndToEndP99Ratio = 0.25;
constexpr int Band = 15;
constexpr int EndToEndBand = 16;
constexpr int EndToEndMoves = 600;
constexpr auto MoveInterval = std::chrono::milliseconds(33);

std::unique_ptr<m_widget> g_window;

void waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window connected, its read-all done, every channel's curve shaped and shown.
bool prepareWindow()
{
    simhid::reset();
    for (int c = 0; c < 10; ++c) {
        output record = simhid::outputRecord(c);
        for (int k = 0; k < 31; ++k)
            record.EQ[k].level = uint16_t(600 + ((k * 7 + c * 3) % 17 - 8) * 10);
        simhid::setOutputRecord(c, record);
    }
    g_window = std::make_unique<m_widget>(1);
    g_window->show();
    g_window->ConnectDevice();
    waitFor([] { return g_window->ui.LinkButton->isChecked(); }, 10000);
    if (!g_window->ui.LinkButton->isChecked())
        return false;
    QElapsedTimer idle;
    idle.start();
    waitFor([&idle] {
        if (g_window->m_model->m_queue.size() > 1)
            idle.restart();
        return idle.elapsed() > 1000;
    }, 30000);
    for (QPushButton *line : qAsConst(g_window->m_lineButtons()))
        line->setChecked(true);
    g_window->ui.CurvePlot->replot(QCustomPlot::rpImmediateRefresh);
    return true;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void send(QEvent::Type type, QPointF pos)
{
    QCustomPlot *plot = g_window->ui.CurvePlot;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, plot->mapToGlobal(pos.toPoint()), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &event);
}

// Drags band 15's label round a small loop, a step at a time; each step
// changes the band's frequency and gain.
class Drag
{
public:
    Drag()
    {
        m_start = g_window->m_plot->m_bandLabels[Band]->position->pixelPosition();
        send(QEvent::MouseButtonPress, m_start);
    }
    ~Drag() { send(QEvent::MouseButtonRelease, m_start); }

    // Its three parts in milliseconds: the mouse move handled (band record,
    // curve, boxes), the shown layer drawn, the plot repainted and flushed
    // to the window system.
    struct Parts {
        double input, redraw, repaint;
    };

    Parts step()
    {
        ++m_count;
        const double angle = m_count * 0.3;
        const Clock::time_point start = Clock::now();
        send(QEvent::MouseMove, m_start + QPointF(30 * std::cos(angle), 40 * std::sin(angle)));
        const Clock::time_point moved = Clock::now();
        g_window->m_plot->flushReplot();
        const Clock::time_point drawn = Clock::now();
        g_window->ui.CurvePlot->repaint();
        const Clock::time_point shown = Clock::now();
        return {ms(moved - start), ms(drawn - moved), ms(shown - drawn)};
    }

private:
    QPointF m_start;
    int m_count = 0;
};

void fullReplot()
{
    g_window->ui.CurvePlot->replot(QCustomPlot::rpImmediateRefresh);
}

void BM_DragStep(benchmark::State &state)
{
    Drag drag;
    for (auto _ : state) {
        drag.step();
        state.PauseTiming();
        // The link threads take the queued frames meanwhile.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond)->MinTime(1);

// A message box here means the link failed under the benchmark: it is
// recorded and closed, and the run fails instead of waiting for an answer.
QString g_messageBox;

void BM_FullReplot(benchmark::State &state)
{
    ModalBox::setHook([](QMessageBox &box) {
        if (g_messageBox.isEmpty())
            g_messageBox = box.text();
    });
    for (auto _ : state) {
        fullReplot();
        state.PauseTiming();
        // As between drag steps: the link's answers are taken meanwhile.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!g_messageBox.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("message box: ") + g_messageBox));
            break;
        }
    }
    ModalBox::clearHook();
}
BENCHMARK(BM_FullReplot)->Unit(benchmark::kMicrosecond)->MinTime(1);

QByteArray shownBand()
{
    const EqBand &band = g_window->m_model->m_outputMap.value(0)->EQ[Band];
    return QByteArray(reinterpret_cast<const char *>(&band), int(sizeof band));
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * values.size()))];
}

struct EndToEnd {
    std::vector<double> ms;
    int lost = 0; // moves no damage followed
};

// Pointer moves sent through the X server round a small loop about the
// point, each timed to the first damage of the widget's part of its window,
// while this thread runs the event loop that draws them. With press, the
// moves drag what lies under the point.
EndToEnd moveToDamage(QWidget *widget, QPoint point, bool press)
{
    EndToEnd result;
    QWidget *window = widget->window();
    // The X server counts device pixels; the widgets, scaled ones.
    const qreal scale = window->devicePixelRatioF();
    const QRect area = QRectF(QPointF(widget->mapTo(window, QPoint())) * scale, QSizeF(widget->size()) * scale)
                           .toAlignedRect();
    DamageProbe probe(qEnvironmentVariable("DISPLAY"), uint32_t(window->winId()), area);
    if (!probe.isReady())
        return result;
    const QPoint screen = (QPointF(widget->mapToGlobal(point)) * scale).toPoint();
    QEventLoop loop;
    std::thread moves([&] {
        probe.move(screen);
        probe.drain(300);
        if (press)
            probe.press();
        probe.drain(300);
        for (int i = 1; i <= EndToEndMoves; ++i) {
            const Clock::time_point next = Clock::now() + MoveInterval;
            const double angle = i * 0.3;
            const QPoint to = screen + QPoint(int(30 * scale * std::cos(angle)), int(40 * scale * std::sin(angle)));
            if (const std::optional<double> t = probe.moveToFirstDamage(to, 500))
                result.ms.push_back(*t);
            else
                ++result.lost;
            probe.drain(int(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count())));
        }
        if (press)
            probe.release();
        probe.drain(100);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    moves.join();
    return result;
}

// The end-to-end drag step and its plain reference; false when a move drew nothing.
bool endToEndOnX()
{
    QCustomPlot *plot = g_window->ui.CurvePlot;
    const QPoint label = g_window->m_plot->m_bandLabels[EndToEndBand]->position->pixelPosition().toPoint();
    const EndToEnd step = moveToDamage(plot, label, true);
    PlainCurves plain;
    plain.setGeometry(QRect(g_window->geometry().topRight() + QPoint(10, 0), plot->size()));
    plain.show();
    waitFor([&plain] { return plain.windowHandle() && plain.windowHandle()->isExposed(); }, 5000);
    const EndToEnd reference = moveToDamage(&plain, plain.rect().center(), false);
    if (step.ms.empty() || reference.ms.empty()) {
        std::printf("no XTest or DAMAGE on the X server: the drag step end to end is not measured\n");
        return false;
    }
    const double medianRatio = percentile(step.ms, 0.5) / percentile(reference.ms, 0.5);
    const double p99Ratio = percentile(step.ms, 0.99) / percentile(reference.ms, 0.99);
    std::printf("drag step end to end (XTest move on band %d to first damage): median %.2f ms, p99 %.2f ms; "
                "%d of %d moves drew nothing\n",
                EndToEndBand + 1, percentile(step.ms, 0.5), percentile(step.ms, 0.99), step.lost, EndToEndMoves);
    std::printf("  plain widget repainting ten curves, the same way: median %.2f ms, p99 %.2f ms\n",
                percentile(reference.ms, 0.5), percentile(reference.ms, 0.99));
    std::printf("  ratio to the plain widget: median %.2f (at most %.2f wanted), p99 %.2f (at most %.2f wanted)\n",
                medianRatio, EndToEndMedianRatio, p99Ratio, EndToEndP99Ratio);
    return step.lost == 0 && medianRatio <= EndToEndMedianRatio && p99Ratio <= EndToEndP99Ratio;
}

// The same run again in a process of its own on a virtual X server.
bool runOnX(const QStringList &arguments)
{
    XvfbServer server;
    if (server.display().isEmpty()) {
        std::printf("no virtual X server (Xvfb): the drag step on X is not measured\n");
        return true;
    }
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), server.display());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    std::fflush(stdout);
    run.start(QCoreApplication::applicationFilePath(), arguments);
    return run.waitForFinished(-1) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

}

int main(int argc, char **argv)
{
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!platformChosen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareApplication();
    QApplication app(argc, argv);
    applyLookAndLocale(app);
    std::printf("platform: %s, scale %.3f\n", qPrintable(QGuiApplication::platformName()),
                QGuiApplication::primaryScreen()->devicePixelRatio());
    if (!prepareWindow()) {
        std::printf("the window did not connect: nothing measured\n");
        return 1;
    }

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The verdict, from drag steps and full replots taken in turns.
    std::vector<double> steps;
    std::vector<double> inputs, redraws, repaints;
    std::vector<double> replots;
    int changingSteps = 0;
    {
        Drag drag;
        for (int i = 0; i < 600; ++i) {
            const QByteArray before = shownBand();
            auto t0 = Clock::now();
            const Drag::Parts parts = drag.step();
            steps.push_back(ms(Clock::now() - t0));
            inputs.push_back(parts.input);
            redraws.push_back(parts.redraw);
            repaints.push_back(parts.repaint);
            changingSteps += shownBand() != before;
            QCoreApplication::processEvents();
            t0 = Clock::now();
            fullReplot();
            replots.push_back(ms(Clock::now() - t0));
            QCoreApplication::processEvents();
        }
    }
    const double stepMedian = percentile(steps, 0.5);
    const double replotMedian = percentile(replots, 0.5);
    std::printf("drag step: median %.2f ms, p99 %.2f ms\n", stepMedian, percentile(steps, 0.99));
    std::printf("  its parts (median / p99): input %.2f / %.2f ms, layer drawn %.2f / %.2f ms, repainted %.2f / %.2f ms\n",
                percentile(inputs, 0.5), percentile(inputs, 0.99), percentile(redraws, 0.5), percentile(redraws, 0.99),
                percentile(repaints, 0.5), percentile(repaints, 0.99));
    std::printf("full replot: median %.2f ms, p99 %.2f ms\n", replotMedian, percentile(replots, 0.99));
    std::printf("  drag step to full replot: median %.2f (below 1 wanted)\n", stepMedian / replotMedian);
    std::printf("%d of %zu drag steps changed band %d's record\n", changingSteps, steps.size(), Band + 1);
    // A step that moved nothing timed nothing.
    bool ok = stepMedian < replotMedian && changingSteps == int(steps.size()) && g_messageBox.isEmpty();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        ok = endToEndOnX() && ok;
    g_window.reset();
    if (!platformChosen)
        ok = runOnX(arguments) && ok;
    return ok ? 0 : 1;
}
