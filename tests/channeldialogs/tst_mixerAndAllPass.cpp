// The output mixer and the all-pass filter dialog on a connected window.

#include "channelDialogFixture.h"
#include "warningguard.h"
#include "widgetDriving.h"

#include "AllPassDialog.h"
#include "m_slider_control.h"
#include "remixing_dialog.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSlider>
#include <QTimer>

using namespace StripTest;
using QuelmoTest::typeInto;
using namespace ChannelDialogTest;

// Registers the list of logged writes with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(QList<StripTest::Write>)

namespace {

// Returns the first QSlider inside the control, or null if there is none. Setting its value stands
// in for the user moving the slider, instead of calling the control's own setter.
QSlider* sliderOf(m_slider_control* control)
{
    return control->findChild<QSlider*>();
}

// Builds the one write expected from an all-pass edit on channel c, with the bytes that record r
// holds for the mix-and-all-pass block.
Write block35(int c, const output& r)
{
    return {OutputData, c, OutputMixAllPassBlock, blockOf(r, OutputMixAllPassBlock)};
}

}

class TestMixerAndAllPass : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    // Each test function gets a freshly connected window, and cleanup destroys it afterwards.
    void init() { w = connectedWindow(); }
    void cleanup() { w.reset(); }

    // Channel and column are 0-based. Block is the block that holds that column's level. hasRow
    // says whether the mixer shows a slider for the column: columns 0–7 map to block 33, 8–13 to
    // 34, and 16–19 to 35.
    void mixerWritesTheBlockOfTheColumn_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("block");
        QTest::addColumn<bool>("hasRow");
        QTest::newRow("CH3 BT-L") << 2 << 8 << 34 << true;
        QTest::newRow("CH1 High Level1") << 0 << 0 << 33 << true;
        QTest::newRow("CH10 High Level8") << 9 << 7 << 33 << true;
        QTest::newRow("CH6 Player-R") << 5 << 13 << 34 << true;
        // The inputs fill 14 columns; the byte layout still has 20.
        QTest::newRow("CH5 IN17") << 4 << 16 << 35 << false;
        QTest::newRow("CH8 IN20") << 7 << 19 << 35 << false;
    }

    // Each row checks that a level change sends exactly one write, for the block holding that
    // column, carrying the rest of the record as it was.
    void mixerWritesTheBlockOfTheColumn()
    {
        QFETCH(int, channel);
        QFETCH(int, column);
        QFETCH(int, block);
        QFETCH(bool, hasRow);
        remixing_dialog mixer(w->m_editor, w.get());
        mixer.UpdateData();
        output expected = simhid::outputRecord(channel);
        // inVol is 1-based, so column 8 (BT-L) is inVol(9).
        expected.inVol(column + 1) = 80;

        const int from = logSize();
        if (hasRow)
            sliderOf(mixer.m_sliders[channel][column])->setValue(80);
        else
            mixer.applyMixLevel(channel, column, 80);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), (QList<Write>{{OutputData, channel, block, blockOf(expected, block)}}));
        QCOMPARE(simhid::outputRecord(channel).inVol(column + 1), uint8_t(80));
    }

    void mixerShowsTheRecordsAndOpeningSendsNothing()
    {
        // Puts 150 and 37 on the device for inputs 3 and 4 of channel 4 before the mixer is built.
        QVERIFY(deviceChanges(w.get(), 4, [](output& r) {
            r.inVol(3) = 150;
            r.inVol(4) = 37;
        }));
        remixing_dialog mixer(w->m_editor, w.get());
        QCOMPARE(mixer.m_table->rowCount(), 14);
        QCOMPARE(mixer.m_table->columnCount(), 10);
        // The table has one row per input and one column per channel, so cell (8, 2) holds
        // m_sliders[2][8]; the sliders are indexed [channel][input].
        QCOMPARE(mixer.m_table->cellWidget(8, 2), mixer.m_sliders[2][8]);

        const int from = logSize();
        mixer.UpdateData();
        mixer.UpdateData();
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        // The record's 150 is shown as 100, yet the model keeps 150 and no write clamps the
        // device.
        QCOMPARE(mixer.m_sliders[4][2]->getValue(), 100);
        QCOMPARE(mixer.m_sliders[4][3]->getValue(), 37);
        QCOMPARE(w->m_model->m_outputMap[4]->inVol(3), uint8_t(150));
        for (int o = 0; o < 10; ++o) {
            for (int k = 0; k < 14; ++k) {
                // Skips the first four inputs of channel 4, which were checked above.
                if (o != 4 || k > 3)
                    QCOMPARE(mixer.m_sliders[o][k]->getValue(), int(simhid::outputRecord(o).inVol(k + 1)));
            }
        }

        // Only the user's move writes the level it shows.
        sliderOf(mixer.m_sliders[4][2])->setValue(90);
        QVERIFY(settle());
        // Moving the slider writes 90. The single write since the snapshot shows that the two
        // UpdateData calls and the clamped display sent nothing.
        QCOMPARE(simhid::outputRecord(4).inVol(3), uint8_t(90));
        QCOMPARE(writesSince(from).size(), 1);
    }

    void mixerCellsShareOneBackground()
    {
        remixing_dialog mixer(w->m_editor, w.get());
        mixer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mixer));
        for (int o = 0; o < 10; ++o) {
            for (int k = 0; k < 14; ++k)
                QCOMPARE(mixer.m_sliders[o][k]->grab().toImage().pixelColor(0, 0), QColor(31, 42, 74));
        }
    }

    void mixerButtonRunsTheKeptMixer()
    {
        QVERIFY(deviceChanges(w.get(), 1, [](output& r) { r.inVol(9) = 66; }));
        QVERIFY(!w->m_remixingDialog); // built when first opened
        QList<QWidget*> shown;
        for (int opening = 0; opening < 2; ++opening) {
            // The zero-delay timer fires inside the modal dialog's own event loop. It records
            // which widget is modal and closes it so that mouseClick can return.
            QTimer::singleShot(0, w.get(), [&] {
                QWidget* modal = QApplication::activeModalWidget();
                shown.append(modal);
                if (modal)
                    modal->close();
            });
            QTest::mouseClick(w->ui.MixerButton, Qt::LeftButton);
        }
        // Both openings show the same dialog object, which does not exist before the first click.
        QCOMPARE(shown, (QList<QWidget*>{w->m_remixingDialog, w->m_remixingDialog}));
        QCOMPARE(w->m_remixingDialog->windowTitle(), QString("混音"));
        QCOMPARE(w->m_remixingDialog->m_sliders[1][8]->getValue(), 66);
    }

    void allPassButtonRunsTheChannelsDialog()
    {
        QVERIFY(deviceChanges(w.get(), 4, [](output& r) { r.AllPassHz = 777; }));
        // The button is hidden, but click() still runs its handler. It belongs to channel index 4,
        // which is titled CH5.
        QPushButton* button = w->ui.ChannelWidget->findChild<QPushButton*>("CH4AllPass_Button");
        QVERIFY(button && button->isHidden());
        QPointer<AllPassDialog> dialog;
        QTimer::singleShot(0, w.get(), [&] {
            // If no all-pass dialog is modal, the pointer stays null and the type check below
            // fails.
            dialog = qobject_cast<AllPassDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QCOMPARE(dialog->windowTitle(), QString("CH5"));
            QCOMPARE(dialog->ui.HzSpinBox->value(), 777);
            dialog->ui.TypeComboBox->setCurrentIndex(2);
            dialog->close();
        });
        button->click();
        QVERIFY(settle());
        QCOMPARE(simhid::outputRecord(4).AllPassType, uint8_t(2));
        // The dialog deletes itself once closed; QTRY waits for the deferred deletion to null the
        // guard.
        QTRY_VERIFY(dialog.isNull());
    }

    void allPassEditsWriteBlock35WithTheMixLevels()
    {
        QVERIFY(deviceChanges(w.get(), 3, [](output& r) {
            // Inputs 17–20 get 11, 22, 33 and 44. They share block 35 with the all-pass fields, so
            // each expected write must carry them.
            for (int k = 17; k <= 20; ++k)
                r.inVol(k) = uint8_t(11 * (k - 16));
            r.AllPassType = 1;
            r.AllPassQ = 40;
            r.AllPassHz = 500;
        }));
        output expected = simhid::outputRecord(3);
        uchar channel = 3;
        auto* dialog = new AllPassDialog(w->m_titleFont, w->m_textFont, w->m_editor, &channel, w.get());
        QPointer<AllPassDialog> guard(dialog);
        int from = logSize();
        dialog->UpdateData();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->ui.TypeComboBox->currentText(), QString("一阶"));
        // Q is editable only for type 2, so for type 1 its box is disabled.
        QVERIFY(!dialog->ui.QValueLabel->isEnabled());
        QCOMPARE(int(dialog->ui.QValueLabel->value()), 40);
        QCOMPARE(dialog->ui.HzSpinBox->value(), 500);

        // Each step: the edit and the block 35 writes it must cause.
        const auto step = [&](const std::function<void()>& edit, QList<Write> writes) {
            from = logSize();
            edit();
            QVERIFY(settle());
            QCOMPARE(writesSince(from), writes);
        };
        // Index 1 is type 1, which is already stored, so choosing it sends nothing.
        step([&] { dialog->ui.TypeComboBox->setCurrentIndex(1); }, {});
        expected.AllPassType = 2;
        step([&] { dialog->ui.TypeComboBox->setCurrentIndex(2); }, {block35(3, expected)});
        QVERIFY(dialog->ui.QValueLabel->isEnabled());

        expected.AllPassHz = 1000;
        step([&] { typeInto(dialog->ui.HzSpinBox, "1000"); }, {block35(3, expected)});
        // Typing the value that is already there sends nothing.
        step([&] { typeInto(dialog->ui.HzSpinBox, "1000"); }, {});

        expected.AllPassQ = 41;
        step([&] { QTest::keyClick(dialog->ui.QValueLabel, Qt::Key_Up); }, {block35(3, expected)});
        expected.AllPassQ = 255;
        step([&] { emit dialog->ui.QValueLabel->editingFinished(255); }, {block35(3, expected)});
        // 255 is the top of Q's range, so a further step up changes nothing and writes nothing.
        step([&] { QTest::keyClick(dialog->ui.QValueLabel, Qt::Key_Up); }, {});
        QCOMPARE(int(dialog->ui.QValueLabel->value()), 255);

        expected.AllPassType = 0;
        step([&] { dialog->ui.TypeComboBox->setCurrentIndex(0); }, {block35(3, expected)});
        QVERIFY(!dialog->ui.QValueLabel->isEnabled());
        // Switching to type 0 disables the Q box, but the stored Q of 255 still goes out unchanged
        // in the block.
        QCOMPARE(simhid::outputRecord(3).AllPassQ, uint8_t(255));

        dialog->close();
        QTRY_VERIFY(guard.isNull());
    }

    // A channel the device could not be read for: the mixer's sliders and
    // the all-pass dialog's controls take no edit, the dialog shows no value,
    // and opening sends nothing.
    void unreadableChannelTakesNoMixOrAllPassEdit()
    {
        Told told;
        // Replaces the window with one whose reads of channel 3's output record come back short.
        // Exactly one message is expected about that.
        w = connectedWindow([] { shortReads(OutputData, 3); });
        QTRY_COMPARE(told.texts.size(), 1);
        const int from = logSize();
        remixing_dialog mixer(w->m_editor, w.get());
        mixer.UpdateData();
        for (int k = 0; k < 14; ++k) {
            QVERIFY(!mixer.m_sliders[3][k]->isEnabled());
            // Only the unreadable channel's sliders are disabled; neighbouring channel 2 stays
            // editable.
            QVERIFY(mixer.m_sliders[2][k]->isEnabled());
        }

        uchar channel = 3;
        std::unique_ptr<AllPassDialog> dialog(
            new AllPassDialog(w->m_titleFont, w->m_textFont, w->m_editor, &channel, w.get()));
        // Stops close from deleting the dialog, so that the unique_ptr remains its only owner.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->UpdateData();
        QVERIFY(!dialog->ui.TypeComboBox->isEnabled());
        QCOMPARE(dialog->ui.TypeComboBox->currentIndex(), -1);
        for (QAbstractSpinBox* box : {static_cast<QAbstractSpinBox*>(dialog->ui.HzSpinBox),
                                      static_cast<QAbstractSpinBox*>(dialog->ui.QValueLabel)}) {
            QVERIFY(!box->isEnabled());
            // A disabled box must show no digits at all, not a zero or a stale value.
            QVERIFY2(!box->text().contains(QRegularExpression(QStringLiteral("\\d"))), qPrintable(box->text()));
        }
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        // Opening the mixer and the dialog on that channel adds no second message.
        QCOMPARE(told.texts.size(), 1);
    }

    void allPassOpeningSendsNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("hz");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<int>("shownHz");
        QTest::newRow("second order") << 2 << 3000 << 2 << 3000;
        // Types outside the combo's entries show no selection (index −1) but are still loaded.
        QTest::newRow("type 3") << 3 << 3000 << -1 << 3000;
        QTest::newRow("type 255") << 255 << 3000 << -1 << 3000;
        // A stored frequency of 0 is shown as 20.
        QTest::newRow("frequency below range") << 1 << 0 << 1 << 20;
    }

    void allPassOpeningSendsNothing()
    {
        QFETCH(int, type);
        QFETCH(int, hz);
        QFETCH(int, shownIndex);
        QFETCH(int, shownHz);
        QVERIFY(deviceChanges(w.get(), 6, [&](output& r) {
            r.AllPassType = uint8_t(type);
            r.AllPassQ = 100;
            r.AllPassHz = uint16_t(hz);
        }));
        uchar channel = 6;
        AllPassDialog* dialog = new AllPassDialog(w->m_titleFont, w->m_textFont, w->m_editor, &channel, w.get());
        const int from = logSize();
        dialog->UpdateData();
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        QCOMPARE(dialog->ui.TypeComboBox->currentIndex(), shownIndex);
        // The Q box is enabled only for type 2, whatever the stored type.
        QCOMPARE(dialog->ui.QValueLabel->isEnabled(), type == 2);
        QCOMPARE(int(dialog->ui.QValueLabel->value()), 100);
        QCOMPARE(dialog->ui.HzSpinBox->value(), shownHz);

        // Tabbing through the boxes is no edit.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        for (QWidget* box : {static_cast<QWidget*>(dialog->ui.HzSpinBox), static_cast<QWidget*>(dialog->ui.QValueLabel),
                             static_cast<QWidget*>(dialog->ui.TypeComboBox)})
            box->setFocus(Qt::TabFocusReason);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});

        // The first real choice is written.
        dialog->ui.TypeComboBox->setCurrentIndex(0);
        QVERIFY(settle());
        QCOMPARE(simhid::outputRecord(6).AllPassType, uint8_t(0));
        // The frequency written with the new type is the stored one, so a 0 shown as 20 goes back
        // as 0.
        QCOMPARE(simhid::outputRecord(6).AllPassHz, uint16_t(hz));
        delete dialog;
    }
};

// Creates the application object and runs every private slot of the test class.
QTEST_MAIN(TestMixerAndAllPass)
#include "tst_mixerAndAllPass.moc"
