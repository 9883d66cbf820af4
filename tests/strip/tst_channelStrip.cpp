// The channel strip against the simulated device: what it shows after
// connecting, with the title bar's main controls, and what its edits send.

#include "stripFixture.h"
#include "warningguard.h"

#include "channel_volume_DoubleSpinBox_control.h"
#include "CustomComboBox.h"
#include "deviceEditor.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "m_widget_form.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "responsePlot.h"

#include <QPushButton>
#include <QSlider>
#include <qcustomplot.h>

#include <functional>

using namespace StripTest;

using Action = std::function<void(m_widget*)>;
using LinkPairs = QList<QPair<int, int>>;
// Registers the edit action and expected-write types so edits_data can carry them as columns.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(StripTest::Write)
Q_DECLARE_METATYPE(QList<StripTest::Write>)

namespace {

// The record the simulated device is expected to hold for channel c after connecting. The mute
// field is stored inverted: 0 means muted. hFreq is 100 + c, so channel 3 shows 103.
output deviceOutput(int c)
{
    output r = Records::factoryOutput(c);
    r.gain = static_cast<uint16_t>(deviceGain(c));
    r.mute = deviceMuted(c) ? 0 : 1;
    r.polar = deviceInverted(c) ? 1 : 0;
    r.hFreq = static_cast<uint16_t>(100 + c);
    return r;
}

// The expected level-block write: channel c's expected record with one change applied. It matches
// only while the channel has no other edits.
Write level(int c, std::function<void(output&)> change)
{
    output r = deviceOutput(c);
    change(r);
    return {OutputData, c, OutputLevelBlock, levelBlock(r)};
}

// Selects all the text so the typed value replaces it, and Return finishes the edit. The rows map
// dB to gain code 10 × (dB + 60): -15 gives 450 and -45 gives 150.
void typeVolume(m_widget* w, int c, const QString& dB)
{
    QDoubleSpinBox* box = w->m_volSpinBoxes()[c];
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, dB);
    QTest::keyClick(box, Qt::Key_Return);
}

}

// init connects a fresh window before every test and data row, and cleanup destroys it afterwards.
class TestChannelStrip : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    void init() { w = connectedWindow(); }
    void cleanup() { w.reset(); }

    void showsTheDeviceSettings()
    {
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(int(w->m_volSpinBoxes()[c]->value()), deviceGain(c));
            QCOMPARE(w->m_volSliders()[c]->value(), deviceGain(c));
            QCOMPARE(w->m_muteButtons()[c]->isChecked(), deviceMuted(c));
            // A muted channel shows one icon glyph and an unmuted channel another.
            QCOMPARE(w->m_muteButtons()[c]->text(), deviceMuted(c) ? QString("\ue747") : QString("\ue600"));
            QCOMPARE(w->m_polarityButtons()[c]->isChecked(), deviceInverted(c));
            QCOMPARE(w->m_polarityButtons()[c]->text(), deviceInverted(c) ? QString("180°") : QString("0°"));
        }
        QCOMPARE(w->ui.Main_Vol_Slider->value(), 80);
        QVERIFY(w->ui.MainMuteButton->isChecked());
        QCOMPARE(source(w)->currentOriginalIndex(), 4);
        // The crossover field shows channel 0's hFreq of 100 + 0.
        QCOMPARE(int(w->ui.HPF_Hz_spinBox->value()), 100);

        // Showing what the device holds writes none of it back.
        for (const Write& write : writesSince(0))
            QVERIFY2(write.dataType != OutputData && write.channel != SysData1, qPrintable(describe(write)));
    }

    void edits_data()
    {
        QTest::addColumn<Action>("edit");
        QTest::addColumn<QList<Write>>("expected");

        QTest::newRow("typed volume")
            << Action([](m_widget* w) { typeVolume(w, 2, "-15"); })
            << QList<Write>{level(2, [](output& r) { r.gain = 450; })};
        // One slider step raises the gain code by 1.
        QTest::newRow("slider step")
            << Action([](m_widget* w) { QTest::keyClick(w->m_volSliders()[4], Qt::Key_Right); })
            << QList<Write>{level(4, [](output& r) { r.gain = deviceGain(4) + 1; })};
        // Channel 3 starts muted, so the click writes mute = 1, which unmutes it.
        QTest::newRow("unmute")
            << Action([](m_widget* w) { QTest::mouseClick(w->m_muteButtons()[3], Qt::LeftButton); })
            << QList<Write>{level(3, [](output& r) { r.mute = 1; })};
        QTest::newRow("mute")
            << Action([](m_widget* w) { QTest::mouseClick(w->m_muteButtons()[1], Qt::LeftButton); })
            << QList<Write>{level(1, [](output& r) { r.mute = 0; })};
        QTest::newRow("polarity")
            << Action([](m_widget* w) { QTest::mouseClick(w->m_polarityButtons()[2], Qt::LeftButton); })
            << QList<Write>{level(2, [](output& r) { r.polar = 1; })};
        // Key 1 toggles channel 0 and Shift+0 toggles channel 9; both start muted, so both write
        // an unmute.
        QTest::newRow("mute key 1")
            << Action([](m_widget* w) { QTest::keyClick(w, Qt::Key_1); })
            << QList<Write>{level(0, [](output& r) { r.mute = 1; })};
        QTest::newRow("mute key shift+0")
            << Action([](m_widget* w) { QTest::keyClick(w, Qt::Key_0, Qt::ShiftModifier); })
            << QList<Write>{level(9, [](output& r) { r.mute = 1; })};
        // The row expects channel 4, the index property of the triggering action.
        QTest::newRow("window's mute toggle")
            << Action([](m_widget* w) {
                   QAction action;
                   action.setProperty("index", 4);
                   QObject::connect(&action, &QAction::triggered, w, &m_widget::ToggleChannelMute);
                   action.trigger();
               })
            << QList<Write>{level(4, [](output& r) { r.mute = 0; })};

        // Unchanged values send nothing.
        QTest::newRow("same volume")
            << Action([](m_widget* w) { emit w->m_volSpinBoxes()[5]->editingFinished(deviceGain(5)); })
            << QList<Write>{};
        // Changing the delay unit only changes what is shown.
        QTest::newRow("delay unit")
            << Action([](m_widget* w) { QTest::mouseClick(w->ui.Inch_radioButton, Qt::LeftButton); })
            << QList<Write>{};
    }

    void edits()
    {
        QFETCH(Action, edit);
        QFETCH(QList<Write>, expected);
        const int from = logSize();
        w->activateWindow();
        edit(w.get());
        QVERIFY(settle());
        // The edit must produce exactly the expected frames, in order.
        QCOMPARE(writesSince(from), expected);
    }

    void linkedPartnerMovesByTheSameDifference_data()
    {
        QTest::addColumn<LinkPairs>("pairs");
        QTest::newRow("one pair") << LinkPairs{{2, 3}};
        // The link dialog can hold a pair in both orders; the partner still
        // moves once.
        QTest::newRow("pair in both orders") << LinkPairs{{2, 3}, {3, 2}};
    }

    void linkedPartnerMovesByTheSameDifference()
    {
        QFETCH(LinkPairs, pairs);
        // Sets gains of 570 and 100 before the link exists, so these edits move no partner.
        emit w->m_volSpinBoxes()[3]->editingFinished(570);
        emit w->m_volSpinBoxes()[2]->editingFinished(100);
        w->m_linkPairs() = pairs;
        QVERIFY(settle());

        int from = logSize();
        // Channel 2 rises by 60, but its partner stops at 600 instead of 630.
        emit w->m_volSpinBoxes()[2]->editingFinished(160);
        QVERIFY(settle());
        QCOMPARE(int(w->m_volSpinBoxes()[3]->value()), 600);
        QCOMPARE(w->m_volSliders()[3]->value(), 600);
        QCOMPARE(w->m_volSliders()[2]->value(), 160);
        // The finished edit runs through the slider first, then directly: the
        // partner is written twice, the edited channel once.
        QCOMPARE(writesSince(from),
                 (QList<Write>{level(3, [](output& r) { r.gain = 600; }),
                               level(2, [](output& r) { r.gain = 160; }),
                               level(3, [](output& r) { r.gain = 600; })}));

        from = logSize();
        // Channel 2 falls by 60, so the partner goes from 600 to 540.
        emit w->m_volSpinBoxes()[2]->editingFinished(100);
        QVERIFY(settle());
        QCOMPARE(int(w->m_volSpinBoxes()[3]->value()), 540);
        QCOMPARE(simhid::outputRecord(3).gain, 540);
        QCOMPARE(simhid::outputRecord(2).gain, 100);

        from = logSize();
        // Typing -45 dB gives 150, a rise of 50, so the partner goes from 540 to 590.
        typeVolume(w.get(), 2, "-45");
        QVERIFY(settle());
        QCOMPARE(writesSince(from),
                 (QList<Write>{level(3, [](output& r) { r.gain = 590; }),
                               level(2, [](output& r) { r.gain = 150; }),
                               level(3, [](output& r) { r.gain = 590; })}));
    }

    void receivedDataMoveNoPartner()
    {
        w->m_linkPairs() = {{2, 3}};
        output changed = simhid::outputRecord(2);
        // Changes the device behind the window's back, then has the window read it.
        changed.gain = static_cast<uint16_t>(changed.gain + 40);
        simhid::setOutputRecord(2, changed);

        const int from = logSize();
        w->m_model->ReadOutput(2);
        QVERIFY(settle());
        QCOMPARE(int(w->m_volSpinBoxes()[2]->value()), deviceGain(2) + 40);
        QCOMPARE(int(w->m_volSpinBoxes()[3]->value()), deviceGain(3));
        QVERIFY(writesSince(from).isEmpty());

        // The next user edit moves the partner from the shown value.
        emit w->m_volSpinBoxes()[2]->editingFinished(deviceGain(2) + 50);
        QVERIFY(settle());
        QCOMPARE(int(w->m_volSpinBoxes()[3]->value()), deviceGain(3) + 10);
    }

    void soloMutesTheOthers()
    {
        // Lists the channels muted on the device. It returns {-1} if any mute button disagrees
        // with the device.
        const auto muted = [this] {
            QList<int> list;
            for (int c = 0; c < 10; ++c) {
                const bool device = simhid::outputRecord(c).mute == 0;
                if (device != w->m_muteButtons()[c]->isChecked())
                    return QList<int>{-1};
                if (device)
                    list.append(c);
            }
            return list;
        };
        // The user mutes CH2 before any solo; the device mutes every third channel.
        QTest::mouseClick(w->m_muteButtons()[1], Qt::LeftButton);
        QVERIFY(settle());
        // The device mutes channels 0, 3, 6 and 9, and the click adds channel 1.
        QCOMPARE(muted(), (QList<int>{0, 1, 3, 6, 9}));

        QTest::mouseClick(w->m_soloButtons()[2], Qt::LeftButton);
        QTest::mouseClick(w->m_soloButtons()[5], Qt::LeftButton);
        QVERIFY(settle());
        // With channels 2 and 5 soloed, every other channel is muted.
        QCOMPARE(muted(), (QList<int>{0, 1, 3, 4, 6, 7, 8, 9}));

        // A mute the user changes during the solo is kept after it.
        QTest::mouseClick(w->m_muteButtons()[3], Qt::LeftButton);
        QVERIFY(settle());
        QCOMPARE(muted(), (QList<int>{0, 1, 4, 6, 7, 8, 9}));

        int from = logSize();
        QTest::mouseClick(w->m_soloButtons()[2], Qt::LeftButton);
        QVERIFY(settle());
        // Channel 5 is still soloed, so ending channel 2's solo mutes channel 2 with a single
        // write.
        QCOMPARE(muted(), (QList<int>{0, 1, 2, 4, 6, 7, 8, 9}));
        QCOMPARE(writesSince(from).size(), 1);

        // The last solo's end gives every channel back its mute from before.
        from = logSize();
        QTest::mouseClick(w->m_soloButtons()[5], Qt::LeftButton);
        QVERIFY(settle());
        // Ending the last solo restores the mutes from before the solo, except channel 3, which
        // the user unmuted during it. It writes all ten channels.
        QCOMPARE(muted(), (QList<int>{0, 1, 6, 9}));
        QCOMPARE(writesSince(from).size(), 10);

        // A new solo starts from the mutes as they are now.
        QTest::mouseClick(w->m_soloButtons()[7], Qt::LeftButton);
        QTest::mouseClick(w->m_soloButtons()[7], Qt::LeftButton);
        QVERIFY(settle());
        // Soloing channel 7 and ending it at once returns to the current mutes.
        QCOMPARE(muted(), (QList<int>{0, 1, 6, 9}));
    }

    void deletedWithAnEditBoxFocused_data()
    {
        QTest::addColumn<QString>("box");
        for (const char* name : {"Main_Vol_SpinBox", "CH0Vol_SpinBox", "CH9Vol_SpinBox", "HPF_Hz_spinBox", "LPF_Hz_spinBox",
                                 "CH1_Delay_SpinBox"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void deletedWithAnEditBoxFocused()
    {
        // A focused box reports its edit when the window goes; nothing of the
        // window may be reached by then.
        QFETCH(QString, box);
        auto* edit = w->findChild<QAbstractSpinBox*>(box);
        QVERIFY(edit);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // End and Backspace leave an unfinished edit in the focused box. The window is then
        // destroyed while that box still holds focus.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        w.reset();
    }

    // A channel the device could not be read for from the start shows no
    // level, mute or polarity anywhere in the window (never the tool's
    // defaults), the read-all names it, a time-out leaves it unknown, and
    // the read after reconnecting shows it.
    void unreadableChannelShowsUnknownUntilRead()
    {
        // Drops the window made by init, so the new one connects while channel 3 reads short.
        w.reset();
        Told told;
        w = connectedWindow([] { shortReads(OutputData, 3); });
        QTRY_COMPARE(told.texts.size(), 1);
        // Channel index 3 is named CH4.
        QVERIFY2(told.texts[0].contains(QStringLiteral("CH4")), qPrintable(told.texts[0]));
        QVERIFY(w->m_editor->isOutputUnknown(3));
        const auto verifyUnknown = [this](bool unknown) {
            QCOMPARE(w->m_volSpinBoxes()[3]->isEnabled(), !unknown);
            QCOMPARE(w->m_volSpinBoxes()[3]->text().isEmpty(), unknown);
            for (QWidget* control : std::initializer_list<QWidget*>{w->m_volSliders()[3], w->m_muteButtons()[3],
                                                                    w->m_polarityButtons()[3]})
                QCOMPARE(control->isEnabled(), !unknown);
            QCOMPARE(w->m_polarityButtons()[3]->text().isEmpty(), unknown);
            QCOMPARE(w->m_muteButtons()[3]->text().isEmpty(), unknown);
            // The first EQ frequency, EQ gain 5 and the crossover show the selected channel, which
            // becomes channel 3 at the selectChannel call below.
            QCOMPARE(w->m_freqSpinBoxes()[0]->isEnabled(), !unknown);
            QCOMPARE(w->m_gainSpinBoxes()[5]->text().isEmpty(), unknown);
            QCOMPARE(w->ui.HPF_Hz_spinBox->text().isEmpty(), unknown);
            // No curve to show or drag on the plot.
            QCOMPARE(w->ui.CurvePlot->graph(3)->visible(), !unknown);
            QCOMPARE(w->m_plot->m_bandLabels[0]->visible(), !unknown);
        };
        w->m_channelButtons()[3]->setChecked(true);
        verifyUnknown(true);
        // The other channels are shown as the device holds them.
        QCOMPARE(int(w->m_volSpinBoxes()[2]->value()), deviceGain(2));
        QVERIFY(w->m_volSpinBoxes()[2]->isEnabled());
        // Connecting wrote nothing to channel 3's output.
        for (const Write& write : writesSince(0))
            QVERIFY2(!(write.dataType == OutputData && write.channel == 3), qPrintable(describe(write)));

        shortenTimeout(w.get());
        // Channel 0's writes are refused, so the polarity edit times out. This yields the second
        // message and the button returns to 0°.
        refuseWrites(OutputData, 0);
        QTest::mouseClick(w->m_polarityButtons()[0], Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(told.texts.size(), 2, 10000);
        QCOMPARE(w->m_polarityButtons()[0]->text(), QString("0°"));
        verifyUnknown(true);

        const int reconnected = logSize();
        // Reconnecting reads every record again, and now channel 3's values and its 103 Hz
        // crossover appear.
        QVERIFY(w->ConnectDevice());
        awaitReadAll(w.get(), reconnected);
        verifyUnknown(false);
        QCOMPARE(int(w->m_volSpinBoxes()[3]->value()), deviceGain(3));
        QCOMPARE(w->m_polarityButtons()[3]->text(), QString("180°"));
        QCOMPARE(int(w->ui.HPF_Hz_spinBox->value()), 103);
        QCOMPARE(told.texts.size(), 2);
    }

    // The device gives up a polarity and level edit (refused again and
    // again): the user is told, and the strip and title bar go back to
    // what the device acknowledged, also for the edits still queued behind.
    void afterTheDeviceStoppedAnsweringTheControlsShowWhatItTook()
    {
        Told told;
        shortenTimeout(w.get());
        // With a short timeout and channel 0's writes refused, the polarity, volume and main
        // slider edits are all left unacknowledged.
        refuseWrites(OutputData, 0);
        QTest::mouseClick(w->m_polarityButtons()[0], Qt::LeftButton);
        // The button shows the new polarity at once, before the device answers.
        QCOMPARE(w->m_polarityButtons()[0]->text(), QString("180°"));
        typeVolume(w.get(), 0, "-10");
        w->ui.Main_Vol_Slider->setValue(50);
        QTRY_COMPARE_WITH_TIMEOUT(told.texts.size(), 1, 10000);
        // Checks that the single message carries the text about recent changes.
        QVERIFY2(told.texts[0].contains(QStringLiteral("最近的更改可能未到达设备")), qPrintable(told.texts[0]));
        QVERIFY(!w->m_polarityButtons()[0]->isChecked());
        QCOMPARE(w->m_polarityButtons()[0]->text(), QString("0°"));
        QCOMPARE(int(w->m_volSpinBoxes()[0]->value()), deviceGain(0));
        QCOMPARE(w->m_volSliders()[0]->value(), deviceGain(0));
        // The main volume, queued behind the refused edits, also returns to the value the device
        // holds.
        QCOMPARE(w->ui.Main_Vol_Slider->value(), 80);
        QCOMPARE(simhid::outputRecord(0).polar, uint8_t(0));
    }
};

// Builds the application and runs every private slot in order.
QTEST_MAIN(TestChannelStrip)
#include "tst_channelStrip.moc"
