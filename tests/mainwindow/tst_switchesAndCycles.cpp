// Language switches and connect/disconnect cycles of the window manager's
// window, as a user makes them: each ends with one connected window and
// nothing of the old ones left on screen. In the AddressSanitizer build the
// leak check at exit sees what a switch or a cycle failed to free.

#include "customprogressdialog.h"
#include "deviceNotifier.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "mainwindowmanager.h"
#include "messageModel.h"
#include "simhid.h"
#include "privateSettings.h"
#include "warningguard.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Connected and the read-all's progress dialog closed.
bool connected(m_widget *window)
{
    return window->ui.LinkButton->isChecked() && !window->m_progressDialog->isVisible();
}

QStringList windowNames()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        names << QString::fromLatin1(w->metaObject()->className());
    names.sort();
    return names;
}

// Every widget alive, by class, to tell which ones a switch leaves behind.
QMap<QString, int> widgetCounts()
{
    QMap<QString, int> counts;
    for (QWidget *w : QApplication::allWidgets())
        ++counts[QString::fromLatin1(w->metaObject()->className())];
    return counts;
}

}

class TestSwitchesAndCycles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settings.isValid());
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
        simhid::reset();
        simhid::setFrameLogLimit(0);
    }

    void switchesAndCyclesLeaveOneConnectedWindow()
    {
        MainWindowManager manager;
        manager.showMainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(connected(manager.mainWindow()), 20000);
        const QStringList windows = windowNames();
        const QMap<QString, int> widgets = widgetCounts();

        for (int language : {2, 3, 1}) {
            QPointer<m_widget> old = manager.mainWindow();
            emit old->sig_switchLanguage(language);
            QTRY_VERIFY(old.isNull());
            QTRY_VERIFY_WITH_TIMEOUT(connected(manager.mainWindow()), 20000);
            QCOMPARE(manager.mainWindow()->m_language, language);
            QCOMPARE(windowNames(), windows);
            QCOMPARE(widgetCounts(), widgets);
        }

        m_widget *window = manager.mainWindow();
        for (int cycle = 0; cycle < 5; ++cycle) {
            QTest::mouseClick(window->ui.LinkButton, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!window->m_model->m_running, 10000);
            QVERIFY(!window->ui.LinkButton->isChecked());
            QTest::mouseClick(window->ui.LinkButton, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(connected(window), 20000);
        }
        QCOMPARE(windowNames(), windows);
        QCOMPARE(simhid::openHandleCount(), 1);
    }

private:
    QuelmoTest::PrivateSettings m_settings;
};

QTEST_MAIN(TestSwitchesAndCycles)
#include "tst_switchesAndCycles.moc"
