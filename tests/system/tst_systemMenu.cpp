// The settings menu's dialogs in the main window, and the factory reset
// followed by the read-all, against the simulated device.
#include "stripFixture.h"

#include "firmware_update_dialog.h"
#include "linkFixture.h"
#include "modalbox.h"
#include "titleBar.h"
#include "warningguard.h"

#include <QAction>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

using namespace StripTest;

namespace {

using ActionOf = QAction *TitleBar::*;

// The dialog a menu entry runs; offscreen it need not become the active window.
QDialog *runningDialog()
{
    // Only visible modal dialogs count. The first one found is returned, or nullptr if there is
    // none.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->isModal())
            return dialog;
    }
    return nullptr;
}

}

// Lets a pointer to a TitleBar action member travel in a data column.
Q_DECLARE_METATYPE(ActionOf)

class TestSystemMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    QTemporaryDir m_settingsDir;

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settingsDir.isValid());
        // Native user-scope settings are redirected to the temporary directory before any window
        // is built.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        // FactoryResetKey is preset in the redirected settings before init builds the first
        // window.
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue("FactoryResetKey", 0x5A);
    }

    // Each test gets a freshly connected window.
    void init() { w = connectedWindow(); }

    void cleanup()
    {
        // The window is destroyed first. The message box hook is then cleared, so one test's
        // answers do not carry into the next test.
        w.reset();
        ModalBox::clearHook();
    }

    void entryOpensItsDialog_data()
    {
        // Each row names a title bar action, the class of the dialog it must open, and that
        // dialog's window title.
        QTest::addColumn<ActionOf>("action");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("title");
        QTest::newRow("固件更新") << &TitleBar::m_firmwareUpdateAction << "firmware_update_dialog" << "设备固件更新";
        QTest::newRow("高级") << &TitleBar::m_advancedAction << "advanced_dialog" << "高级";
        QTest::newRow("音源音量") << &TitleBar::m_sourceVolumeAction << "audio_source_volume_dialog" << "音源音量";
        QTest::newRow("开机延时") << &TitleBar::m_powerOnDelayAction << "rem_delay_dialog" << "开机延时";
        QTest::newRow("关于") << &TitleBar::m_aboutAction << "about_dialog" << "关于";
    }

    void entryOpensItsDialog()
    {
        QFETCH(ActionOf, action);
        QFETCH(QString, dialogClass);
        QFETCH(QString, title);
        const int from = logSize();
        QPointer<QWidget> shown;
        QString shownClass;
        QString shownTitle;
        bool ownedByWindow = false;
        // The dialog runs modally inside trigger(), so the check is queued to run from its event
        // loop. It records the dialog's class, title and parent, then closes it so trigger can
        // return.
        QTimer::singleShot(0, w.get(), [&] {
            shown = runningDialog();
            if (!shown)
                return;
            shownClass = QString::fromLatin1(shown->metaObject()->className());
            shownTitle = shown->windowTitle();
            ownedByWindow = shown->parentWidget() == w.get();
            shown->close();
        });
        (w->m_titleBar->*action)->trigger();
        // These values are read only after trigger returns, that is, after the dialog has closed.
        QCOMPARE(shownClass, dialogClass);
        QCOMPARE(shownTitle, title);
        QVERIFY(ownedByWindow);
        QTRY_VERIFY(shown.isNull());
        QVERIFY(settle());
        // Opening and closing a dialog from the menu must send no write.
        QCOMPARE(writesSince(from).size(), 0);
    }

    // The reset button's dialog hands its choice to the window, which sets
    // every channel's type on the device; cancelling changes nothing.
    void resetButtonSetsTheChannelTypes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("types"); // block 145's types of outputs 1..10 afterwards
        // Every output starts as type 5 on the device, so the cancel row expects the list
        // unchanged.
        const QList<int> before{5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
        // The default button sets a fixed type per output, and the clear button sets every type to
        // 0.
        QTest::newRow("默认") << "pushButton" << QList<int>{1, 7, 2, 8, 3, 9, 15, 18, 22, 23};
        QTest::newRow("清空") << "pushButton_2" << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("取消") << "pushButton_3" << before;
    }

    void resetButtonSetsTheChannelTypes()
    {
        QFETCH(QString, button);
        QFETCH(QList<int>, types);
        System system = simhid::systemRecord();
        for (int out = 1; out <= 10; ++out)
            system.spkType(out) = 5;
        simhid::setSystemRecord(system);
        // The model reads SysData2 so that it holds the type-5 values before the reset.
        w->m_model->ReadSystemBlock(SysData2);
        QVERIFY(settle());

        QString title;
        QTimer::singleShot(0, w.get(), [&] {
            QDialog *dialog = runningDialog();
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // The queued lambda answers the reset dialog from inside its event loop and records
            // its title for the check below.
            QTest::mousePress(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        });
        // Pressing and releasing the reset button opens the reset dialog modally.
        QTest::mousePress(w->ui.ResetButton, Qt::LeftButton);
        QTest::mouseRelease(w->ui.ResetButton, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("通道类型重置"));
        QVERIFY(settle());
        QList<int> held;
        for (int out = 1; out <= 10; ++out)
            held << simhid::systemRecord().spkType(out);
        QCOMPARE(held, types);
    }

    // After the device has taken the reset, the window reads it again and
    // shows its factory settings; nothing of the old ones is written back.
    void factoryResetIsFollowedByAReadAll()
    {
        // Every message box is answered with its first button.
        ModalBox::setHook([](QMessageBox &box) { box.buttons().first()->click(); }); // "是"
        QTimer::singleShot(0, w.get(), [] {
            auto *dialog = qobject_cast<firmware_update_dialog *>(runningDialog());
            QVERIFY(dialog);
            // The factory-setting button is pressed, and the dialog is then closed so trigger can
            // return.
            QTest::mousePress(dialog->factorySettingButton, Qt::LeftButton);
            dialog->close();
        });
        w->m_titleBar->m_firmwareUpdateAction->trigger();
        QVERIFY(settle());
        // The simulated device has taken exactly one factory reset.
        QCOMPARE(simhid::factoryResetCount(), 1);

        const System factory = Records::factorySystem();
        // The main volume slider shows the factory volume, capped at the slider's maximum.
        QCOMPARE(w->ui.Main_Vol_Slider->value(), qMin(int(factory.mainVol), w->ui.Main_Vol_Slider->maximum()));
        QCOMPARE(source(w)->currentOriginalIndex(), int(factory.inputSource));
        for (int c = 0; c < 10; ++c) {
            const output expected = Records::factoryOutput(c);
            // Each of the ten outputs shows its factory gain in the model and on its slider, and a
            // mute byte of 0 shows as a checked button.
            QCOMPARE(w->m_model->m_outputMap.value(uint8_t(c))->gain, expected.gain);
            QCOMPARE(w->m_volSliders()[c]->value(), int(expected.gain));
            QCOMPARE(w->m_muteButtons()[c]->isChecked(), expected.mute == 0);
        }
        // The first 56 bytes of the model's System record match the factory record.
        QCOMPARE(LinkFixture::bytes(w->m_model->m_system, 56), LinkFixture::bytes(&factory, 56));

        // The next edit builds its block from the reset record: the device
        // keeps its factory mute, polarity and delay.
        w->m_volSliders()[2]->setValue(450);
        QVERIFY(settle());
        output expected = Records::factoryOutput(2);
        expected.gain = 450;
        const output held = simhid::outputRecord(2);
        // The whole output record on the device equals factory output 2, with only the gain
        // changed.
        QCOMPARE(LinkFixture::bytes(&held, sizeof held), LinkFixture::bytes(&expected, sizeof expected));
        const System device = simhid::systemRecord();
        // The device's system record is still the factory one, so the gain edit wrote no system
        // block back.
        QCOMPARE(LinkFixture::bytes(&device, 56), LinkFixture::bytes(&factory, 56));
    }

    // The firmware link leaves the main link stopped, the window showing so,
    // and auto-connect restored for the next arrival.
    void firmwareUpdateLeavesTheMainLinkStopped()
    {
        QTemporaryDir files;
        // A 500-byte image file in a temporary directory serves as the firmware.
        const QString path = files.filePath(QStringLiteral("image.dsp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(500, '\x3C'));
        file.close();
        QStringList boxes;
        // The text of every message box is collected, and each box is answered with its first
        // button.
        ModalBox::setHook([&](QMessageBox &box) {
            boxes << box.text();
            box.buttons().first()->click();
        });
        QPointer<firmware_update_dialog> dialog;
        QTimer::singleShot(0, w.get(), [&] {
            dialog = qobject_cast<firmware_update_dialog *>(runningDialog());
            QVERIFY(dialog);
            dialog->lineEdit->setText(path);
            QTest::mousePress(dialog->updateButton, Qt::LeftButton);
            // Auto-connect is off while the update runs.
            QVERIFY(!w->m_autoConnect);
            // Waits up to 30 seconds for the completion box before closing the dialog.
            QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 30000);
            dialog->close();
        });
        w->m_titleBar->m_firmwareUpdateAction->trigger();
        // Exactly one box appeared, and the device now holds the written image.
        QCOMPARE(boxes, QStringList{QStringLiteral("固件更新完毕!")});
        QCOMPARE(simhid::firmwareImage(simhid::Firmware::Dsp), QByteArray(500, '\x3C'));
        QVERIFY(!w->m_model->m_running);
        QTRY_COMPARE(w->ui.LinkButton->text(), QStringLiteral("未连接"));
        // Auto-connect is on again once the dialog has gone.
        QVERIFY(w->m_autoConnect);
    }
};

QTEST_MAIN(TestSystemMenu)
#include "tst_systemMenu.moc"
