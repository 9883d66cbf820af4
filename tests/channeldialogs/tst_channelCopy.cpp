// Joint tuning: the link button, its dialog, the left/right copy and the
// pairs that later edits are mirrored through.

#include "channelDialogFixture.h"
#include "warningguard.h"

#include "Link_dialog.h"
#include "InputSpinBox.h"
#include "jointTuning.h"

#include <QCheckBox>
#include <QTimer>

using namespace StripTest;
using namespace ChannelDialogTest;

using Pairs = QList<QPair<int, int>>;
using Types = QMap<int, int>;
// Registered so that QTest::addColumn and QFETCH accept these types; the aliases keep the commas
// of the template arguments out of the macro.
Q_DECLARE_METATYPE(QList<StripTest::Write>)
Q_DECLARE_METATYPE(Pairs)
Q_DECLARE_METATYPE(Types)

namespace {

// Which side the link dialog is told to copy from, or that it is cancelled.
enum class Answer { LeftToRight, RightToLeft, No };

// Presses the link button; the link dialog, if it runs, gets the answer.
// Returns whether the dialog ran.
bool pressJoint(m_widget* w, Answer answer)
{
    bool asked = false;
    // The zero timer fires inside the link dialog's own event loop when the button runs it; when
    // no dialog runs, it fires in processEvents below, finds the dialog hidden and leaves `asked`
    // false.
    QTimer::singleShot(0, w->m_linkDialog, [w, answer, &asked] {
        Link_dialog* d = w->m_linkDialog;
        if (!d->isVisible())
            return;
        asked = true;
        if (answer == Answer::No) {
            QTest::mouseClick(d->m_ui.btn_No, Qt::LeftButton);
            return;
        }
        // checkBox is the left-to-right choice and checkBox_2 the right-to-left one; the choice is
        // clicked before Yes.
        QTest::mouseClick(answer == Answer::LeftToRight ? d->m_ui.checkBox : d->m_ui.checkBox_2, Qt::LeftButton);
        QTest::mouseClick(d->m_ui.btn_Yes, Qt::LeftButton);
    });
    QTest::mouseClick(w->ui.jointButton, Qt::LeftButton);
    // Flushes the timer when no dialog ran, so it has fired before `asked` is read and goes out of
    // scope.
    QCoreApplication::processEvents();
    return asked;
}

void setTypes(m_widget* w, const Types& types)
{
    // Written straight into the window's channel types, so nothing is sent; channels absent from
    // the map get type 0.
    for (int c = 0; c < 10; ++c)
        w->m_channelTypes()[c] = types.value(c, 0);
}

// The expected SysData1 write: the device's current system record with only the main mute flag
// replaced.
Write system144(uint8_t mainMute)
{
    System s = simhid::systemRecord();
    s.MainvolMuteFlg = mainMute;
    return {SystemData, SysData1, 0, block144(s)};
}

}

class TestChannelCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    // Each test starts from a freshly connected window and simulated device; cleanup drops it.
    void init() { w = connectedWindow(); }
    void cleanup() { w.reset(); }

    // A row maps channel to speaker type; the pairs run from each channel of a reference type to
    // every channel it is linked with, ordered by source, then partner. Types 7 and 23 show up
    // only as partners, and type 1 beside type 8 gives no pair.
    void pairs_data()
    {
        QTest::addColumn<Types>("types");
        QTest::addColumn<Pairs>("pairs");
        QTest::newRow("left and right") << Types{{0, 1}, {1, 7}} << Pairs{{0, 1}};
        // The partner need not be a right speaker.
        QTest::newRow("two lefts and a right") << Types{{2, 1}, {5, 1}, {7, 7}}
                                               << Pairs{{2, 5}, {2, 7}, {5, 2}, {5, 7}};
        QTest::newRow("subwoofers") << Types{{0, 22}, {1, 23}, {2, 24}} << Pairs{{0, 1}, {0, 2}};
        QTest::newRow("different speakers") << Types{{0, 1}, {1, 8}} << Pairs{};
        QTest::newRow("right only") << Types{{3, 7}, {4, 8}} << Pairs{};
        // Neither an unread type (-1) nor type 0 ever pairs.
        QTest::newRow("no types yet") << Types{{0, -1}, {1, -1}} << Pairs{};
        QTest::newRow("empty type") << Types{{0, 0}, {1, 0}} << Pairs{};
    }

    void pairs()
    {
        QFETCH(Types, types);
        QFETCH(Pairs, pairs);
        QCOMPARE(JointTuning::linkPairsOf(types), pairs);
    }

    void copiesTheReferenceSideAndKeepsTheMainMute_data()
    {
        QTest::addColumn<bool>("fromRight");
        QTest::addColumn<bool>("mainMuted");
        QTest::newRow("left to right, muted") << false << true;
        QTest::newRow("left to right, sound on") << false << false;
        QTest::newRow("right to left, muted") << true << true;
    }

    void copiesTheReferenceSideAndKeepsTheMainMute()
    {
        QFETCH(bool, fromRight);
        QFETCH(bool, mainMuted);
        // The window connects with the main mute on, which the device holds as flag 0; one click
        // turns it to 1.
        if (!mainMuted) {
            QTest::mouseClick(w->ui.MainMuteButton, Qt::LeftButton);
            QVERIFY(settle());
        }
        const uint8_t mainMute = simhid::systemRecord().MainvolMuteFlg;
        QCOMPARE(mainMute, uint8_t(mainMuted ? 0 : 1));

        // Channel 0 changes its crossover and EQ bands 5 and 9, and channel 1 changes band 20, its
        // delay and an input volume, so in either direction exactly the crossover and bands 5, 9
        // and 20 differ.
        QVERIFY(deviceChanges(w.get(), 0, [](output& r) {
            r.lFreq = 15000;
            r.hLevel = 2;
            r.EQ[5].level = 700;
            r.EQ[5].shfDb = 3;
            r.EQ[5].type = 1;
            r.EQ[9].freq = 1234;
        }));
        QVERIFY(deviceChanges(w.get(), 1, [](output& r) {
            r.EQ[20].bw = 50;
            r.delay = 77;
            r.inVol(2) = 40;
        }));
        setTypes(w.get(), {{0, 1}, {1, 7}});

        const int source = fromRight ? 1 : 0;
        const int destination = 1 - source;
        const output from = simhid::outputRecord(source);
        // Only the crossover and each band's level, freq and bw are copied: the destination keeps
        // its own shfDb, band type, delay and input volumes, so no level block is written.
        output expected = simhid::outputRecord(destination);
        expected.hFreq = from.hFreq;
        expected.hFilter = from.hFilter;
        expected.hLevel = from.hLevel;
        expected.lFreq = from.lFreq;
        expected.lFilter = from.lFilter;
        expected.lLevel = from.lLevel;
        for (int b = 0; b < 31; ++b) {
            expected.EQ[b].level = from.EQ[b].level;
            expected.EQ[b].freq = from.EQ[b].freq;
            expected.EQ[b].bw = from.EQ[b].bw;
        }

        // Stays -1 if the copy never starts the progress dialog.
        int progressTotal = -1;
        connect(w->m_progressDialog, &CustomProgressDialog::sig_Start, this,
                [&] { progressTotal = w->m_progressDialog->m_taskTotal; });
        const int log = logSize();
        QVERIFY(pressJoint(w.get(), fromRight ? Answer::RightToLeft : Answer::LeftToRight));
        QVERIFY(settle());
        // Only the blocks that differed, between a main mute and the
        // main mute as it was.
        const QList<Write> writes {
            system144(0),
            {OutputData, destination, OutputCrossoverBlock, blockOf(expected, OutputCrossoverBlock)},
            {OutputData, destination, 5, blockOf(expected, 5)},
            {OutputData, destination, 9, blockOf(expected, 9)},
            {OutputData, destination, 20, blockOf(expected, 20)},
            system144(mainMute),
        };
        QCOMPARE(writesSince(log), writes);
        const output copied = simhid::outputRecord(destination);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&copied), sizeof copied),
                 QByteArray(reinterpret_cast<const char*>(&expected), sizeof expected));
        QCOMPARE(simhid::systemRecord().MainvolMuteFlg, mainMute);
        // Here four block writes are counted.
        QCOMPARE(progressTotal, writes.size() - 2); // the mute writes are not counted

        QCOMPARE(w->m_linkPairs(), (Pairs{{0, 1}}));
        QCOMPARE(w->ui.jointButton->property("type").toString(), QString("Link"));
        // 1 - g_currentChannel is the other channel of the pair.
        QCOMPARE(w->m_channelButtons()[1 - g_currentChannel]->property("type").toString(), QString("Link"));
    }

    void pressingAgainSwitchesOffWithoutAskingOrSending()
    {
        setTypes(w.get(), {{0, 1}, {1, 7}});
        QVERIFY(pressJoint(w.get(), Answer::LeftToRight));
        QVERIFY(settle());

        const int log = logSize();
        // A second press switches joint tuning off without showing the dialog, so pressJoint
        // returns false, and the copy direction is reset to -1.
        QVERIFY(!pressJoint(w.get(), Answer::No));
        QVERIFY(settle());
        QCOMPARE(writesSince(log), QList<Write>{});
        QVERIFY(w->m_linkPairs().isEmpty());
        QCOMPARE(w->ui.jointButton->property("type").toString(), QString("default"));
        QCOMPARE(w->m_linkDialog->m_copyDirection, -1);
    }

    void cancellingLeavesJointTuningOff()
    {
        setTypes(w.get(), {{0, 1}, {1, 7}});
        const int log = logSize();
        // Cancelling sends nothing and leaves no pairs and the button unstyled.
        QVERIFY(pressJoint(w.get(), Answer::No));
        QVERIFY(settle());
        QCOMPARE(writesSince(log), QList<Write>{});
        QVERIFY(w->m_linkPairs().isEmpty());
        QCOMPARE(w->ui.jointButton->property("type").toString(), QString("default"));
    }

    void laterEditsMoveEachPartnerOnce()
    {
        // Two front-left tweeters and a front-right one: channel 0 is
        // paired with 1 and 2, and 2 with 0 and 1.
        setTypes(w.get(), {{0, 1}, {1, 7}, {2, 1}});
        QVERIFY(pressJoint(w.get(), Answer::LeftToRight));
        QVERIFY(settle());
        QCOMPARE(w->m_linkPairs(), (Pairs{{0, 1}, {0, 2}, {2, 0}, {2, 1}}));

        // A gain edit is a shift: each linked channel moves by the same 60 from its own gain, and
        // channel 1, reachable from both 0 and 2, moves once, not by 120.
        emit w->m_volSpinBoxes()[0]->editingFinished(deviceGain(0) + 60);
        QVERIFY(settle());
        for (int c : {0, 1, 2})
            QCOMPARE(int(simhid::outputRecord(c).gain), deviceGain(c) + 60);
        QCOMPARE(int(simhid::outputRecord(3).gain), deviceGain(3));

        // The copy gave both partners channel 0's crossover.
        QTest::mouseClick(w->m_channelButtons()[2], Qt::LeftButton);
        QCOMPARE(int(g_currentChannel), 2);
        // The copy made all three crossovers equal, so channel 2's value is the starting point for
        // each.
        const int high = simhid::outputRecord(2).hFreq;
        emit w->ui.HPF_Hz_spinBox->editingFinished(high + 50);
        QVERIFY(settle());
        for (int c : {0, 1, 2})
            QCOMPARE(int(simhid::outputRecord(c).hFreq), high + 50);
    }
};

// Runs every private slot with init and cleanup around each.
QTEST_MAIN(TestChannelCopy)
#include "tst_channelCopy.moc"
