// The crossover editor in the window, against the simulated device: a
// received record moves no partner, and a speaker type's preset shows as the
// record holds it. The editor alone is tested in tst_crossoverEditor.cpp.

#include "speakerFixture.h"
#include "warningguard.h"

using namespace SpeakerTest;

namespace {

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
};

QTEST_MAIN(TestCrossover)
#include "tst_crossover.moc"
