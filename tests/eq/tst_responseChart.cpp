// The response plot with its line buttons, with the band panel beside it as
// the window wires them, on an edit layer with no window: what a received
// record loads, and which lines stay shown as the selection moves.

#include "curveeq.h"
#include "editorFixture.h"
#include "eqBandPanel.h"
#include "gain_doubleSpinBox_control.h"
#include "globaltables.h"
#include "outputEqChannels.h"
#include "jointTuning.h"
#include "responseChart.h"
#include "responsePlot.h"

#include <QPushButton>
#include <qcustomplot.h>

namespace {

// The areas of the output EQ the window builds around the plot.
struct Chart {
    explicit Chart(DeviceEditor *editor)
        : joint(&jointButton, editor, [] { return -1; }, nullptr, nullptr)
        , channels(editor, &joint)
        , chart(&channels, &host)
        , panel(&channels, Records::OutputBands, &host, host.font())
    {
        QObject::connect(chart.plot(), &ResponsePlot::sig_bandMoved, &panel, &EqBandPanel::SyncEqControls);
        QObject::connect(&panel, &EqBandPanel::sig_curveChanged, chart.plot(), &ResponsePlot::showChannelCurve);
        panel.InitializeEqControlGroup();
    }

    QCPGraph *graph(int c) const { return chart.widget()->findChild<QCustomPlot *>()->graph(c); }

    QPushButton jointButton;
    JointTuning joint;
    QWidget host;
    OutputEqChannels channels;
    ResponseChart chart;
    EqBandPanel panel;
};

}

class TestResponseChart : public EditorFixture
{
    Q_OBJECT

private slots:
    // A received record is loaded into its channel's curve once, shown or
    // not; the band panel and the plot show the shown channel's from there.
    void oneLoadPerReceivedRecord_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("shown") << 0;
        QTest::newRow("not shown") << 3;
    }

    void oneLoadPerReceivedRecord()
    {
        QFETCH(int, channel);
        g_currentChannel = 0;
        Chart areas(m_editor.get());
        QVERIFY(readAll().done);

        output record = simhid::outputRecord(channel);
        record.EQ[4].level = 650;
        record.lFreq = 9000;
        simhid::setOutputRecord(channel, record);
        CurveEq *curve = areas.channels.curve(channel);
        const int loads = curve->m_recordLoads;
        QSignalSpy replaced(m_editor.get(), &DeviceEditor::outputReplaced);
        m_model->ReadOutput(uint8_t(channel));
        QTRY_COMPARE(replaced.count(), 1);

        QCOMPARE(curve->m_recordLoads, loads + 1);
        QCOMPARE(curve->m_gain[4], 5.0);
        QCOMPARE(curve->m_lpFreq, 9000);
        const bool shown = channel == 0;
        QCOMPARE(int(areas.panel.m_gainSpinBoxes[4]->value()) == 650, shown);
        if (shown) {
            QCPGraph *graph = areas.graph(0);
            QCOMPARE(graph->dataCount(), curve->m_total.size());
            QCOMPARE(graph->data()->at(100)->value, curve->m_total[100]);
        }
    }

    // The selected channel's button stays checked; another's keeps its line
    // shown, unfilled, when the selection leaves it, or lets it go.
    void linesFollowTheSelection()
    {
        g_currentChannel = 2;
        Chart areas(m_editor.get());
        const QList<QPushButton *> &buttons = areas.chart.lineButtons();
        QCOMPARE(buttons.size(), 10);
        QCOMPARE(buttons[9]->objectName(), QString("CH10_Line_Button"));
        areas.chart.showSelection(2, 1);
        QVERIFY(buttons[2]->isChecked());

        buttons[2]->setChecked(false);
        QVERIFY(buttons[2]->isChecked());
        buttons[6]->setChecked(true);
        QCOMPARE(buttons[6]->property("currIndex").toInt(), 6);
        QVERIFY(areas.graph(6)->visible());
        buttons[6]->setChecked(false);
        QCOMPARE(buttons[6]->property("currIndex").toInt(), -1);
        QVERIFY(!areas.graph(6)->visible());

        // Channel 2 pinned by its button while shown is still let go.
        g_currentChannel = 5;
        areas.chart.showSelection(5, 2);
        QVERIFY(!buttons[2]->isChecked());
        QVERIFY(!areas.graph(2)->visible());
        QVERIFY(buttons[5]->isChecked());
        QVERIFY(areas.graph(5)->visible());
        QCOMPARE(areas.graph(5)->brush().color().alpha(), 80);

        buttons[2]->setChecked(true);
        g_currentChannel = 7;
        areas.chart.showSelection(7, 5);
        QVERIFY(!areas.graph(5)->visible());
        QVERIFY(areas.graph(2)->visible());
        QCOMPARE(areas.graph(2)->brush().style(), Qt::NoBrush);
        g_currentChannel = 0;
    }
};

QTEST_MAIN(TestResponseChart)
#include "tst_responseChart.moc"
