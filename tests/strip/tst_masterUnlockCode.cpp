/*
 * Tests the salted store of the master unlock code and the command-line tool that writes it. Most
 * cases work on an INI file in a temporary folder. `provision` writes a code and `matches` checks
 * one against that file. `runTool` runs the tool as a separate process, feeds it the code on
 * standard input and collects its exit code and output. The cases cover which stored values are
 * refused, which file the one-argument `matches` reads, and the tool's exit codes 0, 1 and 2.
 */
#include "masterUnlockCode.h"
#include "warningguard.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// `exitCode` stays -1 when the tool does not start, runs past the wait or crashes, so any
// comparison with 0, 1 or 2 fails then.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The default program is the tool path given by the build; the test that runs as root passes
// `setpriv` instead.
ToolRun runTool(const QStringList& args, const QByteArray& input = {},
                const QString& program = QStringLiteral(QUELMO_MASTER_CODE_TOOL))
{
    QProcess tool;
    tool.start(program, args);
    ToolRun run;
    if (!tool.waitForStarted())
        return run;
    tool.write(input);
    // Closing standard input lets a tool that reads the code until end of input go on instead of
    // waiting forever.
    tool.closeWriteChannel();
    // An abnormal exit returns the run with no output and the exit code still -1.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromLocal8Bit(tool.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}

}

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
        // `sync` flushes the values to disk, so the raw read below sees what was actually written.
        settings.sync();

        QFile file(settings.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes are searched, so a plain copy of the code anywhere in the file fails the
        // test.
        QVERIFY(!file.readAll().contains("580964"));
        QVERIFY(MasterUnlockCode::matches(settings, "580964"));

        // A second provisioning of the same code draws a new salt.
        const QString firstHash = settings.value(MasterUnlockCode::kHashKey).toString();
        MasterUnlockCode::provision(settings, "580964");
        QVERIFY(settings.value(MasterUnlockCode::kHashKey).toString() != firstHash);
        QVERIFY(MasterUnlockCode::matches(settings, "580964"));
    }

    // An empty salt or hash leaves the provisioned value in place, and "-" in both removes the
    // stored code. For example, "hash cut short" keeps the real salt but replaces the hash with
    // the two bytes "00ff".
    void rejects_data()
    {
        QTest::addColumn<QString>("salt");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong code") << "" << "" << "580965";
        // A leading zero must not make the same number match.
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
        // Removing the "Lock" group is the row's case of no stored code at all.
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
        // The variable is set only after the file is written, so the one-argument `matches` below
        // has every chance to pick the folder from the environment.
        qputenv("XDG_CONFIG_DIRS", dir.path().toUtf8());
        const QString fixed = MasterUnlockCode::filePath();
        QVERIFY(fixed != ownFile);
        QVERIFY(!MasterUnlockCode::matches("123456"));
        // The variable is cleared so later cases see the normal environment.
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // The window reads the file that the installer's tool writes.
    void toolProvisionsTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Verrin"));
        const QString file = dir.filePath("Verrin/Quelmo.conf");
        // Pointing the one-argument `matches` at the temporary file lets it check what the tool
        // wrote there.
        MasterUnlockCode::overrideFilePath(file);

        QCOMPARE(runTool({"--file", file}, "123456\n").exitCode, 0);
        QVERIFY(MasterUnlockCode::matches("123456"));
        QVERIFY(!MasterUnlockCode::matches("654321"));

        // A five-digit code exits with 2, and the previously stored code still matches afterwards.
        QCOMPARE(runTool({"--file", file}, "12345\n").exitCode, 2);
        QVERIFY(MasterUnlockCode::matches("123456"));

        // The clear is given no input.
        QCOMPARE(runTool({"--clear", "--file", file}).exitCode, 0);
        QVERIFY(!MasterUnlockCode::matches("123456"));
    }

    // The exit codes of the manual page: 0 done, 1 the file cannot be
    // written, 2 a wrong command line or code.
    void toolCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("--version") << QStringList{"--version"} << 0
                                   << QStringLiteral("quelmo-master-code " QUELMO_VERSION "\n");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << QStringLiteral("--clear");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QStringLiteral("Unknown option 'bogus'");
        QTest::newRow("argument") << QStringList{"123456"} << 2 << QStringLiteral("Unexpected argument");
        QTest::newRow("--file without path") << QStringList{"--file"} << 2 << QStringLiteral("Missing value");
        QTest::newRow("missing folder") << QStringList{"--file", "@/no/such/Quelmo.conf"} << 1
                                        << QStringLiteral("No folder");
        QTest::newRow("clear, missing folder") << QStringList{"--clear", "--file", "@/no/Quelmo.conf"} << 1
                                               << QStringLiteral("No folder");
    }

    void toolCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir dir;
        // "@" becomes the temporary folder, so the missing-folder paths lie inside an empty
        // folder.
        args.replaceInStrings(QStringLiteral("@"), dir.path());
        const ToolRun run = runTool(args, "123456\n");
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2((run.out + run.err).contains(says), qPrintable(run.out + run.err));
        // The folder must still be empty, so no failed run may leave a file or folder behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A user who may not write the file is told so and the tool fails, also
    // for a clear that finds nothing to remove. Run as root, the tool is
    // started as nobody, since root may write anywhere.
    void toolFailsWhereItCannotWrite_data()
    {
        QTest::addColumn<bool>("provisioned");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("clear a code") << true << QStringList{"--clear"};
        QTest::newRow("clear, no file") << false << QStringList{"--clear"};
        QTest::newRow("store, no file") << false << QStringList{};
    }

    void toolFailsWhereItCannotWrite()
    {
        QFETCH(bool, provisioned);
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString file = dir.filePath("Quelmo.conf");
        if (provisioned) {
            QSettings settings(file, QSettings::IniFormat);
            MasterUnlockCode::provision(settings, "123456");
        }
        // These permissions set read and search bits for everyone and no write bit, so a non-root
        // user cannot create or replace files in the folder.
        const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        QString program = QStringLiteral(QUELMO_MASTER_CODE_TOOL);
        args << "--file" << file;
        if (geteuid() == 0) {
            // A copy where nobody may run it; the folder stays root's own.
            QVERIFY(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner));
            const QString copy = dir.filePath("quelmo-master-code");
            QVERIFY(QFile::copy(program, copy));
            args.prepend(copy);
            // `setpriv` switches to user and group 65534 and drops supplementary groups before
            // running the copy, so the owner-only write bit no longer applies.
            args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + args;
            program = QStringLiteral("setpriv");
        } else {
            QVERIFY(QFile::setPermissions(dir.path(), readable));
        }
        const ToolRun run = runTool(args, "123456\n", program);
        // Write permission comes back before any check, so an early return from a failed
        // comparison still lets the temporary folder be removed.
        QFile::setPermissions(dir.path(), readable | QFile::WriteOwner);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Cannot write ") + file), qPrintable(run.err));
        // A refused clear leaves the existing file in place, and a refused store creates no file.
        QCOMPARE(QFile::exists(file), provisioned);
        if (provisioned) {
            QSettings settings(file, QSettings::IniFormat);
            QVERIFY(MasterUnlockCode::matches(settings, "123456"));
        }
    }
};

// The tests need an event loop but no windows, so no GUI application is created.
QTEST_GUILESS_MAIN(TestMasterUnlockCode)
#include "tst_masterUnlockCode.moc"
