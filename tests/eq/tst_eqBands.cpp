// The EQ band controls and the EQ mode section against the simulated device:
// what they show, and the band frames their edits send.

#include "eqFixture.h"
#include "warningguard.h"
#include "widgetDriving.h"

#include "m_PushButton.h"
#include "m_widget_form.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>
#include <functional>

using namespace EqTest;
using QuelmoTest::typeInto;

using Action = std::function<void(m_widget*)>;
// Lets QTest data columns hold the actions and the expected write lists.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(QList<StripTest::Write>)

namespace {

// Scans every Q code from g_qCodeMin to g_qCodeMax and keeps the one whose Q value is closest to
// q; because the comparison is strict, a tie keeps the lower code.
int nearestQCode(double q)
{
    int best = g_qCodeMin;
    for (int c = g_qCodeMin; c <= g_qCodeMax; ++c) {
        if (std::abs(qValueOfCode(c) - q) < std::abs(qValueOfCode(best) - q))
            best = c;
    }
    return best;
}

// Keeps only OutputData writes with a block below 31, the band frames; the output record's other
// writes do not count.
QList<Write> eqWritesSince(int from)
{
    QList<Write> writes;
    for (const Write& write : writesSince(from)) {
        if (write.dataType == OutputData && write.block < 31)
            writes.append(write);
    }
    return writes;
}

}

// Each test gets a fresh window connected to the simulated device, which holds adjustEqDevice's
// bands; cleanup clears the box hook before the window is destroyed.
class TestEqBands : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    void init() { w = connectedEqWindow(); }
    void cleanup()
    {
        ModalBox::clearHook();
        w.reset();
    }

    void showsTheDeviceBands()
    {
        // Channels 0 and 8 are shown in turn; the curve's gain in dB is (level - 600) / 10, so
        // code 650 draws 5 dB.
        for (int c : {0, 8}) {
            selectChannel(w.get(), c);
            for (int k = 0; k < 31; ++k) {
                const EqBand band = deviceBand(c, k);
                QCOMPARE(w->m_freqSpinBoxes()[k]->value(), int(band.freq));
                QCOMPARE(int(w->m_qSpinBoxes()[k]->value()), int(band.bw));
                QCOMPARE(int(w->m_gainSpinBoxes()[k]->value()), int(band.level));
                QCOMPARE(w->m_gainSliders()[k]->value(), int(band.level));
                QCOMPARE(w->m_bypassButtons()[k]->isChecked(), band.level != 600);
                QCOMPARE(w->m_curves()[c]->m_gain[k], (band.level - 600) / 10.0);
            }
            // Both channels have boosted or cut bands, and the restore button is checked with the
            // label shown here.
            QVERIFY(w->ui.Restore_Eq_Button->isChecked());
            QCOMPARE(w->ui.Restore_Eq_Button->text(), QString("直通均衡"));
        }
        // Only showing the bands must send no band frame.
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(0), QList<Write>{});
    }

    // Codes outside the device's ranges are shown bounded, drawn finite and
    // not written back by merely passing through the boxes.
    void outOfRangeCodesAreShownBoundedAndNotWritten()
    {
        selectChannel(w.get(), OddChannel);
        // Channel 2's odd codes are shown bounded: Q 0 as 4, Q 300 as 295, 0 Hz as 20 Hz and gain
        // code 0 as 400.
        QCOMPARE(int(w->m_qSpinBoxes()[3]->value()), 4);
        QCOMPARE(int(w->m_qSpinBoxes()[4]->value()), 295);
        QCOMPARE(w->m_freqSpinBoxes()[5]->value(), 20);
        QCOMPARE(int(w->m_gainSpinBoxes()[6]->value()), 400);
        const CurveEq* curve = w->m_curves()[OddChannel];
        // The summed curve must stay finite despite the zero Q and zero frequency.
        for (double db : curve->m_total)
            QVERIFY(std::isfinite(db));
        for (int k = 3; k <= 6; ++k) {
            w->RedrawCurrentCurve(k);
            const QPointF p = w->m_plot->m_bandLabels[k]->position->pixelPosition();
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        }

        const int from = logSize();
        // Focus moves into each odd box and out again without an edit; the bounded display must
        // not be written back.
        for (QWidget* box : {static_cast<QWidget*>(w->m_qSpinBoxes()[3]), static_cast<QWidget*>(w->m_qSpinBoxes()[4]),
                             static_cast<QWidget*>(w->m_freqSpinBoxes()[5]),
                             static_cast<QWidget*>(w->m_gainSpinBoxes()[6])}) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            w->m_channelButtons()[0]->setFocus();
            QTRY_VERIFY(!box->hasFocus());
        }
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), QList<Write>{});
    }

    void edits_data()
    {
        QTest::addColumn<Action>("edit");
        QTest::addColumn<QList<Write>>("expected");

        // Each helper returns a change for bandWrite, which applies it to the device's band to
        // build the expected frame.
        const auto freq = [](int v) { return [v](EqBand& b) { b.freq = uint16_t(v); }; };
        const auto q = [](int v) { return [v](EqBand& b) { b.bw = uint16_t(v); }; };
        const auto level = [](int v) { return [v](EqBand& b) { b.level = uint16_t(v); }; };

        QTest::newRow("typed frequency")
            << Action([](m_widget* w) { typeInto(w->m_freqSpinBoxes()[7], "1234"); })
            << QList<Write>{bandWrite(0, 7, freq(1234))};
        // One Up key steps the frequency by 1 Hz.
        QTest::newRow("stepped frequency")
            << Action([](m_widget* w) { QTest::keyClick(w->m_freqSpinBoxes()[7], Qt::Key_Up); })
            << QList<Write>{bandWrite(0, 7, freq(deviceBand(0, 7).freq + 1))};
        QTest::newRow("frequency above the range")
            << Action([](m_widget* w) { emit w->m_freqSpinBoxes()[7]->editingFinished(25000); })
            << QList<Write>{bandWrite(0, 7, freq(20000))};
        QTest::newRow("frequency below the range")
            << Action([](m_widget* w) { emit w->m_freqSpinBoxes()[7]->editingFinished(3); })
            << QList<Write>{bandWrite(0, 7, freq(20))};
        // The Q box takes a Q value but sends a code: the one nearest to 2.5.
        QTest::newRow("typed Q")
            << Action([](m_widget* w) { typeInto(w->m_qSpinBoxes()[2], "2.5"); })
            << QList<Write>{bandWrite(0, 2, q(nearestQCode(2.5)))};
        QTest::newRow("stepped Q")
            << Action([](m_widget* w) { QTest::keyClick(w->m_qSpinBoxes()[2], Qt::Key_Up); })
            << QList<Write>{bandWrite(0, 2, q(deviceQ(0, 2) + 1))};
        // Code 0 is bounded up to 4, and 300.7 is bounded down to 295.
        QTest::newRow("Q code 0")
            << Action([](m_widget* w) { emit w->m_qSpinBoxes()[2]->editingFinished(0); })
            << QList<Write>{bandWrite(0, 2, q(4))};
        QTest::newRow("Q code 300")
            << Action([](m_widget* w) { emit w->m_qSpinBoxes()[2]->editingFinished(300.7); })
            << QList<Write>{bandWrite(0, 2, q(295))};
        // -3.5 dB is code 600 - 35 = 565; 35 dB is bounded to code 800, +20 dB.
        QTest::newRow("typed gain")
            << Action([](m_widget* w) { typeInto(w->m_gainSpinBoxes()[4], "-3.5"); })
            << QList<Write>{bandWrite(0, 4, level(565))};
        QTest::newRow("typed gain beyond +20 dB")
            << Action([](m_widget* w) { typeInto(w->m_gainSpinBoxes()[4], "35"); })
            << QList<Write>{bandWrite(0, 4, level(800))};
        // One Down key lowers the gain code by 1, that is 0.1 dB.
        QTest::newRow("stepped gain")
            << Action([](m_widget* w) { QTest::keyClick(w->m_gainSpinBoxes()[4], Qt::Key_Down); })
            << QList<Write>{bandWrite(0, 4, level(deviceLevel(0, 4) - 1))};
        // Codes 900 and 100 are bounded to 800 and 400.
        QTest::newRow("gain code 900")
            << Action([](m_widget* w) { emit w->m_gainSpinBoxes()[4]->editingFinished(900); })
            << QList<Write>{bandWrite(0, 4, level(800))};
        QTest::newRow("gain code 100")
            << Action([](m_widget* w) { emit w->m_gainSpinBoxes()[4]->editingFinished(100); })
            << QList<Write>{bandWrite(0, 4, level(400))};
        QTest::newRow("slider step")
            << Action([](m_widget* w) { QTest::keyClick(w->m_gainSliders()[10], Qt::Key_Up); })
            << QList<Write>{bandWrite(0, 10, level(deviceLevel(0, 10) + 1))};
        // Turning band 1 off writes gain code 600 with the band's other values unchanged.
        QTest::newRow("band off")
            << Action([](m_widget* w) { QTest::mouseClick(w->m_bypassButtons()[1], Qt::LeftButton); })
            << QList<Write>{bandWrite(0, 1, level(600))};
        // Committing the value the device already holds writes nothing, and neither does clicking
        // into a box.
        QTest::newRow("the value the device holds")
            << Action([](m_widget* w) { emit w->m_freqSpinBoxes()[7]->editingFinished(deviceBand(0, 7).freq); })
            << QList<Write>{};
        QTest::newRow("clicking into a box")
            << Action([](m_widget* w) { QTest::mouseClick(w->m_qSpinBoxes()[9]->findChild<QLineEdit*>(), Qt::LeftButton); })
            << QList<Write>{};
    }

    void edits()
    {
        QFETCH(Action, edit);
        QFETCH(QList<Write>, expected);
        const int from = logSize();
        // The window is activated first, so the key clicks and typing reach the boxes.
        w->activateWindow();
        edit(w.get());
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), expected);
    }

    // Each partner moves by the edit's difference, bounded to the device's
    // range, once even when the pair list names it twice; its frame goes
    // just before the channel's own.
    void linkedPartnerMovesOnce_data()
    {
        // row 0 is frequency, 1 is Q, 2 is gain; the partner moves by to - from. For example,
        // frequency +50 takes 19980 to 20030, bounded to 20000, and gain -40 takes 420 to 380,
        // bounded to 400.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("partnerBefore");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("partnerAfter");

        QTest::newRow("frequency up, partner near the top") << 0 << 19980 << 100 << 150 << 20000;
        QTest::newRow("frequency down, partner near the bottom") << 0 << 60 << 150 << 100 << 20;
        QTest::newRow("Q up") << 1 << 290 << 20 << 30 << 295;
        QTest::newRow("Q down, partner near the bottom") << 1 << 10 << 30 << 20 << 4;
        QTest::newRow("gain up") << 2 << 780 << 600 << 650 << 800;
        QTest::newRow("gain down") << 2 << 650 << 600 << 560 << 610;
        QTest::newRow("gain down, partner near the bottom") << 2 << 420 << 600 << 560 << 400;
    }

    void linkedPartnerMovesOnce()
    {
        QFETCH(int, row);
        QFETCH(int, partnerBefore);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, partnerAfter);
        const int band = 8;
        const auto field = [row](EqBand& b) -> uint16_t& { return row == 0 ? b.freq : row == 1 ? b.bw : b.level; };
        // Channel 3's band 8 is set directly in the model's map before any link exists.
        field(w->m_model->m_outputMap[3]->EQ[band]) = uint16_t(partnerBefore);
        const auto emitValue = [&](int v) {
            if (row == 0)
                emit w->m_freqSpinBoxes()[band]->editingFinished(v);
            else if (row == 1)
                emit w->m_qSpinBoxes()[band]->editingFinished(v);
            else
                emit w->m_gainSpinBoxes()[band]->editingFinished(v);
        };
        // A first edit on channel 2, made without links, sets its field to the start value and is
        // allowed to settle.
        selectChannel(w.get(), 2);
        emitValue(from);
        QVERIFY(settle());
        const EqBand partnerStart = w->m_model->m_outputMap[3]->EQ[band];

        // The pairs name channel 3 twice, yet only one frame for it may be written.
        w->m_linkPairs() = {{2, 3}, {3, 2}};
        const int log = logSize();
        emitValue(to);
        QVERIFY(settle());

        EqBand partner = partnerStart;
        field(partner) = uint16_t(partnerAfter);
        EqBand own = w->m_model->m_outputMap[2]->EQ[band];
        QCOMPARE(int(field(own)), to);
        const QList<Write> writes = eqWritesSince(log);
        // The partner's frame comes first, then channel 2's own.
        QCOMPARE(writes, (QList<Write>{{OutputData, 3, band, bandBytes(partner)}, {OutputData, 2, band, bandBytes(own)}}));
        const CurveEq* partnerCurve = w->m_curves()[3];
        // The partner's curve must show the new value; a gain in dB is turned back into a code by
        // times 10 plus 600.
        const double shown = row == 0 ? partnerCurve->m_freq[band] : row == 1 ? partnerCurve->m_q[band]
                                                                             : partnerCurve->m_gain[band] * 10 + 600;
        QCOMPARE(qRound(shown), partnerAfter);
    }

    // Switching a band off and on again restores the gain that channel's
    // band had, not the last one committed on any channel.
    void bandOnRestoresTheChannelsOwnGain()
    {
        const int k = 4; // -5 dB on channel 0, -6 dB on channel 1
        const int own = deviceLevel(0, k);
        const int other = deviceLevel(1, k);
        QVERIFY(own != 600 && other != 600 && own != other);
        // Clicks band k's bypass button on whichever channel is shown.
        const auto toggle = [&] { QTest::mouseClick(w->m_bypassButtons()[k], Qt::LeftButton); };
        int from = logSize();
        // Off on channel 0, off and on on channel 1, then back on channel 0: the button shows off,
        // and turning it on must write channel 0's own level, not channel 1's.
        toggle();
        selectChannel(w.get(), 1);
        toggle();
        toggle();
        selectChannel(w.get(), 0);
        QVERIFY(!w->m_bypassButtons()[k]->isChecked());
        toggle();
        QVERIFY(settle());
        const auto level = [](int v) { return [v](EqBand& b) { b.level = uint16_t(v); }; };
        QCOMPARE(eqWritesSince(from), (QList<Write>{bandWrite(0, k, level(600)), bandWrite(1, k, level(600)),
                                                   bandWrite(1, k, level(other)), bandWrite(0, k, level(own))}));
        QVERIFY(w->m_bypassButtons()[k]->isChecked());

        // A band that never had a gain of its own stays at 0 dB and shows it.
        const int flat = 3; // 0 dB on channel 0
        QCOMPARE(deviceLevel(0, flat), 600);
        from = logSize();
        // Clicking a band already at 0 dB leaves its button unchecked and writes nothing.
        QTest::mouseClick(w->m_bypassButtons()[flat], Qt::LeftButton);
        QVERIFY(!w->m_bypassButtons()[flat]->isChecked());
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), QList<Write>{});
    }

    void bypassAndRestore()
    {
        const QString yes = QStringLiteral("是");
        int from = logSize();
        {
            // Answering the question with the first button leaves the button checked, saves no
            // gains and writes nothing.
            BoxAnswer answer(QStringLiteral("否"));
            QTest::mouseClick(w->ui.Restore_Eq_Button, Qt::LeftButton);
            QCOMPARE(answer.questions, QStringList{"是否直通所有均衡?"});
        }
        QVERIFY(w->ui.Restore_Eq_Button->isChecked());
        QVERIFY(w->m_eqModes->m_bypassedGains.isEmpty());
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), QList<Write>{});

        QList<Write> bypassed;
        QList<Write> restored;
        // A bypass writes 600 to every band of channel 0 with a gain, and a restore writes the
        // device's bands back unchanged; bands already at 600 are in neither list.
        for (int k = 0; k < 31; ++k) {
            if (deviceLevel(0, k) == 600)
                continue;
            bypassed.append(bandWrite(0, k, [](EqBand& b) { b.level = 600; }));
            restored.append(bandWrite(0, k, [](EqBand&) {}));
        }
        // Two rounds show that a bypass after a restore sends the same frames again.
        for (int round = 0; round < 2; ++round) {
            BoxAnswer answer(yes);
            from = logSize();
            QTest::mouseClick(w->ui.Restore_Eq_Button, Qt::LeftButton);
            QVERIFY(settle());
            QCOMPARE(eqWritesSince(from), bypassed);
            // After a bypass the button is unchecked but still enabled, and its label changes.
            QVERIFY(!w->ui.Restore_Eq_Button->isChecked());
            QVERIFY(w->ui.Restore_Eq_Button->isEnabled());
            QCOMPARE(w->ui.Restore_Eq_Button->text(), QString("恢复均衡"));

            from = logSize();
            QTest::mouseClick(w->ui.Restore_Eq_Button, Qt::LeftButton);
            QVERIFY(settle());
            QCOMPARE(eqWritesSince(from), restored);
            QVERIFY(w->ui.Restore_Eq_Button->isChecked());
            QCOMPARE(w->ui.Restore_Eq_Button->text(), QString("直通均衡"));
            // The saved gains outlive the restore.
            QVERIFY(w->m_eqModes->m_bypassedGains.contains(0));
        }

        // A reset forgets them; a channel without any gain then has nothing to restore.
        {
            // A confirmed reset sets every band to 0 dB, so nothing is left to restore and the
            // button is disabled and unchecked.
            BoxAnswer answer(yes);
            QTest::mouseClick(w->ui.Reset_Eq_Button, Qt::LeftButton);
        }
        QVERIFY(!w->m_eqModes->m_bypassedGains.contains(0));
        QVERIFY(!w->ui.Restore_Eq_Button->isEnabled());
        QVERIFY(!w->ui.Restore_Eq_Button->isChecked());
    }

    void lastGainToZeroLeavesNothingToRestore()
    {
        // Setting all 31 gains of channel 4 to 600 disables the restore button; one gain of 650
        // checks and enables it again.
        selectChannel(w.get(), 4);
        for (int k = 0; k < 31; ++k)
            emit w->m_gainSpinBoxes()[k]->editingFinished(600);
        QVERIFY(!w->ui.Restore_Eq_Button->isChecked());
        QVERIFY(!w->ui.Restore_Eq_Button->isEnabled());
        emit w->m_gainSpinBoxes()[7]->editingFinished(650);
        QVERIFY(w->ui.Restore_Eq_Button->isChecked());
        QVERIFY(w->ui.Restore_Eq_Button->isEnabled());
    }

    void modeConversion()
    {
        // Channel 0 is linked to 1, so the test can show that the conversion leaves the partner
        // alone.
        w->m_linkPairs() = {{0, 1}};
        {
            // An empty answer clicks no button: the mode stays parametric, the frequency boxes
            // stay enabled and nothing is written.
            BoxAnswer answer{QString()}; // closing the box cancels
            int from = logSize();
            QTest::mouseClick(w->ui.IllustrationButton, Qt::LeftButton);
            QCOMPARE(answer.questions, QStringList{"确定参量均衡转为图示均衡？\n（所有设置将会丢失）"});
            QVERIFY(w->ui.ParameterButton->isChecked());
            QVERIFY(!w->ui.IllustrationButton->isChecked());
            QVERIFY(w->m_freqSpinBoxes()[0]->isEnabled());
            QVERIFY(settle());
            QCOMPARE(eqWritesSince(from), QList<Write>{});
        }

        // Bypassed gains of the channel go with a conversion.
        {
            // A bypass first, so there are saved gains for the conversion to drop.
            BoxAnswer answer(QStringLiteral("是"));
            QTest::mouseClick(w->ui.Restore_Eq_Button, Qt::LeftButton);
        }
        QVERIFY(w->m_eqModes->m_bypassedGains.contains(0));
        QVERIFY(settle());

        BoxAnswer answer(QStringLiteral("确认"));
        int from = logSize();
        // The conversion writes 31 frames for channel 0 only, each with the ISO frequency, gain
        // code 600 and Q 14.
        QTest::mouseClick(w->ui.IllustrationButton, Qt::LeftButton);
        QVERIFY(settle());
        QList<Write> iso;
        for (int k = 0; k < 31; ++k)
            iso.append(isoBandWrite(0, k));
        // The partner is not converted.
        QCOMPARE(eqWritesSince(from), iso);
        QVERIFY(!w->m_eqModes->m_bypassedGains.contains(0));
        QVERIFY(w->m_eqModes->graphicMode());
        for (int k = 0; k < 31; ++k) {
            QCOMPARE(w->m_freqSpinBoxes()[k]->value(), int(g_isoBandFreqs[k]));
            QCOMPARE(int(w->m_qSpinBoxes()[k]->value()), 14);
            QCOMPARE(int(w->m_gainSpinBoxes()[k]->value()), 600);
        }

        // The mode holds for every channel shown: only gains are editable.
        selectChannel(w.get(), 5);
        for (int k = 0; k < 31; ++k) {
            QVERIFY(!w->m_freqSpinBoxes()[k]->isEnabled());
            QVERIFY(!w->m_qSpinBoxes()[k]->isEnabled());
            QVERIFY(w->m_gainSpinBoxes()[k]->isEnabled());
        }
        from = logSize();
        // Converting back asks its own question and writes channel 5's 31 ISO frames.
        QTest::mouseClick(w->ui.ParameterButton, Qt::LeftButton);
        QCOMPARE(answer.questions.last(), QString("确定图示均衡转为参量均衡？\n（所有设置将会丢失）"));
        QVERIFY(settle());
        QList<Write> iso5;
        for (int k = 0; k < 31; ++k)
            iso5.append(isoBandWrite(5, k));
        QCOMPARE(eqWritesSince(from), iso5);
        QVERIFY(w->m_freqSpinBoxes()[0]->isEnabled());
        QVERIFY(!w->m_eqModes->graphicMode());
    }

    void reset()
    {
        // Both channels are linked to each other; answering the question with the other button
        // writes nothing.
        w->m_linkPairs() = {{0, 1}, {1, 0}};
        int from = logSize();
        {
            BoxAnswer answer(QStringLiteral("否"));
            QTest::mouseClick(w->ui.Reset_Eq_Button, Qt::LeftButton);
            QCOMPARE(answer.questions, QStringList{"是否恢复所有EQ的初始值？"});
        }
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), QList<Write>{});

        BoxAnswer answer(QStringLiteral("是"));
        from = logSize();
        QTest::mouseClick(w->ui.Reset_Eq_Button, Qt::LeftButton);
        QVERIFY(settle());
        QList<Write> expected;
        // A confirmed reset writes channel 1's ISO bands before channel 0's, and the partner's
        // curve and the boxes show 0 dB.
        for (int c : {1, 0}) {
            for (int k = 0; k < 31; ++k)
                expected.append(isoBandWrite(c, k));
        }
        QCOMPARE(eqWritesSince(from), expected);
        QCOMPARE(w->m_curves()[1]->m_gain[2], 0.0);
        QCOMPARE(int(w->m_gainSpinBoxes()[2]->value()), 600);
    }

    // A record of the shown channel received from the device refreshes its
    // editors, loaded into its curve once for all of them, so leaving a box
    // afterwards writes nothing old back.
    void receivedRecordRefreshesTheEditors()
    {
        // Channel 0's record on the device changes before it is read again: band 6 and the
        // low-pass frequency.
        output record = simhid::outputRecord(0);
        record.EQ[6].freq = 777;
        record.EQ[6].level = 611;
        record.lFreq = 9000;
        simhid::setOutputRecord(0, record);
        // m_recordLoads counts record loads into the curve; one read must add exactly one.
        const int loads = w->m_curves()[0]->m_recordLoads;
        w->m_model->ReadOutput(0);
        QVERIFY(settle());
        QCOMPARE(w->m_curves()[0]->m_recordLoads, loads + 1);
        QCOMPARE(w->ui.LPF_Hz_spinBox->value(), 9000);
        QCOMPARE(w->m_curves()[0]->m_lpFreq, 9000);
        QCOMPARE(w->m_freqSpinBoxes()[6]->value(), 777);
        // m_lastValue follows the received value too, so leaving the box compares against 777 and
        // writes nothing.
        QCOMPARE(w->m_freqSpinBoxes()[6]->m_lastValue, 777);
        QCOMPARE(int(w->m_gainSpinBoxes()[6]->value()), 611);
        QCOMPARE(w->m_gainSliders()[6]->value(), 611);
        QCOMPARE(w->m_curves()[0]->m_freq[6], 777.0);

        const int from = logSize();
        for (QWidget* box : {static_cast<QWidget*>(w->m_freqSpinBoxes()[6]), static_cast<QWidget*>(w->m_gainSpinBoxes()[6])}) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            w->m_channelButtons()[0]->setFocus();
            QTRY_VERIFY(!box->hasFocus());
        }
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), QList<Write>{});
    }

    // A band edit the device never answered: the tool cannot know whether
    // the device took it, so after the time-out the boxes, the slider and
    // the curve show what the device last acknowledged.
    void afterATimeOutTheBandShowsWhatTheDeviceAcknowledged()
    {
        // Told collects the texts shown to the user, and the shortened time-out keeps the wait
        // brief.
        StripTest::Told told;
        StripTest::shortenTimeout(w.get());
        simhid::FrameMatch band4;
        band4.frameType = WriteFrame;
        band4.dataType = OutputData;
        band4.channelId = 0;
        band4.dataId = 4;
        // The device drops the answer to the next write to channel 0, band 4.
        simhid::dropNextAnswers(1, band4);
        selectChannel(w.get(), 0);
        emit w->m_gainSpinBoxes()[4]->editingFinished(700);
        emit w->m_freqSpinBoxes()[4]->editingFinished(1234);
        // The box shows the edit at once; after the single message, every control and the curve
        // return to deviceBand(0, 4).
        QCOMPARE(int(w->m_gainSpinBoxes()[4]->value()), 700);
        QTRY_COMPARE_WITH_TIMEOUT(told.texts.size(), 1, 10000);
        const EqBand device = deviceBand(0, 4);
        QCOMPARE(int(w->m_gainSpinBoxes()[4]->value()), int(device.level));
        QCOMPARE(w->m_gainSliders()[4]->value(), int(device.level));
        QCOMPARE(w->m_freqSpinBoxes()[4]->value(), int(device.freq));
        QCOMPARE(w->m_curves()[0]->m_gain[4], EqBandValues::gainDb(device.level));
        QCOMPARE(w->m_curves()[0]->m_freq[4], double(device.freq));
        QCOMPARE(w->m_bypassButtons()[4]->isChecked(), device.level != 600);
    }

    void keyboardMoves_data()
    {
        // Rows are 0 frequency, 1 Q and 2 gain over bands 0 to 30; moving right off band 30 goes
        // to band 0 of the next row (gain wraps to frequency), and left reverses that.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toBand");

        QTest::newRow("right") << 1 << 4 << int(Qt::Key_Right) << 1 << 5;
        QTest::newRow("left") << 1 << 4 << int(Qt::Key_Left) << 1 << 3;
        QTest::newRow("right off the gain row") << 2 << 30 << int(Qt::Key_Right) << 0 << 0;
        QTest::newRow("right off the frequency row") << 0 << 30 << int(Qt::Key_Right) << 1 << 0;
        QTest::newRow("left off the frequency row") << 0 << 0 << int(Qt::Key_Left) << 2 << 30;
        QTest::newRow("left off the Q row") << 1 << 0 << int(Qt::Key_Left) << 0 << 30;
        // Tab and Backtab end on the box that was clicked.
        QTest::newRow("tab") << 2 << 12 << int(Qt::Key_Tab) << 2 << 12;
        QTest::newRow("backtab") << 0 << 12 << int(Qt::Key_Backtab) << 0 << 12;
    }

    // Moves start from the box last clicked, whichever box has the focus.
    void keyboardMoves()
    {
        QFETCH(int, row);
        QFETCH(int, band);
        QFETCH(int, key);
        QFETCH(int, toRow);
        QFETCH(int, toBand);
        w->activateWindow();
        // Clicking the box's line edit makes it the last clicked; the focus then moves to a box
        // one row and seven bands away, and the key sent there must move from the clicked box.
        QTest::mouseClick(w->m_eqSpinGrid(row, band)->findChild<QLineEdit*>(), Qt::LeftButton);
        QWidget* elsewhere = w->m_eqSpinGrid((row + 1) % 3, (band + 7) % 31);
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        const int from = logSize();
        QTest::keyClick(elsewhere, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QTRY_VERIFY(w->m_eqSpinGrid(toRow, toBand)->hasFocus());
        // The target band's label on the plot turns red.
        QCOMPARE(w->m_plot->m_bandLabels[toBand]->color(), QColor(Qt::red));
        QVERIFY(settle());
        QCOMPARE(eqWritesSince(from), QList<Write>{});
    }
};

QTEST_MAIN(TestEqBands)
#include "tst_eqBands.moc"
