// The input page's plot: drags go through the page's edit path, clamped and
// with the link groups; what a band selection does and does not change.

#include "inputEqFixture.h"
#include "warningguard.h"

#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>
#include <functional>

using namespace InputEqTest;

using Probe = std::function<QPointF(InputEq_Dialog*)>;
// Probe lets a data row carry a pixel target that is computed against the live page's axes, which
// only exist once init has built and replotted the page.
Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(QList<StripTest::Write>)

namespace {

QCustomPlot* plotOf(InputEq_Dialog* page)
{
    return page->m_ui.CurvePlot;
}

void send(InputEq_Dialog* page, QEvent::Type type, QPointF pos)
{
    QCustomPlot* plot = plotOf(page);
    // A move reports no changing button, and a release reports no held buttons, so the plot has to
    // track a drag from the press alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The global position is mapped from the local point rounded to whole pixels.
    QMouseEvent event(type, pos, plot->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(plot, &event);
}

void move(InputEq_Dialog* page, QPointF pos) { send(page, QEvent::MouseMove, pos); }
void press(InputEq_Dialog* page, QPointF pos) { send(page, QEvent::MouseButtonPress, pos); }
void release(InputEq_Dialog* page, QPointF pos) { send(page, QEvent::MouseButtonRelease, pos); }

QCPItemText* label(InputEq_Dialog* page, int band)
{
    return page->m_plot->m_bandLabels[band];
}

QPointF pixelOf(QCPItemText* item)
{
    return item->position->pixelPosition();
}

// This is the label text's width in pixels in the label's own font; dragQHandle uses it to find
// the text's left edge.
int advance(QCPItemText* item)
{
    return QFontMetrics(item->font()).horizontalAdvance(item->text());
}

// This maps a frequency and gain to plot pixels with the current axis ranges, so it gives usable
// values only after a replot.
QPointF coordsPixel(InputEq_Dialog* page, double freq, double db)
{
    return QPointF(plotOf(page)->xAxis->coordToPixel(freq), plotOf(page)->yAxis->coordToPixel(db));
}

// i is the input and k the band, read from the editor's stored record rather than from the plot or
// the boxes.
EqBand recordBand(InputEq_Dialog* page, int i, int k)
{
    return page->m_editor->inputRecord(i)->EQ[k];
}

}

class TestInputEqPlot : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    // QPointer is nulled if the page is destroyed elsewhere, so the delete in cleanup cannot touch
    // a freed page.
    QPointer<InputEq_Dialog> page;

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    // Each test gets a fresh connected window and page. The replot gives the axes their pixel
    // geometry before any pixel lookup.
    void init()
    {
        w = connectedWindow();
        page = openPage(w.get());
        plotOf(page)->replot();
    }
    // The page goes before the window that it was opened on.
    void cleanup()
    {
        delete page;
        w.reset();
    }

    // A dragged label moves its band in frequency and gain, within the
    // device's ranges; the linked input moves by the same difference and
    // the device ends up holding what the page shows.
    void dragBandLabel_data()
    {
        QTest::addColumn<Probe>("target");
        QTest::addColumn<int>("freq"); // -1: where the pointer is
        QTest::addColumn<int>("level"); // -1: where the pointer is
        const auto pixel = [](double freq, double db) {
            return Probe([freq, db](InputEq_Dialog* page) { return coordsPixel(page, freq, db); });
        };
        // The first four targets lie outside the device's ranges, so the expected value is the
        // clamped limit. Level is stored as tenths of a dB plus 600, so +20 dB gives 200 + 600 =
        // 800 and -20 dB gives 400.
        QTest::newRow("left of 20 Hz") << pixel(19.2, 3) << 20 << -1;
        QTest::newRow("beyond 20 kHz") << pixel(21500, 3) << 20000 << -1;
        QTest::newRow("above +20 dB") << pixel(1500, 21.5) << -1 << 800;
        QTest::newRow("below -20 dB") << pixel(1500, -21.5) << -1 << 400;
        QTest::newRow("inside") << pixel(3000, -7.3) << -1 << -1;
    }

    void dragBandLabel()
    {
        QFETCH(Probe, target);
        QFETCH(int, freq);
        QFETCH(int, level);
        // Putting inputs 0 and 5 in the same group 3 makes a drag on input 0 carry over to input
        // 5.
        setGroup(page, 0, 3);
        setGroup(page, 5, 3);
        const int k = 4;
        const EqBand before = recordBand(page, 0, k);
        const EqBand partnerBefore = recordBand(page, 5, k);
        const QPointF start = pixelOf(label(page, k));
        const QPointF end = target(page);
        const int from = logSize();
        press(page, start);
        // Ten intermediate moves make the plot see a real drag path rather than a single jump.
        for (int i = 1; i <= 10; ++i)
            move(page, start + (end - start) * i / 10.0);
        release(page, end);
        // A move 40 pixels lower after the release must not shift the band any further, since the
        // expected values come from the release point.
        move(page, end + QPointF(0, 40));
        QVERIFY(settle());

        // The page sees whole-pixel positions, so the expected values are taken from the end point
        // rounded to the nearest pixel.
        const QPointF rounded(std::floor(end.x() + 0.5), std::floor(end.y() + 0.5));
        const int wantFreq = freq != -1 ? freq : int(plotOf(page)->xAxis->pixelToCoord(rounded.x()));
        // For the inside row, -7.3 dB gives round(-73) + 600 = 527.
        const int wantLevel =
            level != -1 ? level : int(std::round(plotOf(page)->yAxis->pixelToCoord(rounded.y()) * 10)) + 600;
        const EqBand after = recordBand(page, 0, k);
        QCOMPARE(int(after.freq), wantFreq);
        QCOMPARE(int(after.level), wantLevel);
        QCOMPARE(after.bw, before.bw);
        QCOMPARE(page->m_eqPanel->m_freqSpinBoxes[k]->value(), wantFreq);
        QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[k]->value()), wantLevel);
        QCOMPARE(bandBytes(simhid::inputRecord(0).EQ[k]), bandBytes(after));

        const EqBand partner = recordBand(page, 5, k);
        // The partner moves by the same difference as input 0, clamped to its own range, so it can
        // stop short of the full offset.
        QCOMPARE(int(partner.freq), qBound(20, partnerBefore.freq + wantFreq - before.freq, 20000));
        QCOMPARE(int(partner.level), qBound(400, partnerBefore.level + wantLevel - before.level, 800));
        QCOMPARE(bandBytes(simhid::inputRecord(5).EQ[k]), bandBytes(partner));
        const QList<Write> writes = writesSince(from);
        // Both grouped inputs are written. The last write must be input 0's final band, and no
        // write may touch any other channel or block.
        QVERIFY(writes.size() >= 2);
        QCOMPARE(writes.last(), (Write{InputData, 0, k, bandBytes(after)}));
        for (const Write& write : writes)
            QVERIFY((write.channel == 0 || write.channel == 5) && write.block == k);
    }

    // A handle dragged onto its label's text edge sets Q code 4, d pixels
    // further out code 2d; a press on a handle before any label was passed
    // over starts no drag.
    void dragQHandle()
    {
        const int k = 2;
        page->m_plot->RedrawCurrentCurve(k);
        const QPointF handle = pixelOf(page->m_plot->m_leftHandle);
        // No label has been hovered yet, so no band is selected and this press and drag on the
        // handle must produce no writes.
        int from = logSize();
        press(page, handle);
        move(page, handle - QPointF(30, 0));
        release(page, handle);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});

        // Hovering over band k's label selects it, which arms the handles for that band.
        move(page, pixelOf(label(page, k)));
        QCOMPARE(page->m_plot->m_selectedBand, k);
        const double x = pixelOf(label(page, k)).x();
        const int w2 = advance(label(page, k));
        const double y = pixelOf(label(page, k)).y();
        // The code a pointer at pixel column px sets: pointer positions are whole pixels.
        const auto code = [x, w2](double px) { return int(qBound(4.0, 2 * (x - std::floor(px + 0.5) - w2), 295.0)); };
        from = logSize();
        press(page, pixelOf(page->m_plot->m_leftHandle));
        move(page, QPointF(x - w2, y));
        // Right at the edge the distance is 0, so the clamp lifts the code to its minimum of 4.
        QCOMPARE(code(x - w2), 4);
        QCOMPARE(recordBand(page, 0, k).bw, uint16_t(4));
        move(page, QPointF(x - w2 - 40, y));
        release(page, QPointF(x - w2 - 40, y));
        const int far = code(x - w2 - 40);
        QVERIFY(far >= 79 && far <= 81);
        QCOMPARE(int(recordBand(page, 0, k).bw), far);
        QCOMPARE(int(page->m_eqPanel->m_qSpinBoxes[k]->value()), far);
        QVERIFY(settle());
        QCOMPARE(writesSince(from).last(), (Write{InputData, 0, k, bandBytes(recordBand(page, 0, k))}));
        QCOMPARE(int(simhid::inputRecord(0).EQ[k].bw), far);
    }

    // Pushing a band into the boxes edits only what a box does not show.
    void syncEditsOnlyTheBoxesThatDiffer()
    {
        const int k = 5;
        QSignalSpy freqEdits(page->m_eqPanel->m_freqSpinBoxes[k], &frequency_spinbox_control::editingFinished);
        QSignalSpy qEdits(page->m_eqPanel->m_qSpinBoxes[k], &qvalue_doubleSpinBox_control::editingFinished);
        QSignalSpy gainEdits(page->m_eqPanel->m_gainSpinBoxes[k], &gain_doubleSpinBox_control::editingFinished);
        int from = logSize();
        move(page, pixelOf(label(page, k)));
        QCOMPARE(page->m_plot->m_selectedBand, k);
        QCOMPARE(freqEdits.count() + qEdits.count() + gainEdits.count(), 0);

        // Only the curve's Q differs from the boxes, so the sync must fire editingFinished on the
        // Q box alone.
        page->m_curves[0]->m_q[k] = 60;
        page->m_eqPanel->SyncEqControls(k);
        QCOMPARE(freqEdits.count(), 0);
        QCOMPARE(qEdits.count(), 1);
        QCOMPARE(gainEdits.count(), 0);
        QVERIFY(settle());
        // That single Q edit must give exactly one write, for input 0's band k.
        QCOMPARE(writesSince(from), (QList<Write>{bandWrite(page, 0, k, [](EqBand&) {})}));
        QCOMPARE(recordBand(page, 0, k).bw, uint16_t(60));
    }

    // A click into a box draws its band selected; the band the Q handles
    // change and the keyboard's box stay as they were.
    void boxClickSelectsNoBand()
    {
        const int from = logSize();
        // The click goes to the Q box's inner line edit, the way a user focuses the box.
        QTest::mouseClick(page->m_eqPanel->m_qSpinBoxes[3]->findChild<QLineEdit*>(), Qt::LeftButton);
        // QTRY is used because the highlight may only follow once the focus change has been
        // processed.
        QTRY_COMPARE(label(page, 3)->color(), QColor(Qt::red));
        QCOMPARE(label(page, 0)->color(), QColor(Qt::white));
        // The highlight does not select a band for the handles, and the keyboard's focus cell
        // stays at row 0, column 0.
        QCOMPARE(page->m_plot->m_selectedBand, -1);
        QCOMPARE(page->m_eqPanel->m_eqFocusRow, 0);
        QCOMPARE(page->m_eqPanel->m_eqFocusColumn, 0);
        QVERIFY(page->m_plot->m_leftHandle->visible());
        // The info label reports band 3's frequency as the device holds it.
        QVERIFY(page->m_plot->m_infoLabel->text().startsWith(QString("F:%1Hz").arg(deviceBand(0, 3).freq)));
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
    }
};

// QTEST_MAIN runs every private slot in order, calling init before each test and cleanup after it.
QTEST_MAIN(TestInputEqPlot)
#include "tst_inputEqPlot.moc"
