// The crossover editor alone, on the edit layer and the simulated device:
// what it shows of a record, what its edits send, how linked partners
// follow, and that showing a record never changes it.

#include "editorFixture.h"
#include "speakerFixture.h"
#include "widgetDriving.h"

#include "crossoverEditor.h"
#include "jointTuning.h"
#include "curveeq.h"
#include "outputEqChannels.h"

#include <QComboBox>

using namespace SpeakerTest;
using QuelmoTest::typeInto;

namespace {

// The editor as the window builds it: on the output channels' curves and
// the joint tuning's pairs, in a shown and active host.
struct Area {
    // Members are built in declaration order, so each one exists before the member that takes its
    // address is built. editor is last and is destroyed first, before host, its parent.
    QPushButton jointButton;
    JointTuning joint;
    OutputEqChannels channels;
    QWidget host;
    CrossoverEditor editor;

    explicit Area(DeviceEditor* deviceEditor)
        : joint(&jointButton, deviceEditor, [] { return -1; }, nullptr, nullptr)
        , channels(deviceEditor, &joint)
        , editor(deviceEditor, &channels, QFont(), QFont(), &host)
    {
        host.show();
        QApplication::setActiveWindow(&host);
    }

    // The selected channel, as the window shows it.
    void show(int channel)
    {
        // The global selected channel is set before openLimits and showChannel run, the same order
        // each test below uses.
        g_currentChannel = uint8_t(channel);
        editor.openLimits();
        editor.showChannel(channel);
    }

    InputSpinBox* high() const { return editor.highPassBox(); }
    InputSpinBox* low() const { return editor.lowPassBox(); }
    QComboBox* combo(const char* name) const { return editor.widget()->findChild<QComboBox*>(QLatin1String(name)); }
    QList<QWidget*> widgets() const
    {
        return {high(), combo("HPF_Type_comboBox"), combo("HPF_Oct_comboBox"),
                low(),  combo("LPF_Type_comboBox"), combo("LPF_Oct_comboBox")};
    }
    QList<QComboBox*> combos() const
    {
        return {combo("HPF_Type_comboBox"), combo("HPF_Oct_comboBox"), combo("LPF_Type_comboBox"),
                combo("LPF_Oct_comboBox")};
    }
};

using Action = std::function<void(Area&)>;
using Change = std::function<void(output&)>;
using Pairs = QList<QPair<int, int>>;

// Builds channel 0's expected crossover write from the device record as it is when called. Callers
// therefore call it before the edit is made.
Write channel0(const Change& change)
{
    return crossoverWrite(0, change);
}

}

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Pairs)

class TestCrossoverEditor : public EditorFixture
{
    Q_OBJECT

    // The device's records, read by the edit layer: channel c's high-pass
    // at 100 + c Hz, the rest as the factory sets it. False when a record
    // stayed unread.
    bool readDevice(const std::function<void()>& adjust = {})
    {
        // Channel c gets high-pass 100 + c Hz, so a write landing on the wrong channel shows up as
        // a different frequency.
        for (int c = 0; c < 10; ++c) {
            output r = Records::factoryOutput(c);
            r.hFreq = uint16_t(100 + c);
            simhid::setOutputRecord(c, r);
        }
        // adjust runs after the factory records are set and before the read, so the edit layer
        // reads its changes.
        if (adjust)
            adjust();
        return readAll().done;
    }

private slots:
    void theSectionKeepsItsNames()
    {
        Area area(m_editor.get());
        QCOMPARE(area.editor.widget()->objectName(), QStringLiteral("HightAndLowPassesWidget"));
        QCOMPARE(area.editor.widget()->parentWidget(), &area.host);
        QCOMPARE(area.high()->objectName(), QStringLiteral("HPF_Hz_spinBox"));
        QCOMPARE(area.low()->objectName(), QStringLiteral("LPF_Hz_spinBox"));
        for (QComboBox* combo : area.combos())
            QVERIFY(combo && combo->count() > 0);
    }

    // Channel 0 is selected and holds high-pass 100 Hz, low-pass 20000 Hz.
    void edits_data()
    {
        QTest::addColumn<Action>("edit");
        QTest::addColumn<Change>("change");
        // highStep is the high-pass box's step after the edit, and lowMinimum is the low-pass
        // box's minimum, which follows the high-pass frequency.
        QTest::addColumn<int>("highStep");
        QTest::addColumn<int>("lowMinimum");

        const auto high = [](const char* text) { return Action([text](Area& a) { typeInto(a.high(), text); }); };
        // The high-pass step depends on its frequency. Here 40 Hz gives 1, 60 gives 2, 100 or 104
        // gives 4, 2500 gives 100 and 20000 gives 800.
        QTest::newRow("high-pass 2500")
            << high("2500") << Change([](output& r) { r.hFreq = 2500; }) << 100 << 2500;
        QTest::newRow("high-pass 40")
            << high("40") << Change([](output& r) { r.hFreq = 40; }) << 1 << 40;
        QTest::newRow("high-pass 60")
            << high("60") << Change([](output& r) { r.hFreq = 60; }) << 2 << 60;
        // One Up step from 100 Hz at step 4 reaches 104.
        QTest::newRow("high-pass step")
            << Action([](Area& a) {
                   a.high()->setFocus();
                   QTest::keyClick(a.high(), Qt::Key_Up);
               })
            << Change([](output& r) { r.hFreq = 104; }) << 4 << 104;
        QTest::newRow("low-pass 5000")
            << Action([](Area& a) { typeInto(a.low(), "5000"); })
            << Change([](output& r) { r.lFreq = 5000; }) << 4 << 100;
        // A frequency typed beyond the other filter's ends at it, shown so.
        QTest::newRow("low-pass typed below the high-pass")
            << Action([](Area& a) { typeInto(a.low(), "50"); })
            << Change([](output& r) { r.lFreq = 100; }) << 4 << 100;
        // 25000 is held at 20000, and the low-pass minimum rises to 20000 with it.
        QTest::newRow("high-pass typed beyond the range")
            << high("25000") << Change([](output& r) { r.hFreq = 20000; }) << 800 << 20000;
        QTest::newRow("high-pass slope off")
            << Action([](Area& a) { a.combo("HPF_Oct_comboBox")->setCurrentIndex(8); })
            << Change([](output& r) { r.hLevel = 8; }) << 4 << 100;
        QTest::newRow("low-pass Bessel")
            << Action([](Area& a) { a.combo("LPF_Type_comboBox")->setCurrentIndex(1); })
            << Change([](output& r) { r.lFilter = 1; }) << 4 << 100;
        // An empty Change means no write is expected, as in the selection of the expected list in
        // edits().
        QTest::newRow("same frequency")
            << Action([](Area& a) { emit a.high()->editingFinished(100); })
            << Change() << 4 << 100;
        // Index 2 is taken to be the current high-pass type, so selecting it sends nothing.
        QTest::newRow("same filter type")
            << Action([](Area& a) { a.combo("HPF_Type_comboBox")->setCurrentIndex(2); })
            << Change() << 4 << 100;
    }

    void edits()
    {
        QFETCH(Action, edit);
        QFETCH(Change, change);
        QFETCH(int, highStep);
        QFETCH(int, lowMinimum);
        Area area(m_editor.get());
        QVERIFY(readDevice());
        area.show(0);
        QVERIFY(QTest::qWaitForWindowActive(&area.host));
        const int from = logSize();
        // The expected write is built before the edit, because channel0 reads the device record as
        // it is at that moment.
        const QList<Write> expected = change ? QList<Write>{channel0(change)} : QList<Write>{};
        edit(area);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), expected);
        QCOMPARE(area.high()->singleStep(), highStep);
        QCOMPARE(area.low()->minimum(), lowMinimum);
        // The high-pass maximum follows the low-pass value, so the two filters cannot cross.
        QCOMPARE(area.high()->maximum(), int(area.low()->value()));
        const output r = simhid::outputRecord(0);
        // After settling, channel 0's curve holds the same frequencies, slope and type as the
        // device record.
        QCOMPARE(area.channels.curves()[0]->m_hpFreq, int(r.hFreq));
        QCOMPARE(area.channels.curves()[0]->m_lpFreq, int(r.lFreq));
        QCOMPARE(area.channels.curves()[0]->m_hpSlope, int(r.hLevel));
        QCOMPARE(area.channels.curves()[0]->m_lpType, int(r.lFilter));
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
        Area area(m_editor.get());
        // Partner channel 1 starts at high-pass 80 Hz and low-pass 250 Hz.
        QVERIFY(readDevice([] {
            output r = simhid::outputRecord(1);
            r.hFreq = 80;
            r.lFreq = 250;
            simhid::setOutputRecord(1, r);
        }));
        area.show(0);
        QVERIFY(QTest::qWaitForWindowActive(&area.host));
        area.joint.pairs() = pairs;
        QSignalSpy partnerCurves(&area.editor, &CrossoverEditor::sig_partnerCurveChanged);

        // Up by 200 stops at the partner's low-pass; down by 200, then by 60
        // stops at 20 Hz.
        const struct {
            const char* typed;
            int own;
            int partner;
        } highSteps[] = {{"300", 300, 250}, {"100", 100, 50}, {"40", 40, 20}};
        for (const auto& step : highSteps) {
            const int from = logSize();
            typeInto(area.high(), step.typed);
            QVERIFY(settle());
            // Each edit sends two writes, with the partner's before channel 0's own, whichever way
            // round the pair is listed.
            QCOMPARE(writesSince(from).size(), 2);
            QCOMPARE(simhid::outputRecord(1).hFreq, step.partner);
            QCOMPARE(simhid::outputRecord(0).hFreq, step.own);
            QCOMPARE(area.channels.curves()[1]->m_hpFreq, step.partner);
            QCOMPARE(writesSince(from).last().channel, 0);
        }
        // One partner-curve signal per high-pass edit, the last one naming channel 1.
        QCOMPARE(partnerCurves.count(), 3);
        QCOMPARE(partnerCurves.last().first().toInt(), 1);

        // Slopes and types are copied as they are.
        int from = logSize();
        area.combo("HPF_Oct_comboBox")->setCurrentIndex(5);
        QVERIFY(settle());
        QCOMPARE(writesSince(from).size(), 2);
        QCOMPARE(int(simhid::outputRecord(1).hLevel), 5);
        QCOMPARE(int(simhid::outputRecord(0).hLevel), 5);

        // Low-pass up by 1500 from 18000: the partner at 19000 ends at 20000.
        for (const auto& shown : {qMakePair(0, 18000), qMakePair(1, 19000)}) {
            output r = simhid::outputRecord(shown.first);
            r.lFreq = uint16_t(shown.second);
            simhid::setOutputRecord(shown.first, r);
            m_model->ReadOutput(uint8_t(shown.first));
            QVERIFY(settle());
        }
        QCOMPARE(int(area.low()->value()), 18000);
        from = logSize();
        // +1500: the partner's 19000 + 1500 = 20500 stops at 20000.
        emit area.low()->editingFinished(19500);
        QVERIFY(settle());
        QCOMPARE(writesSince(from).size(), 2);
        QCOMPARE(simhid::outputRecord(1).lFreq, 20000);
        QCOMPARE(simhid::outputRecord(0).lFreq, 19500);
    }

    void valuesBeyondTheListsAreShownAndNotWrittenBack()
    {
        Area area(m_editor.get());
        QVERIFY(readDevice([] {
            output r = simhid::outputRecord(0);
            r.hFreq = 10;
            r.lFreq = 30000;
            r.hFilter = 7;
            r.hLevel = 12;
            r.lFilter = 3;
            r.lLevel = 9;
            simhid::setOutputRecord(0, r);
        }));
        area.show(0);
        QVERIFY(QTest::qWaitForWindowActive(&area.host));
        // The record's 10 Hz shows as 20, and 30000 shows as 20000. The filter and slope numbers
        // lie outside the combos' lists, so each combo shows no entry.
        QCOMPARE(int(area.high()->value()), 20);
        QCOMPARE(int(area.low()->value()), 20000);
        for (QComboBox* combo : area.combos())
            QCOMPARE(combo->currentIndex(), -1);

        int from = logSize();
        focusThrough(&area.host, area.widgets());
        QVERIFY(settle());
        // Tabbing through the widgets writes nothing, so the device keeps its 10 Hz high-pass.
        QCOMPARE(writesSince(from), QList<Write>{});
        QCOMPARE(simhid::outputRecord(0).hFreq, 10);

        // A choice of the user's is sent, with the other fields as they are.
        from = logSize();
        area.combo("HPF_Type_comboBox")->setCurrentIndex(1);
        QVERIFY(settle());
        // The expected write keeps the record's out-of-range fields, such as 10 Hz and 30000 Hz,
        // and changes only hFilter.
        QCOMPARE(writesSince(from), QList<Write>{channel0([](output& r) { r.hFilter = 1; })});
    }

    // A record the device would not give shows nothing and takes no edit;
    // reading it again shows it.
    void anUnreadableRecordShowsNothingUntilRead()
    {
        Area area(m_editor.get());
        // readDevice returns false because channel 0's read was cut short.
        QVERIFY(!readDevice([] { shortReads(OutputData, 0); }));
        area.show(0);
        QVERIFY(m_editor->isOutputUnknown(0));
        for (QComboBox* combo : area.combos()) {
            QVERIFY(!combo->isEnabled());
            QCOMPARE(combo->currentIndex(), -1);
        }
        for (InputSpinBox* box : {area.high(), area.low()}) {
            QVERIFY(!box->isEnabled());
            QVERIFY(box->text().isEmpty());
        }

        // This read of channel 0 completes, and the edit layer clears the unknown mark.
        m_model->ReadOutput(0);
        QVERIFY(settle());
        QVERIFY(!m_editor->isOutputUnknown(0));
        // 100 Hz is the high-pass that readDevice gave channel 0.
        QCOMPARE(int(area.high()->value()), 100);
        QCOMPARE(area.channels.curves()[0]->m_hpFreq, 100);
        for (QComboBox* combo : area.combos())
            QVERIFY(combo->isEnabled());
    }
};

QTEST_MAIN(TestCrossoverEditor)
#include "tst_crossoverEditor.moc"
