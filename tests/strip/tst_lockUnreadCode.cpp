// The settings lock while the device's code (block 151) could not be read:
// a code the device would never get must not lock the window.

#include "stripFixture.h"
#include "warningguard.h"

#include "encryption_dialog.h"
#include "masterUnlockCode.h"
#include "modalbox.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace StripTest;

class TestLockUnreadCode : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    QStringList hints;
    QTemporaryDir systemSettings;

    void enter(const QString& code) { emit w->m_encryptionDialog->sig_ClickOk(code); }

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        MasterUnlockCode::overrideFilePath(systemSettings.filePath("Quelmo.conf"));
    }

    void init()
    {
        hints.clear();
        ModalBox::setHook([this](QMessageBox& box) { hints.append(box.text()); });
        w = connectedWindow();
    }

    void cleanup()
    {
        w.reset();
        ModalBox::clearHook();
        QSettings(MasterUnlockCode::filePath(), QSettings::IniFormat).clear();
    }

    // Opened with the master code, the window refuses a new lock until the
    // code has been read; then the same request locks and is stored.
    void noLockWhileTheCodeIsUnknown()
    {
        QSettings settings(MasterUnlockCode::filePath(), QSettings::IniFormat);
        MasterUnlockCode::provision(settings, "580964");
        settings.sync();
        simhid::Fault shortAnswer;
        shortAnswer.kind = simhid::FaultKind::Resize;
        shortAnswer.frame.frameType = ReadFrame;
        shortAnswer.frame.channelId = SysData5;
        shortAnswer.size = 2;
        shortAnswer.times = 4;
        simhid::addFault(shortAnswer);
        w->m_model->ReadSystemBlock(SysData5);
        QTRY_VERIFY(w->m_locked);
        QVERIFY(settle());
        enter("580964");
        QVERIFY(!w->m_locked);

        const int from = logSize();
        enter("777777");
        QCOMPARE(hints, QStringList{"未能从设备读取密码设置，无法加密！"});
        QVERIFY(!w->m_locked);
        QVERIFY(settle());
        QVERIFY(writesSince(from).isEmpty());

        w->m_model->ReadSystemBlock(SysData5);
        QVERIFY(settle());
        enter("777777");
        QVERIFY(w->m_locked);
        QVERIFY(settle());
        QCOMPARE(simhid::systemRecord().Pawss, 777777u);
        enter("777777");
        QVERIFY(!w->m_locked);
    }
};

QTEST_MAIN(TestLockUnreadCode)
#include "tst_lockUnreadCode.moc"
