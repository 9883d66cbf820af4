// The crossover editor against the simulated device: what its edits send,
// how linked partners follow, and that showing a record never changes it.

#include "speakerFixture.h"
#include "warningguard.h"
#include "widgetDriving.h"

#include "crossoverEditor.h"
#include "curveeq.h"

#include <QComboBox>

using namespace SpeakerTest;
using QuelmoTest::typeInto;

using Action = std::function<void(m_widget*)>;
using Change = std::function<void(output&)>;
using Pairs = QList<QPair<int, int>>;
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Pairs)
Q_DECLARE_METATYPE(QList<StripTest::Write>)

namespace {

Write channel0(const std::function<void(output&)>& change)
{
    return crossoverWrite(0, change);
}

QList<QWidget*> crossoverWidgets(m_widget* w)
{
    return {w->ui.HPF_Hz_spinBox, w->ui.HPF_Type_comboBox, w->ui.HPF_Oct_comboBox,
            w->ui.LPF_Hz_spinBox, w->ui.LPF_Type_comboBox, w->ui.LPF_Oct_comboBox};
}

}

class TestCrossover : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    void cleanup() { w.reset(); }

    // Channel 0 is selected and holds high-pass 100 Hz, low-pass 20000 Hz.
    void edits_data()
    {
        QTest::addColumn<Action>("edit");
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("highStep");
        QTest::addColumn<int>("lowMinimum");

        const auto high = [](const char* text) {
            return Action([text](m_widget* w) { typeInto(w->ui.HPF_Hz_spinBox, text); });
        };
        QTest::newRow("high-pass 2500")
            << high("2500") << Change([](output& r) { r.hFreq = 2500; }) << 100 << 2500;
        QTest::newRow("high-pass 40")
            << high("40") << Change([](output& r) { r.hFreq = 40; }) << 1 << 40;
        QTest::newRow("high-pass 60")
            << high("60") << Change([](output& r) { r.hFreq = 60; }) << 2 << 60;
        QTest::newRow("high-pass step")
            << Action([](m_widget* w) {
                   w->ui.HPF_Hz_spinBox->setFocus();
                   QTest::keyClick(w->ui.HPF_Hz_spinBox, Qt::Key_Up);
               })
            << Change([](output& r) { r.hFreq = 104; }) << 4 << 104;
        QTest::newRow("low-pass 5000")
            << Action([](m_widget* w) { typeInto(w->ui.LPF_Hz_spinBox, "5000"); })
            << Change([](output& r) { r.lFreq = 5000; }) << 4 << 100;
        // A frequency typed beyond the other filter's ends at it, shown so.
        QTest::newRow("low-pass typed below the high-pass")
            << Action([](m_widget* w) { typeInto(w->ui.LPF_Hz_spinBox, "50"); })
            << Change([](output& r) { r.lFreq = 100; }) << 4 << 100;
        QTest::newRow("high-pass typed beyond the range")
            << high("25000") << Change([](output& r) { r.hFreq = 20000; }) << 800 << 20000;
        QTest::newRow("high-pass slope off")
            << Action([](m_widget* w) { w->ui.HPF_Oct_comboBox->setCurrentIndex(8); })
            << Change([](output& r) { r.hLevel = 8; }) << 4 << 100;
        QTest::newRow("low-pass Bessel")
            << Action([](m_widget* w) { w->ui.LPF_Type_comboBox->setCurrentIndex(1); })
            << Change([](output& r) { r.lFilter = 1; }) << 4 << 100;
        QTest::newRow("same frequency")
            << Action([](m_widget* w) { emit w->ui.HPF_Hz_spinBox->editingFinished(100); })
            << Change() << 4 << 100;
        QTest::newRow("same filter type")
            << Action([](m_widget* w) { w->ui.HPF_Type_comboBox->setCurrentIndex(2); })
            << Change() << 4 << 100;
    }

    void edits()
    {
        QFETCH(Action, edit);
        QFETCH(Change, change);
        QFETCH(int, highStep);
        QFETCH(int, lowMinimum);
        w = connectedWindow();
        QCOMPARE(int(g_currentChannel), 0);
        const int from = logSize();
        const QList<Write> expected = change ? QList<Write>{channel0(change)} : QList<Write>{};
        edit(w.get());
        QVERIFY(settle());
        QCOMPARE(writesSince(from), expected);
        QCOMPARE(w->ui.HPF_Hz_spinBox->singleStep(), highStep);
        QCOMPARE(w->ui.LPF_Hz_spinBox->minimum(), lowMinimum);
        QCOMPARE(w->ui.HPF_Hz_spinBox->maximum(), int(w->ui.LPF_Hz_spinBox->value()));
        const output r = simhid::outputRecord(0);
        QCOMPARE(w->m_curves()[0]->m_hpFreq, int(r.hFreq));
        QCOMPARE(w->m_curves()[0]->m_lpFreq, int(r.lFreq));
        QCOMPARE(w->m_curves()[0]->m_hpSlope, int(r.hLevel));
        QCOMPARE(w->m_curves()[0]->m_lpType, int(r.lFilter));
    }

    // The same pair may be listed both ways round; the partner still
    // moves once per edit.
    void linkedPartnerMovesByTheSameDifference_data()
    {
        QTest::addColumn<Pairs>("pairs");
        QTest::newRow("one pair") << Pairs{{0, 1}};
        QTest::newRow("listed both ways") << Pairs{{0, 1}, {1, 0}};
        QTest::newRow("partner first") << Pairs{{1, 0}};
    }

    void linkedPartnerMovesByTheSameDifference()
    {
        QFETCH(Pairs, pairs);
        w = connectedWindow([] {
            output r = simhid::outputRecord(1);
            r.hFreq = 80;
            r.lFreq = 250;
            simhid::setOutputRecord(1, r);
        });
        w->m_linkPairs() = pairs;
        QSignalSpy partnerCurves(w->m_crossoverEditor, &CrossoverEditor::sig_partnerCurveChanged);

        // Up by 200 stops at the partner's low-pass; down by 200, then by 60
        // stops at 20 Hz.
        const struct {
            const char* typed;
            int own;
            int partner;
        } highSteps[] = {{"300", 300, 250}, {"100", 100, 50}, {"40", 40, 20}};
        for (const auto& step : highSteps) {
            const int from = logSize();
            typeInto(w->ui.HPF_Hz_spinBox, step.typed);
            QVERIFY(settle());
            QCOMPARE(writesSince(from).size(), 2);
            QCOMPARE(simhid::outputRecord(1).hFreq, step.partner);
            QCOMPARE(simhid::outputRecord(0).hFreq, step.own);
            QCOMPARE(w->m_curves()[1]->m_hpFreq, step.partner);
            QCOMPARE(writesSince(from).last().channel, 0);
        }
        QCOMPARE(partnerCurves.count(), 3);
        QCOMPARE(partnerCurves.last().first().toInt(), 1);

        // Slopes and types are copied as they are.
        int from = logSize();
        w->ui.HPF_Oct_comboBox->setCurrentIndex(5);
        QVERIFY(settle());
        QCOMPARE(writesSince(from).size(), 2);
        QCOMPARE(int(simhid::outputRecord(1).hLevel), 5);
        QCOMPARE(int(simhid::outputRecord(0).hLevel), 5);

        // Low-pass up by 1500 from 18000: the partner at 19000 ends at 20000.
        deviceOutput(w.get(), 0, [](output& r) { r.lFreq = 18000; });
        deviceOutput(w.get(), 1, [](output& r) { r.lFreq = 19000; });
        select(w.get(), 1);
        select(w.get(), 0);
        from = logSize();
        emit w->ui.LPF_Hz_spinBox->editingFinished(19500);
        QVERIFY(settle());
        QCOMPARE(writesSince(from).size(), 2);
        QCOMPARE(simhid::outputRecord(1).lFreq, 20000);
        QCOMPARE(simhid::outputRecord(0).lFreq, 19500);
    }

    void receivedDataMoveNoPartner()
    {
        w = connectedWindow();
        w->m_linkPairs() = {{0, 1}};
        const output partner = simhid::outputRecord(1);
        const int from = logSize();
        deviceOutput(w.get(), 0, [](output& r) {
            r.hFreq = 400;
            r.lFreq = 8000;
            r.hLevel = 1;
        });
        select(w.get(), 1);
        select(w.get(), 0);
        QVERIFY(settle());
        QCOMPARE(int(w->ui.HPF_Hz_spinBox->value()), 400);
        QCOMPARE(int(w->ui.LPF_Hz_spinBox->value()), 8000);
        QCOMPARE(w->ui.HPF_Oct_comboBox->currentIndex(), 1);
        QCOMPARE(writesSince(from), QList<Write>{});
        QCOMPARE(crossoverBlock(simhid::outputRecord(1)), crossoverBlock(partner));
    }

    // A woofer (60..500 Hz) given a tweeter type (3000 Hz up) shows 3000,
    // not the 500 the old low-pass limit would leave.
    void presetsShowWhatTheRecordHolds()
    {
        w = connectedWindow();
        chooseType(w.get(), 6, 14);
        QVERIFY(settle());
        QCOMPARE(int(w->ui.LPF_Hz_spinBox->value()), 500);
        chooseType(w.get(), 6, 13);
        QVERIFY(settle());
        QCOMPARE(int(w->ui.HPF_Hz_spinBox->value()), 3000);
        QCOMPARE(int(w->ui.LPF_Hz_spinBox->value()), 20000);
        QCOMPARE(w->ui.LPF_Hz_spinBox->minimum(), 3000);
        QCOMPARE(simhid::outputRecord(6).hFreq, 3000);

        int from = logSize();
        focusThrough(w.get(), crossoverWidgets(w.get()));
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});

        // Back to a channel whose high-pass lies above it: it shows too.
        select(w.get(), 8);
        QCOMPARE(int(w->ui.LPF_Hz_spinBox->value()), 60);
        select(w.get(), 6);
        QCOMPARE(int(w->ui.HPF_Hz_spinBox->value()), 3000);
        from = logSize();
        focusThrough(w.get(), crossoverWidgets(w.get()));
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
    }

    void valuesBeyondTheListsAreShownAndNotWrittenBack()
    {
        w = connectedWindow([] {
            output r = simhid::outputRecord(0);
            r.hFreq = 10;
            r.lFreq = 30000;
            r.hFilter = 7;
            r.hLevel = 12;
            r.lFilter = 3;
            r.lLevel = 9;
            simhid::setOutputRecord(0, r);
        });
        QCOMPARE(int(w->ui.HPF_Hz_spinBox->value()), 20);
        QCOMPARE(int(w->ui.LPF_Hz_spinBox->value()), 20000);
        for (QComboBox* combo : {w->ui.HPF_Type_comboBox, w->ui.HPF_Oct_comboBox, w->ui.LPF_Type_comboBox,
                                 w->ui.LPF_Oct_comboBox})
            QCOMPARE(combo->currentIndex(), -1);

        int from = logSize();
        focusThrough(w.get(), crossoverWidgets(w.get()));
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        QCOMPARE(simhid::outputRecord(0).hFreq, 10);

        // A choice of the user's is sent, with the other fields as they are.
        from = logSize();
        w->ui.HPF_Type_comboBox->setCurrentIndex(1);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{channel0([](output& r) { r.hFilter = 1; })});
    }
};

QTEST_MAIN(TestCrossover)
#include "tst_crossover.moc"
