// What a language switch carries from the window it replaces to the new one:
// the lock, and the edits still queued for the device.

#include "customprogressdialog.h"
#include "deviceEditor.h"
#include "deviceLink.h"
#include "deviceNotifier.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "mainwindowmanager.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "modalbox.h"
#include "privateSettings.h"
#include "simhid.h"
#include "warningguard.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

// Connected and the read-all's progress dialog closed.
bool connected(m_widget *window)
{
    return window->ui.LinkButton->isChecked() && !window->m_progressDialog->isVisible();
}

int gainOnDevice(int channel)
{
    return simhid::outputRecord(channel).gain;
}

}

class TestLanguageSwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settings.isValid());
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
    }

    void init()
    {
        simhid::reset();
        m_boxes.clear();
        ModalBox::setHook([this](QMessageBox &box) { m_boxes << box.text(); });
        // Simplified Chinese, the source language: the texts are the ones in the code.
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue(QStringLiteral("Language"), 1);
        m_manager = std::make_unique<MainWindowManager>();
        m_manager->showMainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(connected(m_manager->mainWindow()), 20000);
    }

    void cleanup()
    {
        m_manager.reset();
        ModalBox::clearHook();
    }

    // The new window is locked from its first moment, before it has read the
    // device's code, and stays locked once it has.
    void lockedWindowIsReplacedLocked()
    {
        QPointer<m_widget> old = m_manager->mainWindow();
        old->slot_Encryption(QStringLiteral("135790"));
        QVERIFY(old->m_locked);

        emit old->sig_switchLanguage(1);
        m_widget *window = m_manager->mainWindow();
        QVERIFY(window != old);
        QVERIFY(window->m_locked);
        QVERIFY(window->ui.FileButton->isHidden());
        QVERIFY(window->ui.jointButton->isHidden());
        QVERIFY(!window->ui.ChannelWidget->isEnabled());
        QCOMPARE(simhid::systemRecord().Pawss, 135790u);

        QTRY_VERIFY_WITH_TIMEOUT(connected(window), 20000);
        QVERIFY(window->m_locked);
        window->slot_Encryption(QStringLiteral("135790"));
        QVERIFY(!window->m_locked);
        QVERIFY(m_boxes.isEmpty());
    }

    // Edits queued in the turn of the switch reach the device before the old
    // link goes, and the new window reads them back.
    void queuedEditsReachTheDevice()
    {
        QPointer<m_widget> old = m_manager->mainWindow();
        QVERIFY(old->m_editor->setChannelLevel(2, 455));
        QVERIFY(old->m_editor->setChannelLevel(5, 466));

        emit old->sig_switchLanguage(1);
        QCOMPARE(gainOnDevice(2), 455);
        QCOMPARE(gainOnDevice(5), 466);
        m_widget *window = m_manager->mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(connected(window), 20000);
        QCOMPARE(int(window->m_editor->outputRecord(2)->gain), 455);
        QCOMPARE(int(window->m_editor->outputRecord(5)->gain), 466);
        QVERIFY(m_boxes.isEmpty());
    }

    // A device that stops answering while edits wait: the link gives up
    // after its time-out, and the user is told, once, that changes may not
    // have reached the device.
    void editsTheDeviceDoesNotTakeAreTold()
    {
        QPointer<m_widget> old = m_manager->mainWindow();
        old->m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(1000));
        simhid::FrameMatch writes;
        writes.frameType = WriteFrame;
        simhid::delayNextAnswers(1300, 3, writes);
        for (int channel : {1, 3, 7})
            QVERIFY(old->m_editor->setChannelLevel(channel, 400 + channel));

        QElapsedTimer clock;
        clock.start();
        emit old->sig_switchLanguage(1);
        QTRY_COMPARE(m_boxes.size(), 1);
        QVERIFY(clock.elapsed() < 6000); // the bound and the splash, with room for a loaded machine
        QVERIFY2(m_boxes.first().contains(QStringLiteral("可能未到达设备")), qPrintable(m_boxes.first()));
        QTest::qWait(500);
        QCOMPARE(m_boxes.size(), 1);
    }

    // An edit queued behind a running operation (a read-all of a slow
    // device) reaches the device before the old link goes: the switch waits
    // while the device answers.
    void editBehindAnOperationReachesTheDevice()
    {
        QPointer<m_widget> old = m_manager->mainWindow();
        simhid::FrameMatch outputReads;
        outputReads.frameType = ReadFrame;
        outputReads.dataType = OutputData;
        simhid::delayNextAnswers(500, 10, outputReads);
        old->m_editor->readAll();
        QTest::qWait(150);
        QVERIFY(old->m_editor->batchRunning());
        QVERIFY(old->m_editor->setChannelLevel(3, 433));
        QVERIFY(old->m_editor->editsPending());

        emit old->sig_switchLanguage(1);
        QCOMPARE(gainOnDevice(3), 433);
        m_widget *window = m_manager->mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(connected(window), 20000);
        QCOMPARE(int(window->m_editor->outputRecord(3)->gain), 433);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(" / ")));
    }

    // A switch while a group recall has the output muted: the mute is given
    // back, and no box blames a disconnect that did not happen. With a slow
    // device the recall is let finish; with one that stops answering the
    // link gives up, and the next window gives the mute back once it has
    // read the device.
    void muteOfAnInterruptedOperationIsGivenBack_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("slow device") << false;
        QTest::newRow("device stops answering") << true;
    }

    void muteOfAnInterruptedOperationIsGivenBack()
    {
        QFETCH(bool, silent);
        QPointer<m_widget> old = m_manager->mainWindow();
        simhid::setDeviceMute(false);
        old->m_editor->readAll();
        QTRY_VERIFY_WITH_TIMEOUT(!old->m_editor->batchRunning(), 10000);
        QCOMPARE(int(old->m_editor->system().MainvolMuteFlg), 1);
        old->m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(1000));
        simhid::FrameMatch groupReads;
        groupReads.frameType = ReadFrame;
        groupReads.userId = 3;
        if (silent) {
            groupReads.channelId = 4;
            simhid::dropNextAnswers(1, groupReads);
        } else {
            simhid::delayNextAnswers(400, 10, groupReads);
        }
        old->m_editor->recallGroup(3);
        QTRY_VERIFY(simhid::systemRecord().MainvolMuteFlg == 0);
        QVERIFY(old->m_editor->batchRunning());

        emit old->sig_switchLanguage(1);
        m_widget *window = m_manager->mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(connected(window) && !window->m_editor->batchRunning()
                                     && window->m_model->m_queue.size() == 0,
                                 20000);
        QTRY_COMPARE_WITH_TIMEOUT(int(simhid::systemRecord().MainvolMuteFlg), 1, 5000);
        for (const QString &box : qAsConst(m_boxes))
            QVERIFY2(!box.contains(QStringLiteral("断开")), qPrintable(box));
        if (silent) {
            QCOMPARE(m_boxes.size(), 1);
            QVERIFY2(m_boxes.first().contains(QStringLiteral("音效调用")), qPrintable(m_boxes.first()));
        } else {
            QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(" / ")));
            // The recall went through: the device plays group 3.
            QCOMPARE(int(simhid::systemRecord().SEffect), 3);
        }
    }

    // A switch in the middle of each operation, with a slow device and with
    // one that stops answering: every row ends with the operation done on
    // the device and nothing told, or told once; never with a disconnect
    // blamed that did not happen, and never with the output left muted.
    void switchDuringAnOperation_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("silent");
        const char *const names[] = {"edits", "read-all", "import", "group save", "group recall",
                                     "channel copy", "group rename", "factory reset"};
        for (int operation = 0; operation < 8; ++operation) {
            QTest::newRow(qPrintable(QStringLiteral("%1, slow device").arg(QLatin1String(names[operation]))))
                << operation << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, device stops answering").arg(QLatin1String(names[operation]))))
                << operation << true;
        }
    }

    void switchDuringAnOperation()
    {
        QFETCH(int, operation);
        QFETCH(bool, silent);
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue("FactoryResetKey", 0x5A);
        QPointer<m_widget> old = m_manager->mainWindow();
        simhid::setDeviceMute(false);
        output changed = Records::factoryOutput(1);
        changed.gain = 345;
        changed.hFreq = 77;
        simhid::setOutputRecord(6, changed, 3);
        output first = Records::factoryOutput(0);
        first.hFreq = 91; // the channel copy has a crossover to write
        first.EQ[4].level = 321;
        simhid::setOutputRecord(0, first);
        old->m_editor->readAll();
        QTRY_VERIFY_WITH_TIMEOUT(!old->m_editor->batchRunning() && old->m_model->m_queue.size() == 0, 10000);
        old->m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(1000));
        const QVector<output> before = [] {
            QVector<output> records;
            for (int c = 0; c < 10; ++c)
                records << simhid::outputRecord(c);
            return records;
        }();
        QVector<output> imported = before;
        for (int c = 0; c < 10; ++c)
            imported[c].gain = uint16_t(200 + c);

        if (silent) {
            // A frame or two into the operation, its own.
            simhid::Fault drop;
            drop.kind = simhid::FaultKind::Drop;
            drop.skip = 1;
            drop.frame.frameType = operation == 1 || operation == 4 ? ReadFrame : WriteFrame;
            switch (operation) {
            case 1: drop.frame.dataType = OutputData; break;
            case 2: drop.frame.dataType = OutputData; break;
            case 3: drop.frame.userId = 2; break;
            case 4: drop.frame.userId = 3; break;
            case 5: drop.frame.channelId = 1; drop.skip = 0; break;
            case 6: drop.frame.channelId = SysUserGroupName; drop.skip = 0; break;
            case 7: drop.frame.channelId = SysFactoryReset; drop.skip = 0; break;
            default: break;
            }
            simhid::addFault(drop);
        } else {
            simhid::delayNextAnswers(150, 12);
        }
        DeviceEditor *editor = old->m_editor;
        switch (operation) {
        case 0:
            for (int c : {1, 3, 7})
                QVERIFY(editor->setChannelLevel(c, 400 + c));
            break;
        case 1: editor->readAll(); break;
        case 2: editor->importSingle(imported); break;
        case 3: editor->saveGroup(2, QStringLiteral("Eve")); break;
        case 4: editor->recallGroup(3); break;
        case 5: editor->copyChannels({{0, 1}}, 0); break;
        case 6: editor->renameGroup(4, QStringLiteral("Ab")); break;
        case 7: QVERIFY(editor->factoryReset()); break;
        }
        QTest::qWait(200);

        emit old->sig_switchLanguage(1);
        if (silent)
            QCOMPARE(simhid::faultsLeft(), 0); // the old window's link met it
        m_widget *window = m_manager->mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(connected(window) && !window->m_editor->batchRunning()
                                     && window->m_model->m_queue.size() == 0,
                                 30000);
        QTest::qWait(300);
        QTRY_COMPARE_WITH_TIMEOUT(int(simhid::systemRecord().MainvolMuteFlg), 1, 5000);
        for (const QString &box : qAsConst(m_boxes))
            QVERIFY2(!box.contains(QStringLiteral("断开")), qPrintable(box));
        QVERIFY2(m_boxes.size() <= 1, qPrintable(m_boxes.join(" / ")));

        bool done = true;
        switch (operation) {
        case 0:
            for (int c : {1, 3, 7})
                done = done && simhid::outputRecord(c).gain == 400 + c;
            break;
        case 1: break;
        case 2:
            for (int c = 0; c < 10; ++c)
                done = done && simhid::outputRecord(c).gain == 200 + c;
            break;
        case 3:
            done = simhid::groupName(2) == QByteArray("Eve").leftJustified(16, '\0');
            for (int c = 0; c < 10; ++c)
                done = done && simhid::outputRecord(c, 2).gain == before[c].gain;
            break;
        case 4: done = simhid::outputRecord(6).gain == 345 && simhid::systemRecord().SEffect == 3; break;
        case 5: done = simhid::outputRecord(1).hFreq == before[0].hFreq; break;
        case 6: done = simhid::groupName(4) == QByteArray("Ab").leftJustified(16, '\0'); break;
        case 7: done = simhid::factoryResetCount() >= 1; break;
        }
        // Done and nothing to tell, or told.
        QVERIFY2(done || m_boxes.size() == 1, "the operation did not reach the device and nothing was told");
        if (!silent)
            QVERIFY2(done && m_boxes.isEmpty(), qPrintable(m_boxes.join(" / ")));
    }

private:
    QuelmoTest::PrivateSettings m_settings;
    std::unique_ptr<MainWindowManager> m_manager;
    QStringList m_boxes;
};

QTEST_MAIN(TestLanguageSwitch)
#include "tst_languageSwitch.moc"
