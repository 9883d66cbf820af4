// The settings lock while the device's code (block 151) could not be read:
// a code the device would never get must not lock the window.

#include "lockFixture.h"

using namespace StripTest;

class TestLockUnreadCode : public LockFixture
{
    Q_OBJECT

private slots:
    // Opened with the master code, the window refuses a new lock until the
    // code has been read; then the same request locks and is stored.
    void noLockWhileTheCodeIsUnknown()
    {
        QSettings settings(MasterUnlockCode::filePath(), QSettings::IniFormat);
        MasterUnlockCode::provision(settings, "580964");
        settings.sync();
        shortReads(SystemData, SysData5);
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
