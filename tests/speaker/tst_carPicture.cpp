// The car picture alone, on the edit layer and the simulated device: its
// positions, the delays they show in each unit, and what a delay edit sends.

#include "editorFixture.h"
#include "speakerFixture.h"

#include "carPicture.h"

#include <QLineEdit>

using namespace SpeakerTest;

namespace {

// The car picture in a shown and active host.
struct Area {
    // host must be declared before car. It is then built first and destroyed last, after car,
    // which it parents. The reverse order would delete car through its parent and then destroy it
    // a second time.
    QWidget host;
    CarPicture car;

    explicit Area(DeviceEditor* editor) : car(editor, QFont(), &host)
    {
        host.show();
        // The tests wait for this window to become active before clicking or typing, since focus
        // and key events only reach an active window.
        QApplication::setActiveWindow(&host);
    }

    // Positions are numbered from 1 while the lists start at 0, so position p is entry p - 1.
    delay_DoubleSpinBox_control* box(int position) const { return car.boxes()[position - 1]; }
    QPushButton* button(int position) const { return car.buttons()[position - 1]; }
    QRadioButton* unit(const char* name) const
    {
        return car.widget()->findChild<QRadioButton*>(QLatin1String(name));
    }
};

using Action = std::function<void(Area&)>;

}

Q_DECLARE_METATYPE(Action)

class TestCarPicture : public EditorFixture
{
    Q_OBJECT

    // The device's records with these delays, read by the edit layer.
    bool readDevice(const QMap<int, int>& delays = {})
    {
        // Every channel is reset to its factory record, and channels missing from the map get
        // delay 0. The readAll result is false when a record stayed unread.
        for (int c = 0; c < 10; ++c) {
            output r = Records::factoryOutput(c);
            r.delay = uint16_t(delays.value(c, 0));
            simhid::setOutputRecord(c, r);
        }
        return readAll().done;
    }

private slots:
    void theSectionKeepsItsNames()
    {
        Area area(m_editor.get());
        QCOMPARE(area.car.widget()->objectName(), QStringLiteral("CarWidgetBG"));
        QCOMPARE(area.car.buttons().size(), int(CarPicture::PositionCount));
        QCOMPARE(area.car.boxes().size(), int(CarPicture::PositionCount));
        for (int p = 1; p <= CarPicture::PositionCount; ++p) {
            QCOMPARE(area.button(p)->objectName(), QStringLiteral("CH%1_Delay_Button").arg(p));
            QCOMPARE(area.box(p)->objectName(), QStringLiteral("CH%1_Delay_SpinBox").arg(p));
            QVERIFY(area.button(p)->isHidden());
            QVERIFY(area.box(p)->isHidden());
        }
        QCOMPARE(area.car.delayGroupButton()->objectName(), QStringLiteral("EqLinkButton_2"));
        QVERIFY(area.unit("MM_radioButton")->isChecked());
    }

    // A shown position carries its channel, selects it when clicked and keeps
    // it when hidden; positions beyond the car change nothing.
    void positionsShowAndHide()
    {
        Area area(m_editor.get());
        QVERIFY(readDevice({{4, 240}}));
        QVERIFY(QTest::qWaitForWindowActive(&area.host));
        area.car.showPosition(3, 4);
        // Positions 0 and 23 lie outside 1..PositionCount. The loop below checks that only
        // position 3 is shown.
        area.car.showPosition(0, 5);
        area.car.showPosition(23, 5);
        for (int p = 1; p <= CarPicture::PositionCount; ++p) {
            QCOMPARE(area.car.isShown(p), p == 3);
            QCOMPARE(!area.button(p)->isHidden(), p == 3);
        }
        QCOMPARE(area.car.channelAt(3), 4);
        QCOMPARE(area.button(3)->property("chId").toString(), QStringLiteral("4"));
        QCOMPARE(int(area.box(3)->value()), 240);
        QCOMPARE(area.car.channelAt(4), -1);

        QSignalSpy chosen(&area.car, &CarPicture::sig_channelChosen);
        QTest::mouseClick(area.button(3), Qt::LeftButton);
        // Clicking inside the box's line edit chooses the channel just as the button does, so two
        // signals both carry channel 4.
        QTest::mouseClick(area.box(3)->findChild<QLineEdit*>(), Qt::LeftButton);
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(chosen.at(0).at(0).toInt(), 4);
        QCOMPARE(chosen.at(1).at(0).toInt(), 4);

        area.car.markPosition(3);
        QVERIFY(area.button(3)->isChecked());
        // Marking position 0 unchecks the button that was marked before.
        area.car.markPosition(0);
        QVERIFY(!area.button(3)->isChecked());

        area.car.hidePosition(3);
        QVERIFY(!area.car.isShown(3));
        // Hiding a position keeps its channel; only isShown changes.
        QCOMPARE(area.car.channelAt(3), 4);
        area.car.showPosition(5, 1);
        area.car.hideAll();
        for (int p = 1; p <= CarPicture::PositionCount; ++p)
            QVERIFY(!area.car.isShown(p));
    }

    // The stored code stays; only what the box shows follows the unit.
    void delaysShowInEachUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("shown");
        // A code of 120 shows as 2.500 ms, so one code is 1/48 ms. Milliseconds show three
        // decimals, while cm and inch show none.
        QTest::newRow("ms") << "MM_radioButton" << 120 << 2.5;
        QTest::newRow("cm") << "CM_radioButton" << 96 << 69.0;
        QTest::newRow("inch") << "Inch_radioButton" << 95 << 27.0;
    }

    void delaysShowInEachUnit()
    {
        QFETCH(QString, unit);
        QFETCH(int, code);
        QFETCH(double, shown);
        Area area(m_editor.get());
        QVERIFY(readDevice({{1, code}}));
        QVERIFY(QTest::qWaitForWindowActive(&area.host));
        area.car.showPosition(2, 1);
        const int from = logSize();
        QTest::mouseClick(area.unit(unit.toLatin1().constData()), Qt::LeftButton);
        const QLocale locale = area.box(2)->locale();
        QCOMPARE(area.box(2)->text(), locale.toString(shown, 'f', unit == QLatin1String("MM_radioButton") ? 3 : 0));
        // Changing the unit only changes the text: value() still holds the stored code, and no
        // write is sent.
        QCOMPARE(int(area.box(2)->value()), code);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
    }

    void delayEditsSendTheSampleCode_data()
    {
        QTest::addColumn<Action>("edit");
        QTest::addColumn<int>("code");

        // Position 2 belongs to channel 1, delay 0.
        const auto typeIn = [](const char* unit, QString text) {
            return Action([unit, text](Area& a) {
                QTest::mouseClick(a.unit(unit), Qt::LeftButton);
                QDoubleSpinBox* box = a.box(2);
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, text);
                QTest::keyClick(box, Qt::Key_Return);
            });
        };
        QTest::newRow("ms") << typeIn("MM_radioButton", "2.5") << 120;
        // 69 cm does not fall exactly on a sample. It goes back to 96, the same code that displays
        // as 69 cm.
        QTest::newRow("cm, the nearest sample") << typeIn("CM_radioButton", "69") << 96;
        QTest::newRow("inch") << typeIn("Inch_radioButton", "27") << 95;
        // 25 ms would be 25 × 48 = 1200 codes, which is held at 960.
        QTest::newRow("beyond the range") << typeIn("MM_radioButton", "25") << 960;
        // Typing 0 over a delay of 0 sends nothing. The code -1 marks that no write is expected.
        QTest::newRow("unchanged") << typeIn("MM_radioButton", "0") << -1;
        // The 12.7 emitted straight from the box ends at 12, not at the 13 that rounding would
        // give.
        QTest::newRow("fraction of a sample")
            << Action([](Area& a) { emit a.box(2)->editingFinished(12.7); }) << 12;
        // One Up step from 0 moves the delay to code 1.
        QTest::newRow("step up") << Action([](Area& a) {
            a.box(2)->setFocus();
            QTest::keyClick(a.box(2), Qt::Key_Up);
        }) << 1;
    }

    void delayEditsSendTheSampleCode()
    {
        QFETCH(Action, edit);
        QFETCH(int, code);
        Area area(m_editor.get());
        QVERIFY(readDevice());
        QVERIFY(QTest::qWaitForWindowActive(&area.host));
        area.car.showPosition(2, 1);
        const int from = logSize();
        edit(area);
        QVERIFY(settle());
        output expected = simhid::outputRecord(1);
        QList<Write> writes;
        // The delay travels in the output level block. The expected write is that whole block,
        // built from the device record with only the delay replaced.
        if (code >= 0) {
            expected.delay = static_cast<uint16_t>(code);
            writes.append({OutputData, 1, OutputLevelBlock, levelBlock(expected)});
        }
        QCOMPARE(writesSince(from), writes);
        // With no write expected, the box keeps showing the delay of 0.
        QCOMPARE(int(area.box(2)->value()), code >= 0 ? code : 0);
    }

    // Position 1 passed from channel 0 to channel 2: it shows channel 2's
    // delay, and channel 0's delay is still its own, sent but not shown there.
    void aSharedPositionShowsItsLaterChannel()
    {
        Area area(m_editor.get());
        QVERIFY(readDevice({{0, 100}, {2, 200}}));
        area.car.showPosition(1, 0);
        // Showing position 1 for channel 2 after channel 0 makes channel 2 its owner. The later
        // call wins.
        area.car.showPosition(1, 2);
        QCOMPARE(area.car.channelAt(1), 2);
        QCOMPARE(int(area.box(1)->value()), 200);

        // Channel 0 no longer owns position 1, so showing its delay there changes nothing.
        area.car.showDelay(1, 0, *m_editor->outputRecord(0));
        QCOMPARE(int(area.box(1)->value()), 200);

        int from = logSize();
        // Channel 0's new delay is written to the device and kept by channelDelay. Position 1
        // still shows channel 2's 200.
        area.car.setChannelDelay(0, 300);
        QVERIFY(settle());
        QCOMPARE(writesSince(from).size(), 1);
        QCOMPARE(writesSince(from).first().channel, 0);
        QCOMPARE(simhid::outputRecord(0).delay, 300);
        QCOMPARE(area.car.channelDelay(0), 300);
        QCOMPARE(int(area.box(1)->value()), 200);

        from = logSize();
        area.car.setChannelDelay(2, 50);
        QVERIFY(settle());
        QCOMPARE(writesSince(from).size(), 1);
        QCOMPARE(simhid::outputRecord(2).delay, 50);
        QCOMPARE(int(area.box(1)->value()), 50);
    }

    void anUnreadableChannelShowsNoDelay()
    {
        Area area(m_editor.get());
        QVERIFY(readDevice({{3, 100}}));
        area.car.showPosition(5, 3);
        // Channel 3's reads are cut short before the read that follows. The edit layer then marks
        // the output unknown, and the box is disabled and empty.
        shortReads(OutputData, 3);
        m_model->ReadOutput(3);
        QVERIFY(settle());
        QVERIFY(m_editor->isOutputUnknown(3));
        QVERIFY(!area.box(5)->isEnabled());
        QVERIFY(area.box(5)->text().isEmpty());
    }
};

QTEST_MAIN(TestCarPicture)
#include "tst_carPicture.moc"
