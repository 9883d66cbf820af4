/*
 * Tests the layers that replace Windows services on Linux. The single-instance lock is a file in
 * the folder named by XDG_RUNTIME_DIR: it must refuse a second holder, take over files that no
 * live process owns, and report a missing folder, a folder or a pipe in its place as an error and
 * not as another instance. The remaining tests cover the rule that sets QT_XCB_GL_INTEGRATION only
 * when it is unset, matching device interface names against vendor 0x0483 and product 0x5750,
 * telling permission denials apart from absent nodes, and the event filter that pulls windows into
 * the primary screen's available area. The lock tests share one temporary runtime folder and one
 * lock name.
 */
#include "deviceNotifier.h"
#include "hidapiGlobal.h"
#include "m_widget.h"
#include "quelmomain.h"
#include "screenconstrainfilter.h"
#include "singleInstanceLock.h"
#include "warningguard.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The layers that stand in for the Windows services: single-instance lock,
// device interface names and their test, the screen constraint.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        // XDG_RUNTIME_DIR points at a temporary folder, so lock files land there and not in the
        // user's runtime folder; lockIsExclusiveAndReleased checks that the lock's path comes from
        // it.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void lockIsExclusiveAndReleased()
    {
        SingleInstanceLock first(QStringLiteral("QuelmoAppMutex"));
        QCOMPARE(first.fileName(), m_runtime.filePath(QStringLiteral("QuelmoAppMutex")));
        QVERIFY(first.tryLock());
        // A second object with the same name stands for a second instance: it must fail while the
        // first holds the lock and succeed once the first unlocks.
        SingleInstanceLock second(QStringLiteral("QuelmoAppMutex"));
        QVERIFY(!second.tryLock());
        first.unlock();
        QVERIFY(second.tryLock());
    }

    void lockOfCrashedRunIsTakenOver()
    {
        // A lock file whose owner process no longer exists, written the way
        // QLockFile writes it, and old enough that age alone is no reason.
        const QString path = m_runtime.filePath(QStringLiteral("QuelmoAppMutex"));
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file holds a pid, an application name and a host name, one per line; the host is
        // this machine, so only the pid that no process has makes the file stale.
        stale.write(QByteArray::number(deadPid()) + "\nquelmo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        SingleInstanceLock lock(QStringLiteral("QuelmoAppMutex"));
        QVERIFY(lock.tryLock());
    }

    // What a kill or another host leaves behind is no running instance.
    void lockFileWithoutARunningOwnerIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\xffnot a lock\n");
        // This row uses the test's own live pid but a foreign host name, so the owner cannot be
        // checked on this machine; the test expects the file to be taken over anyway.
        QTest::newRow("other host") << QByteArray::number(QCoreApplication::applicationPid()) + "\nquelmo\nsome-other-host\n";
    }

    void lockFileWithoutARunningOwnerIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QFile file(m_runtime.filePath(QStringLiteral("QuelmoAppMutex")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        SingleInstanceLock lock(QStringLiteral("QuelmoAppMutex"));
        QVERIFY(lock.tryLock());
        // Taking over a leftover file is no error: error() stays empty, unlike the file problems
        // in lockProblemIsNotAnotherInstance.
        QVERIFY(lock.error().isEmpty());
        lock.unlock();
    }

    void lockProblemIsNotAnotherInstance()
    {
        SingleInstanceLock running(QStringLiteral("QuelmoAppMutex"));
        QVERIFY(running.tryLock());
        SingleInstanceLock second(QStringLiteral("QuelmoAppMutex"));
        QVERIFY(!second.tryLock());
        // A lock held by another instance is a plain refusal with an empty error; only problems
        // with the file itself fill error().
        QVERIFY(second.error().isEmpty());
        running.unlock();

        // The second argument gives the folder for the lock file; this one does not exist, and the
        // error must name the full file path.
        SingleInstanceLock nowhere(QStringLiteral("QuelmoAppMutex"), m_runtime.filePath(QStringLiteral("missing")));
        QVERIFY(!nowhere.tryLock());
        QVERIFY(nowhere.error().contains(nowhere.fileName()));

        // A folder or a pipe where the lock file belongs is told as such.
        QTemporaryDir places;
        QVERIFY(QDir(places.path()).mkpath(QStringLiteral("QuelmoAppMutex")));
        SingleInstanceLock folder(QStringLiteral("QuelmoAppMutex"), places.path());
        QVERIFY(!folder.tryLock());
        QVERIFY2(folder.error().contains(QStringLiteral("文件夹")) && folder.error().contains(folder.fileName()),
                 qPrintable(folder.error()));
        const QString pipe = m_runtime.filePath(QStringLiteral("pipe"));
        QVERIFY(QDir().mkpath(pipe));
        // mkfifo puts a named pipe, readable and writable by the owner only (0600), at the exact
        // path the lock file would take.
        QVERIFY(::mkfifo(QFile::encodeName(QDir(pipe).filePath(QStringLiteral("QuelmoAppMutex"))).constData(), 0600) == 0);
        SingleInstanceLock fifo(QStringLiteral("QuelmoAppMutex"), pipe);
        QVERIFY(!fifo.tryLock());
        QVERIFY2(fifo.error().contains(QStringLiteral("不是普通文件")), qPrintable(fifo.error()));
    }

    void openGlIntegrationOffUnlessChosen()
    {
        qunsetenv("QT_XCB_GL_INTEGRATION");
        // With the variable unset it must become none; a value already chosen, such as xcb_egl,
        // must be left as it is.
        skipUnusedOpenGl();
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("none"));
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
        skipUnusedOpenGl();
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("xcb_egl"));
        // Unset again so later tests run without the variable.
        qunsetenv("QT_XCB_GL_INTEGRATION");
    }

    void devicePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("instance");
        // Each row gives a name, whether it matches vendor 0x0483 and product 0x5750, and the
        // instance part expected in upper case; both the notifier's own name for a hidraw node and
        // a Windows interface path count.
        QTest::newRow("notifier name")
            << DeviceNotifier::interfaceName(0x0483, 0x5750, QStringLiteral("/dev/hidraw3")) << true
            << QStringLiteral("/DEV/HIDRAW3");
        QTest::newRow("windows path") << QStringLiteral("\\\\?\\HID#VID_0483&PID_5750#7&2a1b&0&0000#{4d1e55b2}")
                                      << true << QStringLiteral("7&2A1B&0&0000");
        QTest::newRow("lower case") << QStringLiteral("hid#vid_0483&pid_5750#abc") << true << QStringLiteral("ABC");
        QTest::newRow("other device") << DeviceNotifier::interfaceName(0x046d, 0xc52b, QStringLiteral("/dev/hidraw0"))
                                      << false << QString();
        // An &MI_ suffix after the product id, or a name with no third # part, must not match, and
        // found must stay empty.
        QTest::newRow("interface suffix") << QStringLiteral("HID#VID_0483&PID_5750&MI_00#x") << false << QString();
        QTest::newRow("two parts") << QStringLiteral("HID#VID_0483&PID_5750") << false << QString();
        QTest::newRow("empty") << QString() << false << QString();
    }

    void devicePath()
    {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QFETCH(QString, instance);
        QString found;
        // On no match found must stay the empty string it starts as, so a caller cannot mistake a
        // leftover value for an instance.
        QCOMPARE(m_widget::matchDevicePath(name, &found), matches);
        QCOMPARE(found, instance);
    }

    void permissionIsToldApart()
    {
        QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("hidraw9"));
        QFile file(node);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A path that does not exist and a node the user can open are both not denials.
        QVERIFY(!HidapiGlobal::anyDeniedByPermission({dir.filePath(QStringLiteral("absent"))}));
        QVERIFY(!HidapiGlobal::anyDeniedByPermission({node}));
        // Root bypasses file modes, so the read-only node below would not be denied.
        if (::geteuid() == 0)
            QSKIP("root may open every node");
        // With read only for the owner and no write, the node must count as denied by permission.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
        QVERIFY(HidapiGlobal::anyDeniedByPermission({node}));
    }

    void windowsAreKeptOnScreen_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("expected");
        // Rows are built from the primary screen's available area a, so they hold on any screen
        // size; for example, a window 200 wide at a.right() - 50 must be moved left to start at
        // a.right() - 200.
        const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("too large") << QRect(a.left() + 50, a.top() + 50, a.width() + 300, a.height() + 200)
                                   << QRect(a.topLeft(), a.size());
        QTest::newRow("off the right edge")
            << QRect(a.right() - 50, a.top() + 10, 200, 100) << QRect(a.right() - 200, a.top() + 10, 200, 100);
        QTest::newRow("above and left") << QRect(a.left() - 40, a.top() - 30, 200, 100)
                                        << QRect(a.left(), a.top(), 200, 100);
        QTest::newRow("inside") << QRect(a.left() + 10, a.top() + 20, 200, 100)
                                << QRect(a.left() + 10, a.top() + 20, 200, 100);
    }

    void windowsAreKeptOnScreen()
    {
        QFETCH(QRect, geometry);
        QFETCH(QRect, expected);
        ScreenConstrainFilter filter;
        qApp->installEventFilter(&filter);
        QWidget window;
        // WA_DontShowOnScreen keeps the window from appearing on the display while the widget
        // still counts as shown.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(geometry.size());
        window.move(geometry.topLeft());
        window.show();
        // The geometry may be corrected after show() returns, so the check retries for up to five
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(QRect(window.pos(), window.size()), expected, 5000);
        // The filter is a local object; it is removed before it goes out of scope so the
        // application keeps no pointer to it.
        qApp->removeEventFilter(&filter);
    }

private:
    static qint64 deadPid()
    {
        // Past the largest pid Linux hands out.
        return 4194304 + 17;
    }

    // Temporary runtime folder set as XDG_RUNTIME_DIR in initTestCase; it lives as long as the
    // test object.
    QTemporaryDir m_runtime;
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
