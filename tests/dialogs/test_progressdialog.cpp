// The shared task progress dialog: counting acknowledgements and hiding.
#include "customprogressdialog.h"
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

    // Each report carries the frames still queued after the answered one.
    void counting_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("queued");
        QTest::addColumn<QList<int>>("percents");
        QTest::addColumn<bool>("openAtEnd");

        QTest::newRow("three frames") << 3 << QList<int>{2, 1, 0} << QList<int>{33, 66, 100} << false;
        QTest::newRow("second of seven") << 7 << QList<int>{6, 5} << QList<int>{14, 28} << true;
        QTest::newRow("fewer answers, queue not empty") << 5 << QList<int>{4, 3} << QList<int>{20, 40} << true;
        // queued writes of a block replace each other, so fewer answers come
        QTest::newRow("queue empties early") << 5 << QList<int>{3, 0} << QList<int>{20, 100} << false;
        QTest::newRow("extra answer") << 2 << QList<int>{5, 4, 3} << QList<int>{50, 100, 100} << false;
    }

    void counting()
    {
        QFETCH(int, total);
        QFETCH(QList<int>, queued);
        QFETCH(QList<int>, percents);
        QFETCH(bool, openAtEnd);

        CustomProgressDialog d("正在处理", 0, 100);
        d.m_taskTotal = total;
        emit d.sig_Start();
        QVERIFY(d.isVisible());
        QCOMPARE(d.value(), 0);
        int lastShown = 0;
        for (int i = 0; i < queued.size(); ++i) {
            d.slot_taskProgress(queued[i]);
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
        QCOMPARE(d.m_taskTotal, 0);

        // idle: reports change nothing
        const int before = d.value();
        d.slot_taskProgress(3);
        QCOMPARE(d.value(), before);
        QVERIFY(d.isHidden());
    }

    void staleReportBeforeFirstAnswerIsIgnored()
    {
        CustomProgressDialog d("正在处理", 0, 100);
        int queued = 4;
        d.setQueueProbe([&queued] { return queued; });
        d.m_taskTotal = 4;
        emit d.sig_Start();
        d.slot_taskProgress(0); // answered before the task's frames were queued
        QVERIFY(d.isVisible());
        QCOMPARE(d.value(), 0);
        queued = 3;
        d.slot_taskProgress(3);
        QCOMPARE(d.value(), 25);
    }

    // The queue empties with the first answer counted: the task ends, with
    // or without a probe of the live queue.
    void emptyQueueAtTheFirstAnswerEndsTheTask_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("probe");
        QTest::newRow("one frame") << 1 << false;
        QTest::newRow("one frame, probed") << 1 << true;
        // duplicate removal left one of three queued frames
        QTest::newRow("two of three dropped") << 3 << true;
    }

    void emptyQueueAtTheFirstAnswerEndsTheTask()
    {
        QFETCH(int, total);
        QFETCH(bool, probe);
        CustomProgressDialog d("正在处理", 0, 100);
        if (probe)
            d.setQueueProbe([] { return 0; });
        d.m_taskTotal = total;
        emit d.sig_Start();
        QVERIFY(d.isVisible());
        d.slot_taskProgress(0);
        QVERIFY(d.isHidden());
        QCOMPARE(d.m_taskTotal, 0);
    }

    void nothingQueuedShowsNothing()
    {
        // requests made while the device is closed are dropped: total 0
        CustomProgressDialog d("正在处理", 0, 100);
        d.m_taskTotal = 0;
        emit d.sig_Start();
        QVERIFY(d.isHidden());
        d.slot_taskProgress(0);
        QVERIFY(d.isHidden());
    }

    void restartCountsFromNewTotal()
    {
        CustomProgressDialog d("正在处理", 0, 100);
        d.m_taskTotal = 10;
        emit d.sig_Start();
        d.slot_taskProgress(9);
        d.slot_taskProgress(8);
        QCOMPARE(d.value(), 20);
        d.m_taskTotal = 4;
        emit d.sig_Start();
        QCOMPARE(d.value(), 0);
        d.slot_taskProgress(3);
        QCOMPARE(d.value(), 25);
    }

    void stopHidesAndGoesIdle()
    {
        CustomProgressDialog d("正在处理", 0, 100);
        d.m_taskTotal = 3;
        emit d.sig_Start();
        d.slot_taskProgress(2);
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
        QVERIFY(translator.load(QString::fromLatin1(files[language - 1])));
        QCoreApplication::installTranslator(&translator);
        m_widget window(language);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(window.m_progressDialog->labelText(), label);
    }
};

QTEST_MAIN(TestProgressDialog)
#include "test_progressdialog.moc"
