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

    // A device too slow to take them within the response time-out: the
    // switch waits no longer, and the new window says how many may be lost.
    void editsNotDeliveredInTimeAreTold()
    {
        QPointer<m_widget> old = m_manager->mainWindow();
        old->m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(1000));
        simhid::FrameMatch writes;
        writes.frameType = WriteFrame;
        simhid::delayNextAnswers(700, 3, writes);
        for (int channel : {1, 3, 7})
            QVERIFY(old->m_editor->setChannelLevel(channel, 400 + channel));

        QElapsedTimer clock;
        clock.start();
        emit old->sig_switchLanguage(1);
        QTRY_COMPARE(m_boxes.size(), 1);
        QVERIFY(clock.elapsed() < 6000); // the bound and the splash, with room for a loaded machine
        const QRegularExpression told(QStringLiteral("^切换语言时，最近的 ([123]) 项更改可能未到达设备。$"));
        const QRegularExpressionMatch match = told.match(m_boxes.first());
        QVERIFY2(match.hasMatch(), qPrintable(m_boxes.first()));
        int reached = 0;
        for (int channel : {1, 3, 7})
            reached += gainOnDevice(channel) == 400 + channel ? 1 : 0;
        QVERIFY(match.captured(1).toInt() >= 3 - reached);
    }

private:
    QuelmoTest::PrivateSettings m_settings;
    std::unique_ptr<MainWindowManager> m_manager;
    QStringList m_boxes;
};

QTEST_MAIN(TestLanguageSwitch)
#include "tst_languageSwitch.moc"
