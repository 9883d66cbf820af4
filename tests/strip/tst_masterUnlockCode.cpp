#include "masterUnlockCode.h"
#include "warningguard.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestMasterUnlockCode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void storesOnlySaltAndHash()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath("q.conf"), QSettings::IniFormat);
        MasterUnlockCode::provision(settings, "580964");
        settings.sync();

        QFile file(settings.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("580964"));
        QVERIFY(MasterUnlockCode::matches(settings, "580964"));

        // A second provisioning of the same code draws a new salt.
        const QString firstHash = settings.value(MasterUnlockCode::kHashKey).toString();
        MasterUnlockCode::provision(settings, "580964");
        QVERIFY(settings.value(MasterUnlockCode::kHashKey).toString() != firstHash);
        QVERIFY(MasterUnlockCode::matches(settings, "580964"));
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("salt");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong code") << "" << "" << "580965";
        QTest::newRow("same number, other digits") << "" << "" << "0580964";
        QTest::newRow("empty code") << "" << "" << "";
        QTest::newRow("no setting") << "-" << "-" << "580964";
        QTest::newRow("hash cut short") << "" << "00ff" << "580964";
        QTest::newRow("salt not hex") << "zz" << "" << "580964";
    }

    void rejects()
    {
        QFETCH(QString, salt);
        QFETCH(QString, hash);
        QFETCH(QString, code);
        QTemporaryDir dir;
        QSettings settings(dir.filePath("q.conf"), QSettings::IniFormat);
        MasterUnlockCode::provision(settings, "580964");
        if (salt == "-")
            settings.remove("Lock");
        else if (!salt.isEmpty())
            settings.setValue(MasterUnlockCode::kSaltKey, salt);
        if (!hash.isEmpty() && hash != "-")
            settings.setValue(MasterUnlockCode::kHashKey, hash);
        QVERIFY(!MasterUnlockCode::matches(settings, code));
    }

    // The window reads the system-wide settings, which the installer's tool writes.
    void toolProvisionsSystemSettings()
    {
        QTemporaryDir dir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path());
        const QString file = dir.filePath("Verrin/Quelmo.conf");

        QProcess tool;
        tool.start(QStringLiteral(QUELMO_MASTER_CODE_TOOL), {"--file", file});
        QVERIFY(tool.waitForStarted());
        tool.write("123456\n");
        tool.closeWriteChannel();
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(MasterUnlockCode::matches("123456"));
        QVERIFY(!MasterUnlockCode::matches("654321"));

        QProcess bad;
        bad.start(QStringLiteral(QUELMO_MASTER_CODE_TOOL), {"--file", file});
        QVERIFY(bad.waitForStarted());
        bad.write("12345\n");
        bad.closeWriteChannel();
        QVERIFY(bad.waitForFinished(30000));
        QVERIFY(bad.exitCode() != 0);
        QVERIFY(MasterUnlockCode::matches("123456"));
    }
};

QTEST_GUILESS_MAIN(TestMasterUnlockCode)
#include "tst_masterUnlockCode.moc"
