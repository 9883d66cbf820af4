// The response plot against the simulated device: hit tests, what passing
// over and dragging its labels, markers and Q handles sends, and how often a
// drag redraws.

#include "eqFixture.h"
#include "warningguard.h"

#include "InputSpinBox.h"
#include "curveRecords.h"
#include "deviceEditor.h"
#include "deviceNotifier.h"
#include "m_widget_form.h"

#include <QElapsedTimer>
#include <QMouseEvent>

#include <cmath>
#include <functional>
#include <limits>

using namespace EqTest;

using Arrange = std::function<void(m_widget*)>;
using Probe = std::function<QPointF(m_widget*)>;
// Registers the two std::function aliases as metatypes so that QTest data columns can hold them
// and QFETCH can read them back in hitTests, dragBandLabel and the other data-driven slots.
Q_DECLARE_METATYPE(Arrange)
Q_DECLARE_METATYPE(Probe)

namespace {

// Every pixel mapping and every synthetic event in these tests goes through the form's CurvePlot,
// so this is the single place that names it.
QCustomPlot* plotOf(m_widget* w)
{
    return w->ui.CurvePlot;
}

// Builds a mouse event at a plot-local position and delivers it with sendEvent, which is
// synchronous, so the plot's handlers have already run when send returns.
void send(m_widget* w, QEvent::Type type, QPointF pos)
{
    QCustomPlot* plot = plotOf(w);
    // Only presses and releases name the left button as the one that changed; a move names none.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // A press reports the left button held, while a release or a move reports none held. Moves
    // during a drag therefore carry no held button, and the drag shows only in the state that the
    // press left.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The global position is mapped from the same point, so handlers that read either position see
    // one spot.
    QMouseEvent event(type, pos, plot->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &event);
}

// Thin wrappers, so that the tests read as gestures: pass over, press, let go.
void move(m_widget* w, QPointF pos) { send(w, QEvent::MouseMove, pos); }
void press(m_widget* w, QPointF pos) { send(w, QEvent::MouseButtonPress, pos); }
void release(m_widget* w, QPointF pos) { send(w, QEvent::MouseButtonRelease, pos); }

// Indices 0 to 30 are the band labels, and looksAsSetUp shows their texts numbered from 1. Index
// 31 is the "H" marker and 32 is the "L" marker.
QCPItemText* label(m_widget* w, int point)
{
    return w->m_plot->m_bandLabels[point];
}

// The anchor's pixel. The "label centre" row treats it as the middle of the text, and the probes
// below offset from it.
QPointF pixelOf(QCPItemText* item)
{
    return item->position->pixelPosition();
}

// The text's width in pixels in the item's own font. The label hit box and the Q handle offsets
// measure from this width.
int advance(QCPItemText* item)
{
    return QFontMetrics(item->font()).horizontalAdvance(item->text());
}

// Moves band k of the shown channel's curve (not its boxes) and draws it selected.
void placeBand(m_widget* w, int k, double freq, double gainDb, int q = 20)
{
    // Writes straight into the shown channel's curve, so the model's record, the band boxes and
    // the device keep their old values. Only the curve and what is drawn from it change.
    CurveEq* curve = w->m_curves()[g_currentChannel];
    curve->m_freq[k] = freq;
    curve->m_gain[k] = gainDb;
    curve->m_q[k] = q;
    w->RedrawCurrentCurve(k);
}

// Maps a frequency on the logarithmic x axis and a gain in dB to a pixel. Drags use it to aim at
// points beyond the axis range too, such as 19.2 Hz or 21500 Hz.
QPointF coordsPixel(m_widget* w, double freq, double db)
{
    return QPointF(plotOf(w)->xAxis->coordToPixel(freq), plotOf(w)->yAxis->coordToPixel(db));
}

// Keeps, from the write log starting at index from, only the OutputData writes to one block. The
// callers use the band number as the block.
QList<Write> bandWritesSince(int from, int band)
{
    // Filled in log order, so last() is the final frame that was sent for the band.
    QList<Write> writes;
    for (const Write& write : writesSince(from)) {
        if (write.dataType == OutputData && write.block == band)
            writes.append(write);
    }
    return writes;
}

// Keeps the OutputData writes to blocks 0 to 30, the 31 bands, and drops every other output block.
// An empty result therefore means no band was written.
QList<Write> eqWritesSince(int from)
{
    QList<Write> writes;
    for (const Write& write : writesSince(from)) {
        if (write.dataType == OutputData && write.block < 31)
            writes.append(write);
    }
    return writes;
}

// Reads the model's copy of channel c's band k, which is what the window holds for the device, not
// what the simulated device has.
EqBand recordBand(m_widget* w, int c, int k)
{
    return w->m_model->m_outputMap[uint8_t(c)]->EQ[k];
}

// An event filter that only counts Paint events on the plot it is installed on.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Counts each Paint event once, whatever its region, so a partial redraw of one layer
        // counts the same as a full one.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // Returning false lets every event, painting included, reach the plot as usual; the filter
        // only observes.
        return false;
    }
};

// Marks a column as not checked. hitTests tests it with std::isnan, because NaN compares unequal
// to everything, itself included.
constexpr double NoCheck = std::numeric_limits<double>::quiet_NaN();

// The response of the channel's record, as a curve of its own computes it.
QVector<double> recordResponse(m_widget* w, int c)
{
    // Builds a fresh CurveEq from the model's record instead of reading the window's curve. The
    // window's curve and graph are then compared against an independent computation of the same
    // record.
    const output& record = *w->m_model->m_outputMap[uint8_t(c)];
    CurveEq curve;
    // Loads all 31 bands, then the crossover, then Recalculate; m_total is read only after that
    // last step.
    for (int k = 0; k < 31; ++k)
        CurveRecords::loadBand(curve, k, record.EQ[k]);
    CurveRecords::loadCrossover(curve, record);
    curve.Recalculate();
    return curve.m_total;
}

// The largest absolute gap between two responses. Differing sizes start the result at infinity, so
// any tolerance check fails: sizes 3 and 4 give infinity whatever the values.
double maxDifference(const QVector<double>& a, const QVector<double>& b)
{
    double worst = a.size() == b.size() ? 0 : std::numeric_limits<double>::infinity();
    // Compares only the overlapping length, so a size mismatch cannot read past either vector.
    for (int k = 0; k < std::min(a.size(), b.size()); ++k)
        worst = std::max(worst, std::abs(a[k] - b[k]));
    return worst;
}

// Reads the drawn graph of channel c in key order, the same order that m_total is compared in.
QVector<double> graphValues(m_widget* w, int c)
{
    QVector<double> values;
    const QSharedPointer<QCPGraphDataContainer> data = plotOf(w)->graph(c)->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        values.append(it->value);
    return values;
}

// Channel 5's record as the device or a file gives it: another crossover
// and another gain on band 10.
void changeChannel5(output& r)
{
    // By the level coding used below (tenths of a dB plus 600), 700 is +10.0 dB. Together with
    // both crossover frequencies it moves the response well past the 0.1 dB threshold checked
    // later.
    r.hFreq = 300;
    r.lFreq = 4000;
    r.EQ[10].level = 700;
}

}

// init builds a fresh connected window for each test and cleanup destroys it, so a selection, a
// drag or a fault from one test never carries into the next.
class TestResponsePlot : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;

private slots:
    void initTestCase()
    {
        // Installed once for the whole run, before any window exists.
        QuelmoTest::installWarningGuard();
        // Set here, before the first init builds a window.
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
    }
    // connectedEqWindow returns a window already linked to the simulated device, so every test
    // starts from the device's records.
    void init() { w = connectedEqWindow(); }
    void cleanup() { w.reset(); }

    // Checks the plot as the connected window builds it. It has one graph per channel in that
    // channel's colour, a logarithmic 19 Hz to 22 kHz axis against plus or minus 22 dB, and 33
    // labels.
    void looksAsSetUp()
    {
        QCustomPlot* plot = plotOf(w.get());
        QCOMPARE(plot->graphCount(), 10);
        QCOMPARE(plot->xAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(plot->xAxis->range().lower, 19.0);
        QCOMPARE(plot->xAxis->range().upper, 22000.0);
        QCOMPARE(plot->yAxis->range().lower, -22.0);
        QCOMPARE(plot->yAxis->range().upper, 22.0);
        auto ticker = plot->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(ticker);
        // Eighteen text ticks, with 1000 Hz written as "1K".
        QCOMPARE(ticker->ticks().size(), 18);
        QCOMPARE(ticker->ticks().value(1000), QString("1K"));
        // The top axis is visible but has neither ticks nor labels.
        QVERIFY(plot->xAxis2->visible() && !plot->xAxis2->ticks() && !plot->xAxis2->tickLabels());
        for (int i = 0; i < 10; ++i)
            QCOMPARE(plot->graph(i)->pen().color(), QColor(g_channelColors[i]));
        QCOMPARE(w->m_plot->m_bandLabels.size(), 33);
        QCOMPARE(label(w.get(), 31)->text(), QString("H"));
        QCOMPARE(label(w.get(), 32)->text(), QString("L"));
        QCOMPARE(label(w.get(), 30)->text(), QString("31"));
        // Channel 0, the shown one after connecting, is the only one of these two graphs that is
        // visible.
        QVERIFY(plot->graph(0)->visible());
        QVERIFY(!plot->graph(1)->visible());
    }

    // The shown channel's graph joins the labels' layer when shown; drawn
    // after them it would run across their texts.
    void labelsStayAboveTheShownCurve()
    {
        // Selecting channel 3 is what moves its graph onto the labels' layer.
        selectChannel(w.get(), 3);
        QCustomPlot* plot = plotOf(w.get());
        QTRY_VERIFY(plot->graph(3)->visible());
        QCPLayer* layer = plot->graph(3)->layer();
        // Within a layer, children later in the list are drawn on top. Every label, and the info
        // label, must therefore come after the graph's index.
        const int graphAt = layer->children().indexOf(plot->graph(3));
        for (QCPItemText* item : w->m_plot->m_bandLabels + QVector<QCPItemText*> {w->m_plot->m_infoLabel}) {
            QCOMPARE(item->layer(), layer);
            QVERIFY(layer->children().indexOf(item) > graphAt);
        }
    }

    // Each row arranges the plot and gives a probe pixel. It then expects the label that
    // IsClickBandLabel reports and the handle that IsClickControlPoint reports, where -1 means
    // none, 1 the left handle and 2 the right.
    void hitTests_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<int>("expectedLabel");
        QTest::addColumn<int>("expectedHandle");
        QTest::addColumn<double>("leftHandleX"); // expected pixel x of the left handle, or NaN
        QTest::addColumn<double>("rightHandleX");

        // +15 and -15 dB stand clear of the device's bands (within 7 dB of 0).
        const Arrange band5 = [](m_widget* w) { placeBand(w, 5, 1000, 15, 20); };
        // Probes the anchor of the given label as it stands after arrange has run.
        const auto at = [](int point) { return Probe([point](m_widget* w) { return pixelOf(label(w, point)); }); };
        QTest::newRow("label centre") << band5 << at(5) << 5 << -1 << NoCheck << NoCheck;
        // The label's bottom-right corner, half the text width right and half the font height
        // down, still hits.
        QTest::newRow("label's corner")
            << band5 << Probe([](m_widget* w) {
                   QCPItemText* l = label(w, 5);
                   return pixelOf(l) + QPointF(advance(l) / 2, QFontMetrics(l->font()).height() / 2);
               })
            << 5 << -1 << NoCheck << NoCheck;
        // One pixel beyond half the text width misses, so the hit box spans the text's width
        // centred on the anchor.
        QTest::newRow("just right of the label")
            << band5 << Probe([](m_widget* w) { return pixelOf(label(w, 5)) + QPointF(advance(label(w, 5)) / 2 + 1, 0); })
            << -1 << -1 << NoCheck << NoCheck;
        // Both labels sit at 2000 Hz and -15 dB. Probing at band 8's anchor reports 7, the lower
        // index.
        QTest::newRow("first of two labels on one another")
            << Arrange([](m_widget* w) {
                   placeBand(w, 8, 2000, -15);
                   placeBand(w, 7, 2000, -15);
               })
            << at(8) << 7 << -1 << NoCheck << NoCheck;
        // With band 7 hidden at the same spot, the probe reports no label at all rather than band
        // 8.
        QTest::newRow("a hidden label blocks the later ones")
            << Arrange([](m_widget* w) {
                   placeBand(w, 8, 2000, -15);
                   placeBand(w, 7, 2000, -15);
                   label(w, 7)->setVisible(false);
               })
            << at(8) << -1 << -1 << NoCheck << NoCheck;
        // Passing 31 to RedrawCurrentCurve draws the high-pass marker as the selected point, and
        // 32 does the same for the low-pass marker.
        QTest::newRow("high-pass marker")
            << Arrange([](m_widget* w) { w->RedrawCurrentCurve(31); }) << at(31) << 31 << -1 << NoCheck << NoCheck;
        QTest::newRow("low-pass marker")
            << Arrange([](m_widget* w) { w->RedrawCurrentCurve(32); }) << at(32) << 32 << -1 << NoCheck << NoCheck;
        // The Q codes 4 and 295 are the lowest and highest codes that dragQHandle produces; 120
        // lies between them.
        for (int q : {4, 120, 295}) {
            const Arrange arrange = [q](m_widget* w) { placeBand(w, 5, 1000, 15, q); };
            const auto x = [q](m_widget* w, int side) {
                QCPItemText* l = label(w, 5);
                // A handle sits advance + q/2 pixels from the label's anchor, on side -1 (left) or
                // +1 (right). For example, a text 20 px wide with code 120 puts the right handle
                // 80 px to the right.
                return pixelOf(l).x() + side * (advance(l) + q / 2.0);
            };
            // The row checks both the hit result and that the drawn left handle lies exactly at
            // the probe.
            QTest::newRow(qPrintable(QString("left handle, Q code %1").arg(q)))
                << arrange << Probe([x](m_widget* w) { return QPointF(x(w, -1), pixelOf(label(w, 5)).y()); })
                << -1 << 1 << -1.0 << NoCheck;
            QTest::newRow(qPrintable(QString("right handle, Q code %1").arg(q)))
                << arrange << Probe([x](m_widget* w) { return QPointF(x(w, 1), pixelOf(label(w, 5)).y()); })
                << -1 << 2 << NoCheck << 1.0;
        }
        // Both handles are moved onto one spot; probing there reports 2, the right handle.
        QTest::newRow("both handles: the right one")
            << Arrange([](m_widget* w) {
                   placeBand(w, 5, 1000, 15);
                   w->m_plot->m_leftHandle->position->setCoords(w->m_plot->m_rightHandle->position->coords());
               })
            << Probe([](m_widget* w) { return pixelOf(w->m_plot->m_rightHandle); }) << -1 << 2 << NoCheck << NoCheck;
    }

    void hitTests()
    {
        QFETCH(Arrange, arrange);
        QFETCH(Probe, probe);
        QFETCH(int, expectedLabel);
        QFETCH(int, expectedHandle);
        QFETCH(double, leftHandleX);
        QFETCH(double, rightHandleX);
        // The arrange step runs before the probe, because probes read label positions that the
        // arrangement has just moved.
        arrange(w.get());
        const QPointF p = probe(w.get());
        // Both hit tests take the same pixel, so each row pins down the label result and the
        // handle result together.
        QCOMPARE(w->m_plot->IsClickBandLabel(p.x(), p.y()), expectedLabel);
        QCOMPARE(w->m_plot->IsClickControlPoint(p.x(), p.y()), expectedHandle);
        // The handle rows probe where the handle should be: it is exactly there.
        if (!std::isnan(leftHandleX))
            QVERIFY(std::abs(pixelOf(w->m_plot->m_leftHandle).x() - p.x()) < 1e-6);
        if (!std::isnan(rightHandleX))
            QVERIFY(std::abs(pixelOf(w->m_plot->m_rightHandle).x() - p.x()) < 1e-6);
    }

    // The window's names for the plot's hit tests and handlers act as the plot's own.
    void windowNamesReachThePlot()
    {
        // Band 12 of channel 0 is used, as it comes from the connected window's records.
        const int k = 12;
        const QPointF start = pixelOf(label(w.get(), k));
        QVERIFY(w->isClickLabel(label(w.get(), k), start));
        // The next band's label lies elsewhere, so the same point must not hit it.
        QVERIFY(!w->isClickLabel(label(w.get(), k + 1), start));
        QCOMPARE(w->IsClickBandLabel(w->m_curves()[0], start.x(), start.y()), k);
        // Builds the same events as send but returns them, so they can be handed straight to the
        // window's slots rather than going through the plot.
        const auto event = [this](QEvent::Type type, QPointF pos) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            return QMouseEvent(type, pos, plotOf(w.get())->mapToGlobal(pos.toPoint()), button,
                               type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                               Qt::NoModifier);
        };
        QMouseEvent over = event(QEvent::MouseMove, start);
        // Passing over the label through the window's slot selects band k, just as a move on the
        // plot does.
        w->slot_PlotMouseMove(&over);
        QCOMPARE(w->m_plot->m_selectedBand, k);
        const QPointF right = pixelOf(w->m_plot->m_rightHandle);
        // Called with nullptr for the curve, the window's name still finds the right handle and
        // reports 2.
        QCOMPARE(w->IsClickControlPoint(nullptr, right.x(), right.y()), 2);

        const int before = recordBand(w.get(), 0, k).level;
        QMouseEvent down = event(QEvent::MouseButtonPress, start);
        w->slot_PlotMousePress(&down);
        QCOMPARE(w->m_plot->m_dragBand, k);
        // Pixel y grows downwards, so 30 px up means a higher gain, and the level is then expected
        // to rise.
        QMouseEvent drag = event(QEvent::MouseMove, start - QPointF(0, 30));
        w->slot_PlotMouseMove(&drag);
        QMouseEvent up = event(QEvent::MouseButtonRelease, start - QPointF(0, 30));
        w->slot_PlotMouseRelease(&up);
        QCOMPARE(w->m_plot->m_dragBand, -1);
        // Once settled, the write has reached the simulated device, which must hold the same level
        // as the model.
        QVERIFY(settle());
        QVERIFY(recordBand(w.get(), 0, k).level > before);
        QCOMPARE(simhid::outputRecord(0).EQ[k].level, recordBand(w.get(), 0, k).level);
    }

    // Hovering only changes what is drawn, so the write log must show no band write from the point
    // it was marked.
    void passingOverALabelSelectsItAndSendsNothing()
    {
        const int from = logSize();
        // One pixel off the anchor is still inside the label's hit box.
        move(w.get(), pixelOf(label(w.get(), 4)) + QPointF(1, 1));
        QCOMPARE(w->m_plot->m_selectedBand, 4);
        // The selected label turns red while the others, band 0 among them, stay white.
        QCOMPARE(label(w.get(), 4)->color(), QColor(Qt::red));
        QCOMPARE(label(w.get(), 0)->color(), QColor(Qt::white));
        QVERIFY(w->m_plot->m_leftHandle->visible());
        // The info text starts with the band's frequency as the device holds it for channel 0.
        QVERIFY(w->m_plot->m_infoLabel->text().startsWith(QString("F:%1Hz").arg(deviceBand(0, 4).freq)));
        // Passing over "H" selects index 31 and hides the Q handles.
        move(w.get(), pixelOf(label(w.get(), 31)));
        QCOMPARE(w->m_plot->m_selectedBand, 31);
        QVERIFY(!w->m_plot->m_leftHandle->visible());
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), QList<Write>{});
    }

    // In freq and level, -1 means the value is worked out from where the pointer ends; any other
    // number is the clamped value expected.
    void dragBandLabel_data()
    {
        QTest::addColumn<bool>("graphic");
        QTest::addColumn<Probe>("target");
        QTest::addColumn<int>("freq"); // -1: where the pointer is
        QTest::addColumn<int>("level"); // -1: where the pointer is

        const auto pixel = [](double freq, double db) {
            return Probe([freq, db](m_widget* w) { return coordsPixel(w, freq, db); });
        };
        // 19.2 Hz clamps to 20 Hz and 21500 Hz clamps to 20000 Hz. +21.5 dB clamps to level 800
        // (20 dB × 10 + 600) and -21.5 dB clamps to 400.
        QTest::newRow("left of 20 Hz") << false << pixel(19.2, 3) << 20 << -1;
        QTest::newRow("beyond 20 kHz") << false << pixel(21500, 3) << 20000 << -1;
        QTest::newRow("above +20 dB") << false << pixel(1500, 21.5) << -1 << 800;
        QTest::newRow("below -20 dB") << false << pixel(1500, -21.5) << -1 << 400;
        QTest::newRow("inside") << false << pixel(3000, -7.3) << -1 << -1;
        // In graphic mode only the gain follows the pointer; the frequency stays at the device's
        // value for band 12.
        QTest::newRow("graphic mode: gain only") << true << pixel(3000, -7.3) << int(deviceBand(0, 12).freq) << -1;
    }

    void dragBandLabel()
    {
        QFETCH(bool, graphic);
        QFETCH(Probe, target);
        QFETCH(int, freq);
        QFETCH(int, level);
        // Graphic rows switch mode with IllustrationButton, and answer stays in scope across the
        // click and the settle.
        if (graphic) {
            BoxAnswer answer(QStringLiteral("确认"));
            QTest::mouseClick(w->ui.IllustrationButton, Qt::LeftButton);
            QVERIFY(settle());
        }
        const int k = 12;
        const EqBand before = recordBand(w.get(), 0, k);
        const QPointF start = pixelOf(label(w.get(), k));
        const QPointF end = target(w.get());
        const int from = logSize();
        press(w.get(), start);
        // Ten intermediate moves, so the drag sends several frames; the check below wants at least
        // two band writes.
        for (int i = 1; i <= 10; ++i)
            move(w.get(), start + (end - start) * i / 10.0);
        release(w.get(), end);
        // The move after the release must leave the band where the release put it.
        move(w.get(), end + QPointF(0, 40)); // after the release the band stays
        QVERIFY(settle());

        QCustomPlot* plot = plotOf(w.get());
        // The end point is taken at whole pixels, rounded half up, before it is mapped back to
        // coordinates.
        const QPointF rounded(std::floor(end.x() + 0.5), std::floor(end.y() + 0.5));
        const int wantFreq = freq != -1 ? freq : int(plot->xAxis->pixelToCoord(rounded.x()));
        // Levels are tenths of a dB offset by 600. For example, -7.3 dB gives round(-73) + 600 =
        // 527.
        const int wantLevel = level != -1 ? level : int(std::round(plot->yAxis->pixelToCoord(rounded.y()) * 10)) + 600;
        const EqBand after = recordBand(w.get(), 0, k);
        QCOMPARE(int(after.freq), wantFreq);
        QCOMPARE(int(after.level), wantLevel);
        // Dragging a label never touches the band's Q code.
        QCOMPARE(after.bw, before.bw);
        const QList<Write> writes = bandWritesSince(from, k);
        QVERIFY(writes.size() >= 2);
        // The last frame for the band carries its final bytes, sent to channel 0.
        QCOMPARE(writes.last(), (Write{OutputData, 0, k, bandBytes(after)}));
        for (const Write& write : writes)
            QCOMPARE(write.channel, 0);
        // The device holds what the window shows.
        QCOMPARE(bandBytes(simhid::outputRecord(0).EQ[k]), bandBytes(after));
        // The band boxes show the same values as the record and the device.
        QCOMPARE(w->m_freqSpinBoxes()[k]->value(), wantFreq);
        QCOMPARE(int(w->m_gainSpinBoxes()[k]->value()), wantLevel);
    }

    void dragCrossoverMarkers()
    {
        CurveEq* curve = w->m_curves()[0];
        const int hp = curve->m_hpFreq;
        const int lp = curve->m_lpFreq;
        QVERIFY(hp < lp);
        // Each spy's last emission carries, as its first argument, the frequency that the drag set
        // for that filter.
        QSignalSpy highPass(w->ui.HPF_Hz_spinBox, &InputSpinBox::editingFinished);
        QSignalSpy lowPass(w->ui.LPF_Hz_spinBox, &InputSpinBox::editingFinished);

        // "H" dragged beyond "L" stops at the low-pass frequency.
        press(w.get(), pixelOf(label(w.get(), 31)));
        // 21000 Hz lies beyond "L", so the high-pass frequency stops at lp.
        move(w.get(), coordsPixel(w.get(), 21000, -8));
        release(w.get(), coordsPixel(w.get(), 21000, -8));
        QCOMPARE(highPass.last().first().toInt(), lp);

        // "L" dragged below "H" stops at the high-pass frequency, and below
        // 20 Hz at 20 Hz.
        w->m_curves()[0]->m_hpFreq = hp;
        // With "H" restored to hp, the redraw with index 32 places the "L" label where the press
        // below aims.
        w->RedrawCurrentCurve(32);
        press(w.get(), pixelOf(label(w.get(), 32)));
        // hp/2 lies below "H", so the low-pass frequency stops at hp, checked while the drag is
        // still in progress.
        move(w.get(), coordsPixel(w.get(), hp / 2.0, -12));
        QCOMPARE(lowPass.last().first().toInt(), hp);
        // Dropping hp to 20 lets the 20 Hz floor bind instead of the high-pass frequency at 19.1
        // Hz.
        w->m_curves()[0]->m_hpFreq = 20;
        move(w.get(), coordsPixel(w.get(), 19.1, -12));
        QCOMPARE(lowPass.last().first().toInt(), 20);
        release(w.get(), coordsPixel(w.get(), 19.1, -12));
    }

    // The Q code is 2 × (pixels out − text width), clamped to the range 4 to 295. At the text edge
    // it is 0, and 3 px inside it is -6, so both give 4. At 400 px beyond the edge it is 800,
    // which gives 295, and 40 px beyond gives about 80.
    void dragQHandle_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<double>("beyondText"); // pixels beyond the label's text width
        QTest::addColumn<int>("code"); // -1: twice the pixels out, from the rounded pointer

        QTest::newRow("left onto the text edge") << 1 << 0.0 << 4;
        QTest::newRow("left 40 px out") << 1 << 40.0 << -1;
        QTest::newRow("left far out") << 1 << 400.0 << 295;
        QTest::newRow("right onto the text edge") << 2 << 0.0 << 4;
        QTest::newRow("right 25 px out") << 2 << 25.0 << -1;
        QTest::newRow("right inside the text") << 2 << -3.0 << 4;
    }

    void dragQHandle()
    {
        QFETCH(int, handle);
        QFETCH(double, beyondText);
        QFETCH(int, code);
        // Band 20 stands clear of its neighbours: -7 dB between +6 dB and 0 dB.
        const int k = 20;
        // The press below starts a handle drag only after a band has been selected by passing over
        // it.
        move(w.get(), pixelOf(label(w.get(), k))); // selects the band
        QCOMPARE(w->m_plot->m_selectedBand, k);
        QCPItemText* grip = handle == 1 ? w->m_plot->m_leftHandle : w->m_plot->m_rightHandle;
        const int from = logSize();
        press(w.get(), pixelOf(grip));
        // The press on a grip sets m_dragHandle to 1 or 2, matching the handle's side.
        QCOMPARE(w->m_plot->m_dragHandle, handle);
        const QPointF p = pixelOf(label(w.get(), k));
        const double reach = advance(label(w.get(), k)) + beyondText;
        const double x = handle == 1 ? p.x() - reach : p.x() + reach;
        move(w.get(), QPointF(x, p.y()));
        // The release is at the label's anchor, not at the last move. The expected code comes from
        // the move, so the release must not change it.
        release(w.get(), p);
        if (code == -1) {
            // Rounded half up to a whole pixel, as in dragBandLabel, before the distance is
            // measured.
            const double pointer = std::floor(x + 0.5);
            const double out = handle == 1 ? p.x() - pointer : pointer - p.x();
            code = int(2 * (out - advance(label(w.get(), k))));
            // The computed code must lie strictly between the clamps, so these rows test the
            // unclamped mapping.
            QVERIFY(code > 4 && code < 295);
        }
        QVERIFY(settle());
        QCOMPARE(int(recordBand(w.get(), 0, k).bw), code);
        QCOMPARE(int(w->m_qSpinBoxes()[k]->value()), code);
        // The last write equals the device's band with only its bw replaced by the code.
        QCOMPARE(bandWritesSince(from, k).last(), bandWrite(0, k, [code](EqBand& b) { b.bw = uint16_t(code); }));
    }

    void handleDragNeedsASelectedBand()
    {
        // The redisplay drew band 0 selected, but nothing was passed over.
        QCOMPARE(w->m_plot->m_selectedBand, -1);
        // The handles are visible because the redisplay drew band 0 selected, yet m_selectedBand
        // is -1.
        QVERIFY(w->m_plot->m_leftHandle->visible());
        const int from = logSize();
        const QPointF grip = pixelOf(w->m_plot->m_leftHandle);
        press(w.get(), grip);
        // With no band selected, pressing on the visible grip starts no handle drag.
        QCOMPARE(w->m_plot->m_dragHandle, -1);
        move(w.get(), grip - QPointF(60, 0));
        release(w.get(), grip - QPointF(60, 0));

        // After passing over "H" the hidden handles still answer the press,
        // but dragging them changes nothing. Band 20's handles lie clear of
        // other labels (-7 dB between +6 dB and 0 dB).
        move(w.get(), pixelOf(label(w.get(), 20)));
        move(w.get(), pixelOf(label(w.get(), 31)));
        QVERIFY(!w->m_plot->m_leftHandle->visible());
        const QPointF hidden = pixelOf(w->m_plot->m_leftHandle);
        press(w.get(), hidden);
        // The hidden left handle still takes the press (drag state 1), yet the drag writes
        // nothing, and band 20 keeps the device's Q.
        QCOMPARE(w->m_plot->m_dragHandle, 1);
        move(w.get(), hidden - QPointF(60, 0));
        release(w.get(), hidden - QPointF(60, 0));
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), QList<Write>{});
        QCOMPARE(int(recordBand(w.get(), 0, 20).bw), deviceQ(0, 20));
    }

    // Each row places a band or a crossover marker and expects the info label's text and its
    // anchor coordinates in Hz and dB.
    void informationText_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");

        // A band at 12 kHz and -16 dB puts the text at 10900 Hz and -13 dB. Q is shown to three
        // decimals and gain to one.
        QTest::newRow("band at 12 kHz, -16 dB")
            << Arrange([](m_widget* w) { placeBand(w, 20, 12000, -16, 30); })
            << QString("F:12000Hz Q:%1 G:-16.0dB").arg(qValueOfCode(30), 0, 'f', 3) << 10900.0 << -13.0;
        // A band at 20 Hz and +5 dB puts the text at 35 Hz and 2 dB.
        QTest::newRow("band at 20 Hz, +5 dB")
            << Arrange([](m_widget* w) { placeBand(w, 0, 20, 5, 30); })
            << QString("F:20Hz Q:%1 G:5.0dB").arg(qValueOfCode(30), 0, 'f', 3) << 35.0 << 2.0;
        // The crossover markers show only a frequency, with no Q or gain.
        QTest::newRow("H at 20 Hz") << Arrange([](m_widget* w) {
            w->m_curves()[0]->m_hpFreq = 20;
            w->RedrawCurrentCurve(31);
        }) << QString("F:20Hz") << 23.0 << -5.0;
        QTest::newRow("L at 20 kHz") << Arrange([](m_widget* w) {
            w->m_curves()[0]->m_lpFreq = 20000;
            w->RedrawCurrentCurve(32);
        }) << QString("F:20000Hz") << 16400.0 << -15.0;
    }

    void informationText()
    {
        QFETCH(Arrange, arrange);
        QFETCH(QString, text);
        QFETCH(double, x);
        QFETCH(double, y);
        // The arrangement redraws the selected point, and the info label is read right after it.
        arrange(w.get());
        QCOMPARE(w->m_plot->m_infoLabel->text(), text);
        QCOMPARE(w->m_plot->m_infoLabel->position->coords(), QPointF(x, y));
    }

    // Whatever changes the record of a channel that is not selected, its
    // curve takes it, and so does its graph while its line button shows it.
    void curvesOfOtherChannelsFollowTheirRecords_data()
    {
        // Each row changes channel 5's record in a different way while channel 0 stays selected.
        QTest::addColumn<Arrange>("change");
        QTest::newRow("speaker types reset to the defaults")
            << Arrange([](m_widget* w) { w->slot_channelTypeDefault(); });
        QTest::newRow("speaker types cleared") << Arrange([](m_widget* w) { w->slot_clearChannelType(); });
        // A channel copy made through the editor rather than through the window's own controls.
        QTest::newRow("channel copy") << Arrange([](m_widget* w) { w->m_editor->copyChannels({{0, 5}}, 0); });
        // The simulated device gets the changed record, and the model then reads channel 5 back
        // from it.
        QTest::newRow("record read again") << Arrange([](m_widget* w) {
            output r = simhid::outputRecord(5);
            changeChannel5(r);
            simhid::setOutputRecord(5, r);
            w->m_model->ReadOutput(5);
        });
        // The import takes all ten live records, of which only channel 5's is changed.
        QTest::newRow("single-set import") << Arrange([](m_widget* w) {
            QVector<output> live;
            for (int c = 0; c < 10; ++c)
                live.append(*w->m_model->m_outputMap[uint8_t(c)]);
            changeChannel5(live[5]);
            w->m_editor->importSingle(live);
        });
        // Group 2 first gets every channel's current record, then channel 5's changed one, so the
        // recall changes channel 5 alone.
        QTest::newRow("group recall") << Arrange([](m_widget* w) {
            for (int c = 0; c < 10; ++c)
                simhid::setOutputRecord(c, simhid::outputRecord(c), 2);
            output r = simhid::outputRecord(5);
            changeChannel5(r);
            simhid::setOutputRecord(5, r, 2);
            w->m_editor->recallGroup(2);
        });
    }

    void curvesOfOtherChannelsFollowTheirRecords()
    {
        QFETCH(Arrange, change);
        // The change must neither start nor end with another channel selected.
        QCOMPARE(int(g_currentChannel), 0);
        // Both filters on, so that the open crossover of "空" differs.
        output r = simhid::outputRecord(5);
        r.hLevel = Slope24;
        r.lLevel = Slope24;
        simhid::setOutputRecord(5, r);
        w->m_model->ReadOutput(5);
        QVERIFY(settle());
        // The line button shows channel 5's graph without selecting the channel.
        QTest::mouseClick(w->m_lineButtons()[5], Qt::LeftButton);
        QVERIFY(plotOf(w.get())->graph(5)->visible());
        const QVector<double> before = w->m_curves()[5]->m_total;

        change(w.get());
        QVERIFY(settle());
        const QVector<double> expected = recordResponse(w.get(), 5);
        // Ensures the change really moves the response, so the two checks below cannot pass on an
        // untouched curve.
        QVERIFY(maxDifference(expected, before) > 0.1);
        QVERIFY2(maxDifference(w->m_curves()[5]->m_total, expected) < 1e-9, "curve");
        QVERIFY2(maxDifference(graphValues(w.get(), 5), expected) < 1e-9, "graph");
        QCOMPARE(int(g_currentChannel), 0);
    }

    // A drag redraws at most once a frame, whatever the mouse's rate, and
    // the device follows it with at most two frames of the band pending.
    void dragIsCoalescedAndFollowedByTheDevice()
    {
        // Every channel's line is shown, so each redraw has all ten graphs to draw.
        for (QPushButton* line : qAsConst(w->m_lineButtons()))
            line->setChecked(true);
        QVERIFY(settle());
        PaintCounter counter;
        plotOf(w.get())->installEventFilter(&counter);
        const int k = 16;
        const QPointF start = pixelOf(label(w.get(), k));
        press(w.get(), start);
        int worstPending = 0;
        const int moves = 60;
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= moves; ++i) {
            // Sixty moves 1 ms apart: x wiggles by i % 7 pixels while y rises 1 px a step.
            move(w.get(), start + QPointF(i % 7, -i));
            // A status poll at the head of the queue is in flight and is not counted as a pending
            // band frame.
            const Message head = w->m_model->m_queue.head();
            const bool pollInFlight = StripTest::isStatusPoll(head.bytes());
            worstPending = std::max(worstPending, w->m_model->m_queue.size() - (pollInFlight ? 1 : 0));
            QTest::qWait(1);
        }
        release(w.get(), start + QPointF(0, -moves));
        const qint64 elapsed = clock.elapsed();
        QVERIFY(settle());
        plotOf(w.get())->removeEventFilter(&counter);

        // At most one paint per 16 ms frame plus two; for example, 200 ms allows 200/16 + 2 = 14
        // paints.
        QVERIFY2(counter.paints <= elapsed / 16 + 2,
                 qPrintable(QString("%1 paints in %2 ms").arg(counter.paints).arg(elapsed)));
        QVERIFY2(worstPending <= 2, qPrintable(QString("%1 frames pending").arg(worstPending)));
        // After the release the device holds exactly what the model holds.
        QCOMPARE(bandBytes(simhid::outputRecord(0).EQ[k]), bandBytes(recordBand(w.get(), 0, k)));
    }

    // A burst of drag steps, one of whose frames the device takes and then,
    // before answering, is unplugged. Unless the hot-plug notifier saw the
    // removal, the link waits for the device, however much longer than the
    // response time-out it is gone, and nothing is told: the edit did reach
    // it. Either way, once the device is back and read again, the record,
    // the curve and the band boxes show what the device holds.
    void dragInterruptedByAnUnplug_data()
    {
        // In the last-step rows the fault is armed only after twenty moves have settled.
        QTest::addColumn<bool>("lastStep"); // the unplug hits the drag's last step, else one early in it
        QTest::addColumn<int>("replugMs");
        QTest::addColumn<bool>("noticed"); // the notifier tells the removal and the arrival
        QTest::addColumn<int>("timeoutMs"); // the response time-out; 0: the tool's

        // Both notifier cases run with the device gone for 1.1 s, once on the last step and once
        // on an early one.
        for (bool noticed : {false, true}) {
            const char *notice = noticed ? "notifier sees it" : "notifier sees nothing";
            QTest::newRow(qPrintable(QString("last step, 1.1 s, %1").arg(notice))) << true << 1100 << noticed << 0;
            QTest::newRow(qPrintable(QString("early step, 1.1 s, %1").arg(notice))) << false << 1100 << noticed << 0;
        }
        // A short unplug of 150 ms that the notifier misses.
        QTest::newRow("last step, 150 ms, notifier sees nothing") << true << 150 << false << 0;
        // Gone for longer than the time-out, as 1.1 s is beyond a shortened one.
        QTest::newRow("last step, past the time-out, notifier sees nothing") << true << 1100 << false << 800;
        QTest::newRow("early step, past the time-out, notifier sees nothing") << false << 1100 << false << 800;
    }

    void dragInterruptedByAnUnplug()
    {
        QFETCH(bool, lastStep);
        QFETCH(int, replugMs);
        QFETCH(bool, noticed);
        QFETCH(int, timeoutMs);
        // Only rows with a time-out shorten it; 0 keeps the tool's own value.
        if (timeoutMs > 0)
            StripTest::shortenTimeout(w.get(), timeoutMs);
        auto *notifier = w->findChild<DeviceNotifier *>();
        QVERIFY(notifier);
        // What the notifier sees is the row's: its own look once a second may miss the unplug.
        notifier->blockSignals(true);
        // Unblocks the notifier just long enough to emit the row's removal or arrival for the
        // simulated node, then blocks it again.
        const auto notify = [notifier](bool arrived) {
            const QString node = QStringLiteral("/dev/hidraw-simulated");
            notifier->blockSignals(false);
            if (arrived)
                emit notifier->deviceArrived(node, 0x0483, 0x5750);
            else
                emit notifier->deviceRemoved(node, 0x0483, 0x5750);
            notifier->blockSignals(true);
        };
        // told collects what the window tells the user; it is read once the device has been read
        // again.
        StripTest::Told told;

        const int k = 16;
        // The fault targets write frames of OutputData for channel 0, band k.
        simhid::Fault unplug;
        unplug.kind = simhid::FaultKind::UnplugAfterReport;
        unplug.index = 0; // acted on, unplugged before the answer's first report
        unplug.replugMs = replugMs;
        unplug.frame.frameType = WriteFrame;
        unplug.frame.dataType = OutputData;
        unplug.frame.channelId = 0;
        unplug.frame.dataId = k;
        unplug.skip = 2;
        const QPointF start = pixelOf(label(w.get(), k));
        // Each step moves 2 px right and 2·(n mod 40) px up, so successive steps keep changing the
        // band.
        const auto step = [&](int n) { return start + QPointF(2 * n, -2 * (n % 40)); };
        press(w.get(), start);
        int i = 1;
        // Twenty moves 5 ms apart, then a settle, so their frames have all completed before the
        // fault is armed.
        if (lastStep) {
            for (; i <= 20; ++i) {
                move(w.get(), step(i));
                QTest::qWait(5);
            }
            QVERIFY(settle());
            unplug.skip = 0;
        }
        simhid::addFault(unplug);
        int fromLog = 0; // the log's size once the device took the frame
        bool removalTold = false;
        bool arrivalTold = false;
        // Notes the log size once the fault has fired. In noticed rows it then emits the removal
        // when the simulated device unplugs and the arrival when it returns, each once.
        const auto watch = [&] {
            if (fromLog == 0 && simhid::faultsLeft() == 0)
                fromLog = logSize();
            if (!noticed || fromLog == 0)
                return;
            if (!removalTold && !simhid::isPlugged()) {
                notify(false);
                removalTold = true;
            } else if (removalTold && !arrivalTold && simhid::isPlugged()) {
                notify(true);
                arrivalTold = true;
            }
        };
        // The user drags on through the loss, until the read-all's progress
        // dialog blocks the window.
        const int steps = lastStep ? i : 120;
        // For last-step rows steps equals i, so only one more move, the one the fault acts on, is
        // sent. Early-step rows drag on until the progress dialog appears or 120 steps have been
        // taken.
        for (; i <= steps && !w->m_progressDialog->isVisible(); ++i) {
            move(w.get(), step(i));
            QTest::qWait(20);
            watch();
        }
        // The release is at the last step actually sent.
        release(w.get(), step(i - 1));
        // What the window holds after the drag, before the device is read again.
        const EqBand meant = recordBand(w.get(), 0, k);
        // Waits up to 5 s for three things: the fault has fired, the device is plugged in again,
        // and an arrival has been told exactly in the noticed rows.
        QTRY_VERIFY_WITH_TIMEOUT((watch(), fromLog != 0 && simhid::isPlugged() && arrivalTold == noticed), 5000);
        StripTest::awaitReadAll(w.get(), fromLog);
        QVERIFY2(w->m_model->m_running, qPrintable("the link stopped; told: " + told.texts.join(QStringLiteral(" / "))));
        QVERIFY(settle());
        QCOMPARE(w->ui.LinkButton->text(), QStringLiteral("已连接"));
        const EqBand device = simhid::outputRecord(0).EQ[k];
        // Unnoticed rows tell the user nothing and find the device holding the edit as meant.
        if (!noticed) {
            QCOMPARE(told.texts, QStringList());
            QCOMPARE(bandBytes(device), bandBytes(meant));
        } else if (bandBytes(device) != bandBytes(meant)) {
            QVERIFY2(told.texts.filter(QStringLiteral("可能未到达设备")).size() == 1,
                     qPrintable(told.texts.join(QStringLiteral(" / "))));
        }
        // After the read, the record, the curve's frequency and gain (tenths plus 600), the graph
        // and the band boxes all match the device.
        QCOMPARE(bandBytes(recordBand(w.get(), 0, k)), bandBytes(device));
        const CurveEq *curve = w->m_curves()[0];
        QCOMPARE(int(curve->m_freq[k]), int(device.freq));
        QCOMPARE(qRound(curve->m_gain[k] * 10) + 600, int(device.level));
        QVERIFY2(maxDifference(graphValues(w.get(), 0), recordResponse(w.get(), 0)) < 1e-9, "graph");
        QCOMPARE(w->m_freqSpinBoxes()[k]->value(), int(device.freq));
        QCOMPARE(int(w->m_gainSpinBoxes()[k]->value()), int(device.level));
        QCOMPARE(int(w->m_qSpinBoxes()[k]->value()), int(device.bw));
    }

    // A drag step redraws the shown channel's layer alone: the other
    // graphs, the grid and the axes keep their buffers. (How the screen then
    // looks: test_plotMatchesReplot.)
    void dragRedrawsTheShownLayerAlone()
    {
        // Every line is shown, so a full replot would touch all ten graphs.
        for (QPushButton* line : qAsConst(w->m_lineButtons()))
            line->setChecked(true);
        QVERIFY(settle());
        QCustomPlot* plot = plotOf(w.get());
        const int k = 16;
        const QPointF start = pixelOf(label(w.get(), k));
        // Passing over first, with a 40 ms wait, lets the hover's own redraw finish before
        // counting starts.
        move(w.get(), start);
        QTest::qWait(40);
        PaintCounter counter;
        plot->installEventFilter(&counter);
        // afterReplot fires on full replots; none may happen during the drag.
        QSignalSpy fullReplots(plot, &QCustomPlot::afterReplot);
        press(w.get(), start);
        for (int i = 1; i <= 30; ++i) {
            // Thirty moves 20 ms apart around an ellipse 30 px by 40 px centred on the label.
            move(w.get(), start + QPointF(30 * std::cos(i * 0.3), 40 * std::sin(i * 0.3)));
            QTest::qWait(20);
        }
        release(w.get(), pixelOf(label(w.get(), k)));
        QTest::qWait(100);
        plot->removeEventFilter(&counter);
        // At least 20 paints show that the drag steps do reach the screen, even with no full
        // replot.
        QVERIFY2(counter.paints >= 20, qPrintable(QString("%1 paints").arg(counter.paints)));
        QCOMPARE(fullReplots.count(), 0);
    }
};

QTEST_MAIN(TestResponsePlot)
#include "tst_responsePlot.moc"
