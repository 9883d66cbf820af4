// The delay group dialog on a connected window: what it shows around the
// car picture, the link groups, and what it sends through the window.

#include "channelDialogFixture.h"
#include "warningguard.h"

#include "ClickLabel.h"
#include "carPicture.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "delay_group_dialog.h"
#include "delay_group_dialog_form.h"

#include <QButtonGroup>
#include <QSlider>
#include <QTimer>

using namespace StripTest;
using namespace ChannelDialogTest;

// Registered so QTest can carry lists of expected writes.
Q_DECLARE_METATYPE(QList<StripTest::Write>)

namespace {

// Channel index -> speaker type: 0 and 2 share car position 1 (tweeter and
// midrange-tweeter front left), 4 is a rear-left full range with a button
// of its own on the picture, 5 and 8 have no type.
const std::array<int, 10> kTypes {1, 7, 4, 8, 15, 0, 2, 22, 0, 24};

// A different delay per channel, 100 to 370, so a shown value tells whose record it came from.
int deviceDelay(int c) { return 100 + 30 * c; }

// The level block write expected for channel c: the device's current record with `change` applied.
Write levelOf(int c, const std::function<void(output&)>& change)
{
    output r = simhid::outputRecord(c);
    change(r);
    return {OutputData, c, OutputLevelBlock, levelBlock(r)};
}

// Each visible position button as "position:chId", the position counted from 1 and chId holding
// the 0-based channel index.
QStringList shownPositions(delay_group_dialog* d)
{
    QStringList shown;
    for (int p = 0; p < d->m_positionButtons.size(); ++p) {
        if (!d->m_positionButtons[p]->isHidden())
            shown << QStringLiteral("%1:%2").arg(p + 1).arg(d->m_positionButtons[p]->property("chId").toString());
    }
    return shown;
}

}

class TestDelayGroup : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    // Turns null once the dialog is deleted, so cleanup's delete is harmless after a test deleted
    // or closed it.
    QPointer<delay_group_dialog> d;

    // As the window's opener builds it, shown without a nested loop.
    delay_group_dialog* open()
    {
        // Built from the window's channel types, mute buttons, car picture and volume boxes; shown
        // rather than run modally so the test keeps control.
        auto* dialog = new delay_group_dialog(w->m_channelTypes(), w->m_muteButtons(), *w->m_carPicture,
                                              w->m_volSpinBoxes(), w->m_iconFont);
        dialog->startConnect();
        dialog->show();
        // Key clicks need an active dialog; a failure is only warned about so the tests still run.
        QApplication::setActiveWindow(dialog);
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the dialog did not become active");
        return dialog;
    }

    void link(int c, int group)
    {
        // Groups count from 1; linkButtons index from 0.
        QTest::mouseClick(d->m_ui.channels[size_t(c)].linkButtons[size_t(group - 1)], Qt::LeftButton);
    }

    // Emits the finished edit directly, as if the value had been typed into the ms box.
    void setDelay(int c, double code) { emit d->m_delayMsSpinBoxes[c]->editingFinished(code); }

    int shown(int c) { return int(d->m_delayMsSpinBoxes[c]->value()); }

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void init()
    {
        // Runs before the window connects, so the window reads these delays as the device's.
        w = connectedWindow([] {
            for (int c = 0; c < 10; ++c) {
                output r = simhid::outputRecord(c);
                r.delay = uint16_t(deviceDelay(c));
                simhid::setOutputRecord(c, r);
            }
        });
        // Types first, then the dialog, which reads them when it is built.
        QVERIFY(deviceTypes(w.get(), kTypes));
        d = open();
    }

    void cleanup()
    {
        // The dialog goes first: it was given the window's types, buttons and car picture.
        delete d;
        w.reset();
    }

    void showsEveryChannelAroundTheCarAndOpeningSendsNothing()
    {
        // Reopened so the log holds only what opening sends, which must be nothing.
        delete d;
        const int from = logSize();
        d = open();
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});

        for (int c = 0; c < 10; ++c) {
            // Each channel's own delay, also where two share a position and
            // for channels without one.
            QCOMPARE(shown(c), deviceDelay(c));
            QCOMPARE(int(d->m_delayCmSpinBoxes[c]->value()), deviceDelay(c));
            QCOMPARE(d->m_delaySliders[c]->value(), deviceDelay(c));
            QCOMPARE(int(d->m_volSpinBoxes[c]->value()), deviceGain(c));
            QCOMPARE(d->m_volSliders[c]->value(), deviceGain(c));
            QCOMPARE(d->m_muteButtons[c]->isChecked(), deviceMuted(c));
            QCOMPARE(d->m_muteButtons[c]->text(), QString(deviceMuted(c) ? QChar(0xE747) : QChar(0xE600)));
            // linkIndex -1 means in no group; link buttons 5 and 6 are hidden for every channel.
            QCOMPARE(d->m_channelLabels[c]->property("linkIndex").toInt(), -1);
            QVERIFY(d->m_ui.channels[size_t(c)].linkButtons[4]->isHidden());
            QVERIFY(d->m_ui.channels[size_t(c)].linkButtons[5]->isHidden());
        }
        // Position 1 names its later channel; the rear full range has its
        // own button 25.
        QCOMPARE(shownPositions(d), (QStringList{"1:2", "2:1", "3:6", "4:3", "16:7", "17:9", "25:4"}));
        // The last channel with a position and a delay is the highlighted one.
        QVERIFY(d->m_positionButtons[16]->isChecked());
        QCOMPARE(d->m_channelLabels[9]->property("type").toString(), QString("focus"));
        QCOMPARE(d->m_channelLabels[0]->property("type").toString(), QString("normal"));
    }

    void delayButtonRunsTheDialog()
    {
        delete d;
        QString title;
        // The click runs the dialog modally; this timer fires inside that loop, records the title
        // and closes it.
        QTimer::singleShot(0, w.get(), [&] {
            if (auto* modal = qobject_cast<delay_group_dialog*>(QApplication::activeModalWidget())) {
                d = modal;
                title = modal->windowTitle();
                modal->close();
            }
        });
        QTest::mouseClick(w->ui.EqLinkButton_2, Qt::LeftButton);
        QCOMPARE(title, QString("延时组"));
        // Closing is expected to delete the dialog, which the QPointer shows as null once deferred
        // deletion has run.
        QTRY_VERIFY(d.isNull());
    }

    void linkedDelaysShiftTogetherWithinRange()
    {
        // Both in group 2, 400 apart: moving channel 0 by +60 moves channel 3 by +60, and back.
        setDelay(0, 100);
        setDelay(3, 500);
        link(0, 2);
        link(3, 2);

        setDelay(0, 160);
        QCOMPARE(shown(3), 560);
        setDelay(0, 100);
        QCOMPARE(shown(3), 500);

        // Clamped at the range's end, which loses the spacing.
        QTest::mouseClick(d->m_ui.channels[3].clearButton, Qt::LeftButton);
        // Relinked at 950 after clearing; 0 moving by +100 would put 3 at 1050, clamped to 960,
        // and moving back by -100 gives 860, so the spacing drops from 850 to 760.
        setDelay(3, 950);
        link(3, 2);
        setDelay(0, 200);
        QCOMPARE(shown(3), 960);
        setDelay(0, 100);
        QCOMPARE(shown(3), 860);

        // A change smaller than one sample moves no partner, and setting 100 again is then no
        // change either; the slider and inch box agree with the ms box.
        setDelay(0, 100.5); // less than a sample
        QCOMPARE(shown(3), 860);
        setDelay(0, 100);   // the value it holds
        QCOMPARE(shown(3), 860);
        QCOMPARE(d->m_delaySliders[3]->value(), 860);
        QCOMPARE(int(d->m_delayInchSpinBoxes[3]->value()), 860);
    }

    void eachLinkedChannelMovesOnceAndOnlyPositionsSend()
    {
        // Channels 1, 3 and 6 (indexes 0, 2, 5) in group 1: 0 and 2 share a
        // position, 5 has none.
        for (int c : {0, 2, 5})
            link(c, 1);
        QVERIFY(settle());
        const int from = logSize();
        m_delaySlider(0)->setValue(deviceDelay(0) + 40);
        QVERIFY(settle());
        QCOMPARE(shown(2), deviceDelay(2) + 40);
        QCOMPARE(shown(5), deviceDelay(5) + 40);
        QCOMPARE(writesSince(from),
                 (QList<Write>{levelOf(0, [](output& r) { r.delay = uint16_t(deviceDelay(0) + 40); }),
                               levelOf(2, [](output& r) { r.delay = uint16_t(deviceDelay(2) + 40); })}));
        QCOMPARE(int(simhid::outputRecord(0).delay), deviceDelay(0) + 40);
        QCOMPARE(int(simhid::outputRecord(2).delay), deviceDelay(2) + 40);
        QCOMPARE(int(simhid::outputRecord(5).delay), deviceDelay(5));
    }

    void channelsSharingAPositionStayApart()
    {
        // Position 1 belongs to channel index 2 in the car picture.
        delay_DoubleSpinBox_control* carBox = w->m_delaySpinBoxes()[0];
        // The car picture's box for position 1 follows index 2, so an edit of index 0 sends only
        // its own block and leaves the box, while an edit of index 2 moves it.
        QCOMPARE(w->m_carPicture->channelAt(1), 2);
        QCOMPARE(int(carBox->value()), deviceDelay(2));

        int from = logSize();
        setDelay(0, 250);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), (QList<Write>{levelOf(0, [](output& r) { r.delay = 250; })}));
        QCOMPARE(int(simhid::outputRecord(2).delay), deviceDelay(2));
        QCOMPARE(int(carBox->value()), deviceDelay(2));

        from = logSize();
        setDelay(2, 300);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), (QList<Write>{levelOf(2, [](output& r) { r.delay = 300; })}));
        QCOMPARE(int(carBox->value()), 300);
        QCOMPARE(int(simhid::outputRecord(0).delay), 250);
    }

    void delaysInOtherUnitsGoTheSameWay()
    {
        // Group 4 holds indexes 1 and 3; an edit in cm shifts both, and the inch edit on 3 shifts
        // 1 back by the same amount.
        link(1, 4);
        link(3, 4);
        d->m_delayCmSpinBoxes[1]->setFocus();
        emit d->m_delayCmSpinBoxes[1]->editingFinished(deviceDelay(1) + 10);
        QCOMPARE(shown(1), deviceDelay(1) + 10);
        QCOMPARE(shown(3), deviceDelay(3) + 10);
        emit d->m_delayInchSpinBoxes[3]->editingFinished(deviceDelay(3));
        QCOMPARE(shown(1), deviceDelay(1));
        QVERIFY(settle());
        QCOMPARE(int(simhid::outputRecord(1).delay), deviceDelay(1));
        QCOMPARE(int(simhid::outputRecord(3).delay), deviceDelay(3));
    }

    // A length typed in cm or inch is sent as the nearest sample and
    // shows again as typed; the other units show that sample.
    void typedLengthsShowAsTyped_data()
    {
        QTest::addColumn<bool>("inInches");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("shown"); // ms, cm, inch
        // 120 cm goes out as sample 166; the ms and inch boxes show that sample as 3.458 and 47,
        // while the cm box keeps 120 as typed.
        QTest::newRow("120 cm") << false << "120" << 166 << QStringList{"3.458", "120", "47"};
        QTest::newRow("100 inch") << true << "100" << 352 << QStringList{"7.333", "254", "100"};
    }

    void typedLengthsShowAsTyped()
    {
        QFETCH(bool, inInches);
        QFETCH(QString, typed);
        QFETCH(int, code);
        QFETCH(QStringList, shown);
        // selectAll makes the typed digits replace the old text, and Return commits them as a
        // user's edit.
        delay_DoubleSpinBox_control* box = (inInches ? d->m_delayInchSpinBoxes : d->m_delayCmSpinBoxes)[1];
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(settle());
        QCOMPARE(int(simhid::outputRecord(1).delay), code);
        QCOMPARE((QStringList{d->m_delayMsSpinBoxes[1]->text(), d->m_delayCmSpinBoxes[1]->text(),
                              d->m_delayInchSpinBoxes[1]->text()}),
                 shown);
    }

    void linkButtonsChooseOneGroup()
    {
        // A channel's link buttons act as one choice: picking 3 unchecks 1, picking 3 again leaves
        // it in no group, and the clear button unchecks the rest.
        const auto& buttons = d->m_ui.channels[4].linkButtons;
        link(4, 1);
        QCOMPARE(d->m_channelLabels[4]->property("linkIndex").toInt(), 1);
        link(4, 3);
        QVERIFY(!buttons[0]->isChecked());
        QCOMPARE(d->m_channelLabels[4]->property("linkIndex").toInt(), 3);
        link(4, 3);
        QCOMPARE(d->m_channelLabels[4]->property("linkIndex").toInt(), -1);
        link(4, 2);
        QTest::mouseClick(d->m_ui.channels[4].clearButton, Qt::LeftButton);
        QVERIFY(!buttons[1]->isChecked());
        QCOMPARE(d->m_channelLabels[4]->property("linkIndex").toInt(), -1);
        // Joining moves nobody.
        QCOMPARE(shown(4), deviceDelay(4));
    }

    void mutesAndVolumesGoThroughTheWindow()
    {
        int from = logSize();
        // The dialog's mute drives the window's button; the device holds muted as mute 0, and the
        // glyph switches to 0xE747.
        QTest::mouseClick(d->m_muteButtons[1], Qt::LeftButton);
        QVERIFY(settle());
        QVERIFY(w->m_muteButtons()[1]->isChecked());
        QCOMPARE(d->m_muteButtons[1]->text(), QString(QChar(0xE747)));
        QCOMPARE(writesSince(from), (QList<Write>{levelOf(1, [](output& r) { r.mute = 0; })}));

        // Never linked: only the edited channel's volume moves.
        link(3, 1);
        // Groups move delays only, so channel 6 keeps its gain though it shares group 1 with
        // channel 3.
        link(6, 1);
        from = logSize();
        d->m_volSliders[3]->setValue(450);
        QVERIFY(settle());
        QCOMPARE(int(w->m_volSpinBoxes()[3]->value()), 450);
        QCOMPARE(int(d->m_volSpinBoxes[3]->value()), 450);
        QCOMPARE(writesSince(from), (QList<Write>{levelOf(3, [](output& r) { r.gain = 450; })}));
        QCOMPARE(int(simhid::outputRecord(6).gain), deviceGain(6));
    }

    void muteKeysToggleTheChannelAndItsGlyph_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("channel");
        // Digit keys 1 to 9 mute channel indexes 0 to 8, and Shift+0 index 9.
        QTest::newRow("1") << int(Qt::Key_1) << int(Qt::NoModifier) << 0;
        QTest::newRow("5") << int(Qt::Key_5) << int(Qt::NoModifier) << 4;
        QTest::newRow("9") << int(Qt::Key_9) << int(Qt::NoModifier) << 8;
        QTest::newRow("Shift+0") << int(Qt::Key_0) << int(Qt::ShiftModifier) << 9;
    }

    void muteKeysToggleTheChannelAndItsGlyph()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, channel);
        const bool muted = deviceMuted(channel);
        // Two presses: the first flips the channel, the second brings it back, each sending one
        // level block with the flag inverted.
        for (bool expected : {!muted, muted}) {
            const int from = logSize();
            // Sent to the dialog itself, so its key handling picks the channel.
            QTest::keyClick(d.data(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QVERIFY(settle());
            QCOMPARE(w->m_muteButtons()[channel]->isChecked(), expected);
            QCOMPARE(d->m_muteButtons[channel]->isChecked(), expected);
            QCOMPARE(d->m_muteButtons[channel]->text(), QString(expected ? QChar(0xE747) : QChar(0xE600)));
            QCOMPARE(writesSince(from), (QList<Write>{levelOf(channel, [&](output& r) { r.mute = expected ? 0 : 1; })}));
        }
    }

private:
    // Channel c's delay slider in the open dialog.
    QSlider* m_delaySlider(int c) { return d->m_delaySliders[c]; }
};

// Runs every private slot, with init opening a fresh window and dialog and cleanup deleting them.
QTEST_MAIN(TestDelayGroup)
#include "tst_delayGroup.moc"
