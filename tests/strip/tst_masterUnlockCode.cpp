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

    // A user's own configuration folder, named in the environment, provides
    // no master code: only the fixed file counts.
    void environmentProvidesNoCode()
    {
        QTemporaryDir dir;
        const QString ownFile = dir.filePath("Verrin/Quelmo.conf");
        QSettings own(ownFile, QSettings::IniFormat);
        MasterUnlockCode::provision(own, "123456");
        own.sync();
        qputenv("XDG_CONFIG_DIRS", dir.path().toUtf8());
        const QString fixed = MasterUnlockCode::filePath();
        QVERIFY(fixed != ownFile);
        QVERIFY(!MasterUnlockCode::matches("123456"));
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // The window reads the file that the installer's tool writes.
    void toolProvisionsTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("Verrin/Quelmo.conf");
        MasterUnlockCode::overrideFilePath(file);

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
