// The shared task progress dialog: following the answers of a task and hiding.
#include "customprogressdialog.h"
#include "deviceEditor.h"
#include "messageModel.h"
#include "m_widget.h"
#include "warningguard.h"

#include <QPushButton>
#include <QTest>
#include <QTranslator>

class TestProgressDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void construction()
    {
        CustomProgressDialog d("正在处理", 0, 100);
        QCOMPARE(d.objectName(), QString("CustomProgressDialog"));
        QVERIFY(d.isHidden());
        QCOMPARE(d.m_taskTotal, 0);
        QVERIFY(!d.findChild<QPushButton *>()); // no cancel button
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(d.windowFlags() & Qt::Tool, Qt::Tool);
        QVERIFY(!(d.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(d.windowModality(), Qt::WindowModal);
        QVERIFY(d.minimumWidth() >= 400);
        // the base class never shows it on its own after its minimum duration
        QTest::qWait(d.minimumDuration() + 300);
        QVERIFY(d.isHidden());
    }

    // Each report carries the answers the task has had so far.
    void counting_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("answered");
        QTest::addColumn<QList<int>>("percents");
        QTest::addColumn<bool>("openAtEnd");

        // Each percent is answered*100/total with integer division, for example 2 of 7 gives 28.
        // The dialog hides once a report reaches the total, and an answer past the total, such as
        // 3 of 2, also ends it at 100.
        QTest::newRow("three frames") << 3 << QList<int>{1, 2, 3} << QList<int>{33, 66, 100} << false;
        QTest::newRow("second of seven") << 7 << QList<int>{1, 2} << QList<int>{14, 28} << true;
        QTest::newRow("two answered at once") << 5 << QList<int>{3, 5} << QList<int>{60, 100} << false;
        QTest::newRow("more than counted") << 2 << QList<int>{1, 3} << QList<int>{50, 100} << false;
    }

    void counting()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, answered);
        QFETCH(QList<int>, percents);
        QFETCH(bool, openAtEnd);

        CustomProgressDialog d("正在处理", 0, 100);
        d.m_taskTotal = total;
        emit d.sig_Start();
        // Start shows the dialog at zero when a total is set.
        QVERIFY(d.isVisible());
        QCOMPARE(d.value(), 0);
        int lastShown = 0;
        for (int i = 0; i < answered.size(); ++i) {
            d.slot_taskProgress(answered[i]);
            // Once a report has hidden the dialog, that report must be the one reaching 100.
            if (d.isVisible()) {
                QCOMPARE(d.value(), percents[i]);
                lastShown = percents[i];
            } else {
                QCOMPARE(percents[i], 100);
            }
        }
        QCOMPARE(d.isVisible(), openAtEnd);
        if (openAtEnd) {
            QCOMPARE(d.value(), lastShown);
            emit d.sig_Stop();
            QVERIFY(d.isHidden());
        }
        // The total goes back to 0 whether the task reached its end or was stopped.
        QCOMPARE(d.m_taskTotal, 0);

        // idle: reports change nothing
        const int before = d.value();
        d.slot_taskProgress(1);
        QCOMPARE(d.value(), before);
        QVERIFY(d.isHidden());
    }

    // The editor's batches drive it: shown with the frames counted, advanced
    // by their answers, hidden when the batch ends, done or failed.
    void followsTheEditorsBatches()
    {
        MessageModel model(QStringLiteral("NVX-462-24BD-K7"));
        DeviceEditor editor(&model);
        CustomProgressDialog d("正在处理", 0, 100);
        // follow connects the editor's batch signals: a start shows the dialog, progress advances
        // it and an end hides it.
        d.follow(&editor);
        emit editor.sig_BatchStarted(4);
        QVERIFY(d.isVisible());
        QCOMPARE(d.value(), 0);
        // 1 of 4 answers gives 25.
        emit editor.sig_BatchProgress(1, 4);
        QCOMPARE(d.value(), 25);
        // An ended batch hides the dialog and clears the total, even if it failed, and later
        // progress is ignored.
        emit editor.sig_BatchEnded(false, QStringLiteral("stopped"));
        QVERIFY(d.isHidden());
        QCOMPARE(d.m_taskTotal, 0);
        emit editor.sig_BatchProgress(2, 4);
        QVERIFY(d.isHidden());

        emit editor.sig_BatchStarted(2);
        // Reaching 2 of 2 hides the dialog without an end signal.
        emit editor.sig_BatchProgress(2, 2);
        QVERIFY(d.isHidden());
    }

    void nothingQueuedShowsNothing()
    {
        // requests made while the device is closed are dropped: total 0
        CustomProgressDialog d("正在处理", 0, 100);
        // A total of 0 keeps the start from showing the dialog, and any report after it from doing
        // so.
        d.m_taskTotal = 0;
        emit d.sig_Start();
        QVERIFY(d.isHidden());
        d.slot_taskProgress(1);
        QVERIFY(d.isHidden());
    }

    void restartCountsFromNewTotal()
    {
        CustomProgressDialog d("正在处理", 0, 100);
        d.m_taskTotal = 10;
        emit d.sig_Start();
        d.slot_taskProgress(1);
        d.slot_taskProgress(2);
        // 2 of 10 gives 20. Starting again with a total of 4 resets the value to 0, and 1 of 4
        // then gives 25.
        QCOMPARE(d.value(), 20);
        d.m_taskTotal = 4;
        emit d.sig_Start();
        QCOMPARE(d.value(), 0);
        d.slot_taskProgress(1);
        QCOMPARE(d.value(), 25);
    }

    void stopHidesAndGoesIdle()
    {
        CustomProgressDialog d("正在处理", 0, 100);
        d.m_taskTotal = 3;
        emit d.sig_Start();
        d.slot_taskProgress(1);
        // A stop hides the dialog mid-task and leaves it idle.
        d.slot_Stop();
        QVERIFY(d.isHidden());
        QCOMPARE(d.m_taskTotal, 0);
        d.slot_taskProgress(1);
        QVERIFY(d.isHidden());
    }

    // The window's dialog speaks the window's language.
    void windowsDialogIsTranslated_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("zh_CN") << 1 << QStringLiteral("正在处理");
        QTest::newRow("zh_TW") << 2 << QStringLiteral("正在處理");
        QTest::newRow("EN") << 3 << QStringLiteral("Processing");
    }

    void windowsDialogIsTranslated()
    {
        QFETCH(int, language);
        QFETCH(QString, label);
        const char *files[] = {":translations/zh_CN.qm", ":translations/zh_TW.qm", ":translations/EN.qm"};
        QTranslator translator;
        // The translation files are indexed by language minus one, so the rows use languages 1 to
        // 3.
        QVERIFY(translator.load(QString::fromLatin1(files[language - 1])));
        QCoreApplication::installTranslator(&translator);
        m_widget window(language);
        // The translator is removed before the check, so the label must have been translated while
        // the window was being built.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(window.m_progressDialog->labelText(), label);
    }
};

QTEST_MAIN(TestProgressDialog)
#include "test_progressdialog.moc"
