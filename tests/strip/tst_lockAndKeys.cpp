// The settings lock, the language request and the window's keyboard and
// window events, against the simulated device.

#include "lockFixture.h"

#include "Link_dialog.h"
#include "frequency_spinbox_control.h"
#include "globaltables.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "eqBandPanel.h"
#include "masklayer.h"
#include "titleBar.h"
#include "m_widget_form.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QActionGroup>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

using namespace StripTest;

// Registers the list of logged writes with the meta-type system so that it can be held in a
// QVariant.
Q_DECLARE_METATYPE(QList<StripTest::Write>)
using BoxOf = std::function<QAbstractSpinBox*(m_widget*)>;
using Committed = std::function<int()>;
Q_DECLARE_METATYPE(BoxOf)
Q_DECLARE_METATYPE(Committed)

namespace {

// Builds the write expected when a lock code is sent: the simulated device's current system record
// with only the code replaced, as block 0 of SysData5; it reads the record when called, so the
// other fields match what the device holds at that moment.
Write lockWrite(uint32_t code)
{
    System s = simhid::systemRecord();
    s.Pawss = code;
    return {SystemData, SysData5, 0, block151(s)};
}

}

class TestLockAndKeys : public LockFixture
{
    Q_OBJECT

    void verifyLocked(bool locked)
    {
        QCOMPARE(w->m_locked, locked);
        QCOMPARE(w->ui.LockButton->text(), locked ? QString("解密") : QString("加密"));
        QCOMPARE(w->m_encryptionDialog->windowTitle(), w->ui.LockButton->text());
        QCOMPARE(w->ui.FileButton->isHidden(), locked);
        QCOMPARE(w->ui.ResetButton->isHidden(), locked);
        QCOMPARE(w->ui.MixerButton->isHidden(), locked);
        QCOMPARE(w->ui.jointButton->isHidden(), locked);
        QCOMPARE(w->m_maskLayer->isVisible(), locked);
        QCOMPARE(w->ui.ChannelWidget->isEnabled(), !locked);
        QCOMPARE(w->ui.centerwidget->isEnabled(), !locked);
        QVERIFY(w->ui.TitleBar->isEnabled());
    }

    void verifyMaskOverBody()
    {
        // Global rectangles are compared, so that a mask with the right size but the wrong offset
        // still fails; QTRY gives the mask time to follow the window.
        const auto onScreen = [](QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); };
        QTRY_COMPARE(onScreen(w->m_maskLayer), onScreen(w->ui.bodyWidget));
    }

private slots:
    // The code "012345" is stored as the number 12345, so its leading zero is dropped; unlocking
    // sends code 0, and a wrong code in between sends nothing, since the only write after it is
    // the unlock.
    void lockAndUnlock()
    {
        verifyLocked(false);
        int from = logSize();
        enter("012345");
        verifyLocked(true);
        verifyMaskOverBody();
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{lockWrite(12345)});
        QCOMPARE(simhid::systemRecord().Pawss, 12345u);

        from = logSize();
        enter("123456");
        QCOMPARE(hints, QStringList{"密码错误！"});
        verifyLocked(true);

        enter("012345");
        verifyLocked(false);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{lockWrite(0)});
        QCOMPARE(simhid::systemRecord().Pawss, 0u);
    }

    void masterCodeUnlocksAnyCode()
    {
        // The code is written to the settings file and synced, so that a reader of the file sees
        // it before the next enter.
        QSettings settings(MasterUnlockCode::filePath(), QSettings::IniFormat);
        MasterUnlockCode::provision(settings, "580964");
        settings.sync();
        // The master code unlocks a window locked with another code, sends code 0, and shows no
        // hint.
        enter("777777");
        verifyLocked(true);
        QVERIFY(settle());
        const int from = logSize();
        enter("580964");
        verifyLocked(false);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{lockWrite(0)});
        QVERIFY(hints.isEmpty());
    }

    void noMasterCodeWithoutTheSetting()
    {
        // Without provisioning, the same code is refused as a wrong code.
        enter("777777");
        enter("580964");
        QCOMPARE(hints, QStringList{"密码错误！"});
        verifyLocked(true);
    }

    void refusedLocks()
    {
        const int from = logSize();
        // A code of all zeros is refused with a hint and leaves the window unlocked; a device code
        // of 0 is the unlocked state, as followsTheDevicesCode shows.
        enter("000000");
        verifyLocked(false);
        QCOMPARE(hints.size(), 1);

        // With the link stopped, a lock attempt is refused too, the model's code stays 0 and
        // nothing is written.
        w->m_model->stop();
        QTRY_COMPARE(w->ui.LinkButton->text(), QString("未连接"));
        enter("123456");
        verifyLocked(false);
        QCOMPARE(hints.size(), 2);
        QCOMPARE(w->m_model->m_system->Pawss, 0u);
        QVERIFY(writesSince(from).isEmpty());
    }

    void unlockNeedsTheDevice()
    {
        enter("246810");
        verifyLocked(true);
        QVERIFY(settle());
        // Once locked, the window cannot be unlocked with the device disconnected, even with the
        // right code.
        w->m_model->stop();
        QTRY_COMPARE(w->ui.LinkButton->text(), QString("未连接"));
        enter("246810");
        QCOMPARE(hints, QStringList{"设备未连接，无法解密！"});
        verifyLocked(true);
    }

    void followsTheDevicesCode()
    {
        System s = simhid::systemRecord();
        s.Pawss = 424242;
        simhid::setSystemRecord(s);
        int from = logSize();
        // Reading a nonzero code from the device locks the window without writing anything back.
        w->m_model->ReadSystemBlock(SysData5);
        QTRY_VERIFY(w->m_locked);
        verifyLocked(true);
        QVERIFY(settle());
        QVERIFY(writesSince(from).isEmpty());

        enter("424242");
        verifyLocked(false);
        QVERIFY(settle());

        s = simhid::systemRecord();
        s.Pawss = 424242;
        simhid::setSystemRecord(s);
        w->m_model->ReadSystemBlock(SysData5);
        QTRY_VERIFY(w->m_locked);
        // Reading code 0 from the device unlocks the window again.
        s.Pawss = 0;
        simhid::setSystemRecord(s);
        w->m_model->ReadSystemBlock(SysData5);
        QTRY_VERIFY(!w->m_locked);
        verifyLocked(false);
    }

    // Locked, the settings menu keeps its entries, but every one that changes
    // the device's settings is refused; the about dialog still opens.
    void lockRefusesSettingsDialogs_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("dialog"); // opened while unlocked
        QTest::newRow("firmware update") << "固件更新" << "firmware_update_dialog";
        QTest::newRow("advanced") << "高级" << "advanced_dialog";
        QTest::newRow("source volume") << "音源音量" << "audio_source_volume_dialog";
        QTest::newRow("power-on delay") << "开机延时" << "rem_delay_dialog";
        QTest::newRow("about") << "关于" << "about_dialog";
    }

    void lockRefusesSettingsDialogs()
    {
        QFETCH(QString, entry);
        QFETCH(QString, dialog);
        QAction* action = g_settingsActions.value(entry);
        QVERIFY(action);
        QStringList opened;
        // A modal dialog runs its own event loop inside trigger, so a zero-time timer fires within
        // it and records and closes the dialog; if no modal dialog opens, the timer fires after
        // trigger returns and finds nothing.
        const auto noteDialog = [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* shown = qobject_cast<QDialog*>(widget);
                if (shown && shown->isVisible() && shown->isModal()) {
                    opened << shown->objectName();
                    shown->close();
                }
            }
        };
        QTimer::singleShot(0, w.get(), noteDialog);
        action->trigger();
        QCOMPARE(opened, QStringList{dialog});

        enter("135790");
        verifyLocked(true);
        QVERIFY(settle());
        const int from = logSize();
        opened.clear();
        QTimer::singleShot(0, w.get(), noteDialog);
        action->trigger();
        // Locked, only the about entry still opens its dialog; each of the others shows one hint,
        // writes nothing and triggers no factory reset.
        const bool readOnly = entry == "关于";
        QCOMPARE(opened, readOnly ? QStringList{dialog} : QStringList());
        QCOMPARE(hints, readOnly ? QStringList() : QStringList{"请先解锁。"});
        QVERIFY(settle());
        QVERIFY(writesSince(from).isEmpty());
        QCOMPARE(simhid::factoryResetCount(), 0);
        verifyLocked(true);
    }

    // Joint tuning would carry an edit to partner channels: locking switches
    // it off (sending nothing) and hides its button until the lock opens.
    void lockSwitchesJointTuningOff()
    {
        // These two channel types make channels 0 and 1 a pair; the timer presses Yes in the link
        // dialog that the joint button opens.
        w->m_channelTypes()[0] = 1; // front left tweeter
        w->m_channelTypes()[1] = 7; // front right tweeter
        QTimer::singleShot(0, w->m_linkDialog, [this] { emit w->m_linkDialog->m_ui.btn_Yes->pressed(); });
        emit w->ui.jointButton->pressed();
        QVERIFY(w->m_linkPairs().contains({0, 1}));
        QCOMPARE(w->ui.jointButton->property("type").toString(), QString("Link"));
        QVERIFY(settle());

        const int from = logSize();
        // Locking clears the pairs, sets the button type back to default and the copy direction to
        // -1, and the lock write is the only write.
        enter("135790");
        verifyLocked(true);
        QVERIFY(w->m_linkPairs().isEmpty());
        QCOMPARE(w->ui.jointButton->property("type").toString(), QString("default"));
        QCOMPARE(w->m_linkDialog->m_copyDirection, -1);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{lockWrite(135790)});

        // Unlocking does not restore the pairs.
        enter("135790");
        verifyLocked(false);
        QVERIFY(w->m_linkPairs().isEmpty());
    }

    // A code is six digits and nothing else, to lock and to unlock.
    void codeIsExactlySixDigits_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("plus sign") << "+123456";
        QTest::newRow("leading blank") << " 123456";
        QTest::newRow("trailing blank") << "123456 ";
        QTest::newRow("seven digits") << "0123456";
        QTest::newRow("newline") << "123456\n";
        QTest::newRow("five digits") << "12345";
        // Full-width digits are refused as well, even though Unicode counts them as digits.
        QTest::newRow("wide digits") << QString::fromUtf8("１２３４５６");
    }

    void codeIsExactlySixDigits()
    {
        QFETCH(QString, code);
        const int from = logSize();
        // Unlocked, each bad code gets only the format hint; once locked, the same code adds a
        // wrong-code hint after it, and the only write is the lock.
        enter(code);
        verifyLocked(false);
        QCOMPARE(hints, QStringList{"密码必须是6位数字！"});

        enter("123456");
        verifyLocked(true);
        enter(code);
        QCOMPARE(hints, (QStringList{"密码必须是6位数字！", "密码错误！"}));
        verifyLocked(true);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{lockWrite(123456)});
    }

    // A code the device could not be read for keeps the window locked: the
    // record's old code opens nothing, the master code still does, and the
    // next good read decides.
    void unreadableCodeFailsClosed()
    {
        QSettings settings(MasterUnlockCode::filePath(), QSettings::IniFormat);
        MasterUnlockCode::provision(settings, "580964");
        settings.sync();
        System s = simhid::systemRecord();
        s.Pawss = 424242;
        simhid::setSystemRecord(s);
        // The block holding the code is made to read short, after which the window is locked but
        // the model's code is 0.
        shortReads(SystemData, SysData5);
        w->m_model->ReadSystemBlock(SysData5);
        QTRY_VERIFY(w->m_locked);
        verifyLocked(true);
        QVERIFY(settle());
        QCOMPARE(w->m_model->m_system->Pawss, 0u);

        const int from = logSize();
        // The model's code 0 therefore does not open the lock; the master code does, without any
        // write.
        enter("000000");
        QCOMPARE(hints, QStringList{"密码错误！"});
        verifyLocked(true);
        enter("580964");
        verifyLocked(false);
        QVERIFY(settle());
        QVERIFY(writesSince(from).isEmpty());

        // A read that is not short brings back 424242 and locks the window again.
        w->m_model->ReadSystemBlock(SysData5);
        QTRY_VERIFY(w->m_locked);
        QCOMPARE(w->m_model->m_system->Pawss, 424242u);
    }

    void lockHoldsAgainstTheKeyboard()
    {
        enter("135790");
        QVERIFY(settle());
        const int from = logSize();
        const bool mutedBefore = w->m_muteButtons()[0]->isChecked();
        // Locked, the digit 1 does not toggle mute 0, and the strip's volume boxes are disabled.
        QTest::keyClick(w.get(), Qt::Key_1);
        QCOMPARE(w->m_muteButtons()[0]->isChecked(), mutedBefore);
        QVERIFY(!w->m_volSpinBoxes()[0]->isEnabled());

        // The title bar's main controls stay usable.
        QTest::mouseClick(w->ui.MainMuteButton, Qt::LeftButton);
        QVERIFY(settle());
        const QList<Write> writes = writesSince(from);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].channel, int(SysData1));

        // After unlocking, the same key toggles mute 0.
        enter("135790");
        QTest::keyClick(w.get(), Qt::Key_1);
        QCOMPARE(w->m_muteButtons()[0]->isChecked(), !mutedBefore);
    }

    // Presses 1..9 and Shift+0, then Enter, where a user's keys go: to the
    // window's focus widget through the shortcut map. Returns the channels
    // whose mute button changed.
    QList<int> pressMuteKeys()
    {
        QList<bool> before;
        for (QPushButton* mute : qAsConst(w->m_muteButtons()))
            before.append(mute->isChecked());
        // Keys 1 to 9 are for channels 0 to 8, and Shift with 0 for channel 9, which is how the
        // callers expect all ten channels to toggle.
        for (int k = 0; k < 10; ++k) {
            QTest::keyClick(w->windowHandle(), k < 9 ? Qt::Key(Qt::Key_1 + k) : Qt::Key_0,
                            k < 9 ? Qt::NoModifier : Qt::ShiftModifier);
        }
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        QList<int> toggled;
        // Ten mute buttons are assumed, matching the ten keys pressed.
        for (int c = 0; c < 10; ++c) {
            if (w->m_muteButtons()[c]->isChecked() != before[c])
                toggled.append(c);
        }
        return toggled;
    }

    static bool writes144(const QList<Write>& writes)
    {
        // True when any of the writes goes to SysData1, the block whose writes carry the main
        // volume in these tests.
        return std::any_of(writes.begin(), writes.end(), [](const Write& write) {
            return write.dataType == SystemData && write.channel == SysData1;
        });
    }

    void keysStayWithTheChannelsAfterTitleBarActions()
    {
        const QList<int> all {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        const int volume = w->ui.Main_Vol_Slider->value();

        // Disconnect and connect with the mouse, as a user does.
        QTest::mouseClick(w->ui.LinkButton, Qt::LeftButton);
        QTRY_COMPARE(w->ui.LinkButton->text(), QString("未连接"));
        // The keys work while disconnected and again after reconnecting; each call toggles every
        // channel, so two calls bring the mute states back.
        QCOMPARE(pressMuteKeys(), all);
        int from = logSize();
        QTest::mouseClick(w->ui.LinkButton, Qt::LeftButton);
        awaitReadAll(w.get(), from);
        QCOMPARE(pressMuteKeys(), all);
        QVERIFY(settle());
        // The mute keys write no SysData1 block, so Shift with 0 does not reach the main volume.
        QVERIFY(!writes144(writesSince(from)));

        // Lock and unlock while a strip box holds the focus.
        w->m_volSpinBoxes()[4]->setFocus();
        from = logSize();
        enter("135790");
        // Locked, no key toggles anything even with a strip box holding the focus.
        QCOMPARE(pressMuteKeys(), QList<int>{});
        enter("135790");
        QCOMPARE(pressMuteKeys(), all);
        QVERIFY(settle());
        QVERIFY(!writes144(writesSince(from)));
        // After all this the main volume is unchanged in the window and on the device.
        QCOMPARE(w->ui.Main_Vol_Slider->value(), volume);
        QCOMPARE(simhid::systemRecord().mainVol, volume);
    }

    // After Return in a box the next digit is a mute key again, not a new
    // value for the box; the box keeps the focus for the other keys.
    void digitAfterReturnIsAMuteKey_data()
    {
        QTest::addColumn<BoxOf>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Committed>("committed");
        QTest::addColumn<int>("code");
        QTest::newRow("strip volume") << BoxOf([](m_widget* w) -> QAbstractSpinBox* { return w->m_volSpinBoxes()[0]; })
                                      << "-12" << Committed([] { return int(simhid::outputRecord(0).gain); }) << 480;
        QTest::newRow("main volume") << BoxOf([](m_widget* w) -> QAbstractSpinBox* { return w->ui.Main_Vol_SpinBox; })
                                     << "-12" << Committed([] { return int(simhid::systemRecord().mainVol); }) << 96;
        QTest::newRow("EQ frequency") << BoxOf([](m_widget* w) -> QAbstractSpinBox* { return w->m_freqSpinBoxes()[3]; })
                                      << "1250" << Committed([] { return int(simhid::outputRecord(0).EQ[3].freq); })
                                      << 1250;
        QTest::newRow("crossover") << BoxOf([](m_widget* w) -> QAbstractSpinBox* { return w->ui.HPF_Hz_spinBox; })
                                   << "150" << Committed([] { return int(simhid::outputRecord(0).hFreq); }) << 150;
    }

    void digitAfterReturnIsAMuteKey()
    {
        QFETCH(BoxOf, box);
        QFETCH(QString, typed);
        QFETCH(Committed, committed);
        QFETCH(int, code);
        QAbstractSpinBox* edited = box(w.get());
        // Mute 4 follows from the key, not from the current channel, which stays 0 throughout.
        QCOMPARE(int(g_currentChannel), 0);

        // As a user does, types once the click has selected the text.
        QTest::mouseClick(edited->findChild<QLineEdit*>(), Qt::LeftButton);
        QVERIFY(edited->hasFocus());
        QTest::qWait(20);
        edited->findChild<QLineEdit*>()->selectAll();
        for (const QChar key : typed)
            QTest::keyClick(w->windowHandle(), key.toLatin1());
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        QVERIFY(settle());
        // Return commits the typed value to the device and leaves the focus in the box.
        QCOMPARE(committed(), code);
        const QString shown = edited->text();
        QVERIFY(edited->hasFocus());

        const bool mutedBefore = w->m_muteButtons()[4]->isChecked();
        const int from = logSize();
        // The digit toggles mute 4 and leaves the box text as it was.
        QTest::keyClick(w->windowHandle(), Qt::Key_5);
        QCOMPARE(w->m_muteButtons()[4]->isChecked(), !mutedBefore);
        QCOMPARE(edited->text(), shown);
        // Moving the focus away writes nothing more: only the mute write for channel 4 is logged
        // and the committed value stays.
        w->ui.ChannelWidget->setFocus();
        QVERIFY(settle());
        QCOMPARE(writesSince(from).size(), 1);
        QCOMPARE(writesSince(from).first().channel, 4);
        QCOMPARE(committed(), code);

        // A click into the box still edits.
        QTest::mouseClick(edited->findChild<QLineEdit*>(), Qt::LeftButton);
        QVERIFY(edited->hasFocus());
        // After a new click into the box the digit is typed into it instead, so mute 4 stays as
        // the first digit left it.
        QTest::keyClick(w->windowHandle(), Qt::Key_5);
        QCOMPARE(w->m_muteButtons()[4]->isChecked(), !mutedBefore);
    }

    // After Return the keyboard moves start from the box committed; the
    // digits stay mute keys meanwhile.
    void movesAfterReturn_data()
    {
        QTest::addColumn<BoxOf>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<BoxOf>("next");
        const auto volume = [](int c) {
            return BoxOf([c](m_widget* w) -> QAbstractSpinBox* { return w->m_volSpinBoxes()[c]; });
        };
        const auto eq = [](int row, int band) {
            return BoxOf([row, band](m_widget* w) {
                return qobject_cast<QAbstractSpinBox*>(w->m_eqPanel->spinBox(row, band));
            });
        };
        QTest::newRow("volume, Tab") << volume(3) << int(Qt::Key_Tab) << volume(4);
        QTest::newRow("volume, Backtab wraps") << volume(0) << int(Qt::Key_Backtab) << volume(9);
        QTest::newRow("EQ, Right") << eq(0, 3) << int(Qt::Key_Right) << eq(0, 4);
        // Left from band 0 of row 2 lands on band 30 of row 1.
        QTest::newRow("EQ, Left off the gain row") << eq(2, 0) << int(Qt::Key_Left) << eq(1, 30);
        // Tab from this box leaves the focus on the same box.
        QTest::newRow("EQ, Tab back to the box") << eq(1, 7) << int(Qt::Key_Tab) << eq(1, 7);
    }

    void movesAfterReturn()
    {
        QFETCH(BoxOf, box);
        QFETCH(int, key);
        QFETCH(BoxOf, next);
        QAbstractSpinBox* edited = box(w.get());
        QTest::mouseClick(edited->findChild<QLineEdit*>(), Qt::LeftButton);
        QVERIFY(edited->hasFocus());
        // Return with no typing still puts the box in the state where digits are mute keys.
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        QVERIFY(edited->hasFocus());
        const bool mutedBefore = w->m_muteButtons()[4]->isChecked();
        QTest::keyClick(w->windowHandle(), Qt::Key_5);
        QCOMPARE(w->m_muteButtons()[4]->isChecked(), !mutedBefore);

        QTest::keyClick(w->windowHandle(), Qt::Key(key));
        // The move starts from the box that was committed, and the current channel stays 0.
        QTRY_VERIFY(next(w.get())->hasFocus());
        QCOMPARE(int(g_currentChannel), 0);
    }

    // Activation after a dialog hands the focus back to the box that had
    // it; the digits are mute keys then, as after Return.
    void digitAfterADialogIsAMuteKey()
    {
        QLineEdit* edit = w->m_volSpinBoxes()[0]->findChild<QLineEdit*>();
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(w->m_volSpinBoxes()[0]->hasFocus());
        {
            QDialog dialog(w.get());
            dialog.show();
            dialog.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        }
        // Activating the window again hands the focus back to the volume box, and the digit acts
        // as a mute key, not as text.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const QString shown = w->m_volSpinBoxes()[0]->text();
        const bool mutedBefore = w->m_muteButtons()[4]->isChecked();
        QTest::keyClick(w->windowHandle(), Qt::Key_5);
        QCOMPARE(w->m_muteButtons()[4]->isChecked(), !mutedBefore);
        QCOMPARE(w->m_volSpinBoxes()[0]->text(), shown);
    }

    void maskFollowsTheWindow()
    {
        enter("246802");
        w->move(w->pos() + QPoint(37, 21));
        verifyMaskOverBody();
        w->resize(w->width() + 80, w->height() + 40);
        verifyMaskOverBody();
        // The mask moved on its own is put back over the body as well.
        w->m_maskLayer->move(0, 0);
        verifyMaskOverBody();
    }

    void languageEntriesAskForTheirIndex()
    {
        QSignalSpy spy(w.get(), &m_widget::sig_switchLanguage);
        QList<int> asked;
        // Only checkable actions in a group are language entries; each must emit one request,
        // which takeLast then reads.
        for (QAction* action : w->findChildren<QAction*>()) {
            if (!action->isCheckable() || !action->actionGroup())
                continue;
            action->trigger();
            asked.append(spy.takeLast().at(0).toInt());
        }
        std::sort(asked.begin(), asked.end());
        // Three entries ask for the indexes 1, 2 and 3, whatever order they are found in.
        QCOMPARE(asked, (QList<int>{1, 2, 3}));
    }

    void tabMovesBetweenChannels_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("tab") << 3 << int(Qt::Key_Tab) << 4;
        // With ten channels, Tab from channel 9 wraps to 0 and Backtab from channel 0 wraps to 9.
        QTest::newRow("tab wraps") << 9 << int(Qt::Key_Tab) << 0;
        QTest::newRow("backtab") << 3 << int(Qt::Key_Backtab) << 2;
        QTest::newRow("backtab wraps") << 0 << int(Qt::Key_Backtab) << 9;
    }

    void tabMovesBetweenChannels()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);

        // Checking a select button makes its channel the current one; the current button gets type
        // focus and the one left goes back to channel.
        w->m_channelButtons()[from]->setChecked(true);
        QCOMPARE(int(g_currentChannel), from);
        QTest::keyClick(w->m_channelButtons()[from], Qt::Key(key));
        QCOMPARE(int(g_currentChannel), to);
        QVERIFY(w->m_channelButtons()[to]->isChecked());
        QCOMPARE(w->m_channelButtons()[to]->property("type").toString(), QString("focus"));
        QCOMPARE(w->m_channelButtons()[from]->property("type").toString(), QString("channel"));

        // A click on a select button leaves the focus where it was; with the
        // window holding it the keys move between channels all the same.
        w->setFocus();
        QTest::mouseClick(w->m_channelButtons()[from], Qt::LeftButton);
        QCOMPARE(int(g_currentChannel), from);
        QTest::keyClick(w->windowHandle(), Qt::Key(key));
        QCOMPARE(int(g_currentChannel), to);

        // In a volume box the key moves the focus to the volume box of the next channel.
        w->m_volSpinBoxes()[from]->setFocus();
        QTest::keyClick(w->m_volSpinBoxes()[from], Qt::Key(key));
        QTRY_VERIFY(w->m_volSpinBoxes()[to]->hasFocus());
    }

    void linkedPartnerIsMarked()
    {
        // Selecting channel 5 marks its partner 4 as Link, while 5 itself is marked as the focus.
        w->m_linkPairs() = {{4, 5}};
        w->m_channelButtons()[5]->setChecked(true);
        QCOMPARE(w->m_channelButtons()[4]->property("type").toString(), QString("Link"));
        QCOMPARE(w->m_channelButtons()[5]->property("type").toString(), QString("focus"));
    }

    void maxButtonFollowsTheWindowState()
    {
        w->showMaximized();
        QTRY_COMPARE(w->ui.MaxButton->property("type").toString(), QString("max"));
        w->showNormal();
        QTRY_COMPARE(w->ui.MaxButton->property("type").toString(), QString("normal"));
    }

    void extractsTheFirstNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("channel") << "CH12_Delay_Button" << 12;
        QTest::newRow("trailing") << "delay_mm3_doubleSpinBox" << 3;
        QTest::newRow("none") << "TitleBar" << 0;
        // The run of eleven 9s does not fit in an int and is skipped, so the 7 after it is taken;
        // text without digits gives 0.
        QTest::newRow("too long for an int") << "x99999999999_y7" << 7;
    }

    void extractsTheFirstNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(extractNumber(text), number);
    }

    void sortsByNameNumber()
    {
        QObject a, b, c;
        a.setObjectName("CH10_Line_Button");
        b.setObjectName("CH2_Line_Button");
        c.setObjectName("CH1_Line_Button");
        QList<QObject*> list {&a, &b, &c};
        // Names are ordered by their number, so CH2 comes before CH10, unlike a plain string
        // comparison.
        std::sort(list.begin(), list.end(), compareObjectNameNumber);
        QCOMPARE(list, (QList<QObject*>{&c, &b, &a}));
    }
};

QTEST_MAIN(TestLockAndKeys)
#include "tst_lockAndKeys.moc"
