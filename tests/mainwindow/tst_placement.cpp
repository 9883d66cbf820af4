#include "deviceNotifier.h"
#include "m_widget.h"
#include "mainwindowmanager.h"
#include "modalbox.h"
#include "quelmomain.h"
#include "simhid.h"
#include "warningguard.h"

#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Where the main window opens: inside the available area of its screen at
// its real size, or maximised where it does not fit. CTest runs this on the
// offscreen screen (800x600) and, where Xvfb is installed, on screens of
// 1366x768 and 1280x720, whose pixel density scales the window by about
// 1.04 as on many such screens.
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        // The tool's style sheet and fonts, which set the form's real size.
        applyLookAndLocale(*qApp);
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
        simhid::reset();
    }

    void placedGeometry_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QSize form(1251, 719);
        QTest::newRow("1600x1000") << QRect(0, 0, 1600, 1000) << QRect(QPoint(174, 110), form);
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << QRect(QPoint(57, 0), form);
        QTest::newRow("1366x768, 32 px panel at the top") << QRect(0, 32, 1366, 736) << QRect(QPoint(57, 32), form);
        QTest::newRow("1366x768, panel at the bottom") << QRect(0, 0, 1366, 736) << QRect(QPoint(57, 0), form);
        QTest::newRow("1280x720") << QRect(0, 0, 1280, 720) << QRect(QPoint(14, 0), form);
        QTest::newRow("1280x720, with a panel") << QRect(0, 32, 1280, 688) << QRect();
        QTest::newRow("second screen") << QRect(1600, 0, 1366, 768) << QRect(QPoint(1657, 0), form);
        QTest::newRow("too narrow") << QRect(0, 0, 1024, 768) << QRect();
    }

    void placedGeometry()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(MainWindowManager::placedGeometry(QSize(1251, 719), available), placed);
    }

    void opensInsideItsScreen()
    {
        MainWindowManager manager;
        manager.showMainWindow();
        m_widget *window = manager.mainWindow();
        const QRect available = window->screen()->availableGeometry();
        qInfo() << "screen" << window->screen()->geometry() << "available" << available << "window"
                << window->frameGeometry();
        if (MainWindowManager::placedGeometry(window->minimumSize(), available).isNull()) {
            QTRY_VERIFY(window->isMaximized());
            return;
        }
        QVERIFY(!window->isMaximized());
        // Whatever the layout does once shown, the window stays inside.
        QTest::qWait(200);
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
    }

    // The box about a device that may not be opened comes up once the
    // window stands where it stays.
    void deniedDeviceIsToldOnceTheWindowIsPlaced()
    {
        simhid::plug();
        simhid::setAccessDenied(true);
        QRect placeAtBox;
        bool maximisedAtBox = false;
        MainWindowManager manager;
        ModalBox::setHook([&](QMessageBox &) {
            placeAtBox = manager.mainWindow()->frameGeometry();
            maximisedAtBox = manager.mainWindow()->isMaximized();
        });
        manager.showMainWindow();
        QTRY_VERIFY(placeAtBox.isValid());
        ModalBox::clearHook();
        simhid::setAccessDenied(false);
        simhid::unplug();
        QTest::qWait(200);
        m_widget *window = manager.mainWindow();
        QCOMPARE(maximisedAtBox, window->isMaximized());
        // A maximised window's size follows its state when the platform gets to it.
        if (!maximisedAtBox)
            QCOMPARE(placeAtBox, window->frameGeometry());
    }

    // A language switch builds a new window; it stands as the old one stood.
    void languageSwitchKeepsTheWindowsState_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("maximised") << true;
        QTest::newRow("normal, moved") << false;
    }

    void languageSwitchKeepsTheWindowsState()
    {
        QFETCH(bool, maximised);
        MainWindowManager manager;
        manager.showMainWindow();
        m_widget *old = manager.mainWindow();
        const QRect available = old->screen()->availableGeometry();
        const bool fits = !MainWindowManager::placedGeometry(old->frameGeometry().size(), available).isNull();
        if (!maximised && !fits)
            QSKIP("the window opens maximised on this screen");
        QRect normal;
        if (maximised) {
            if (fits)
                old->showMaximized();
            QTRY_VERIFY(old->isMaximized());
        } else {
            old->move(available.topLeft() + QPoint(available.width() - old->frameGeometry().width(), 0) / 3);
            QTRY_COMPARE(old->pos(), available.topLeft() + QPoint(available.width() - old->frameGeometry().width(), 0) / 3);
            normal = old->geometry();
        }
        emit old->sig_switchLanguage(3);
        m_widget *window = manager.mainWindow();
        QVERIFY(window != old);
        QTest::qWait(200);
        QCOMPARE(window->isMaximized(), maximised);
        if (!maximised)
            QCOMPARE(window->geometry(), normal);
    }

private:
    QTemporaryDir m_settingsDir;
};

int main(int argc, char *argv[])
{
    // Scaled by the screen's pixel density, as the tool starts.
    prepareApplication();
    QApplication app(argc, argv);
    TestPlacement test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_placement.moc"
