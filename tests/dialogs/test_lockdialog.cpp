// Lock code dialog and lock mask.
#include "encryption_dialog.h"
#include "masklayer.h"
#include "modalbox.h"
#include "warningguard.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Holds every message logged while collect is installed.
QStringList g_log;
// The handler that was in place before collect, so messages can still be passed on to it.
QtMessageHandler g_previous = nullptr;

// Records each message and passes it on to the previous handler, if there was one, so normal
// output is kept.
void collect(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    g_log << msg;
    if (g_previous)
        g_previous(type, context, msg);
}

struct BoxRecord {
    int count = 0;
    QString title;
    QString text;
};

// Replaces ModalBox's display with a hook. The hook counts each box, keeps its title and text, and
// clicks its first button, if it has one, so the modal call returns without a user.
void answerBoxes(BoxRecord *rec)
{
    ModalBox::setHook([rec](QMessageBox &box) {
        ++rec->count;
        rec->title = box.windowTitle();
        rec->text = box.text();
        if (!box.buttons().isEmpty())
            box.buttons().first()->click();
    });
}

} // namespace

class TestLockDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    // Removing the hook keeps later tests from having their boxes answered automatically.
    void cleanup() { ModalBox::clearHook(); }

    void form()
    {
        encryption_dialog d;
        QCOMPARE(d.objectName(), QString("encryption_dialog"));
        // The dialog has a fixed size of 320 by 110, which is why its minimum and maximum sizes
        // are equal.
        QCOMPARE(d.size(), QSize(320, 110));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QCOMPARE(d.lineEdit->echoMode(), QLineEdit::Password);
        QVERIFY(d.pushButton_2->isDefault());
        QCOMPARE(d.label->text(), QString("输入密码:"));
        QCOMPARE(d.pushButton->text(), QString("取消"));
        QCOMPARE(d.pushButton_2->text(), QString("确认"));
        QVERIFY(!(d.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    void fieldTakesSixDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Only digits are kept, up to six, so "-1.5 2" comes out as "152".
        QTest::newRow("letters refused") << "1a2b3c" << "123";
        QTest::newRow("seventh digit refused") << "1234567" << "123456";
        QTest::newRow("signs refused") << "-1.5 2" << "152";
    }

    void fieldTakesSixDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        encryption_dialog d;
        d.show();
        QTest::keyClicks(d.lineEdit, typed);
        QCOMPARE(d.lineEdit->text(), kept);
    }

    void shortCodeIsRefused()
    {
        BoxRecord box;
        answerBoxes(&box);
        encryption_dialog d;
        QSignalSpy ok(&d, &encryption_dialog::sig_ClickOk);
        d.show();
        // Five digits is one short, so confirming shows a single prompt, empties the field and
        // keeps the dialog open without emitting the code.
        QTest::keyClicks(d.lineEdit, "12345");
        QTest::mousePress(d.pushButton_2, Qt::LeftButton);
        QCOMPARE(box.count, 1);
        QCOMPARE(box.title, QString("提示"));
        QCOMPARE(box.text, QString("请输入6位密码！"));
        QVERIFY(d.lineEdit->text().isEmpty());
        QVERIFY(d.isVisible());
        QVERIFY(d.pushButton_2->isEnabled());
        QCOMPARE(ok.count(), 0);
    }

    void codeIsHandedOverAndNeverLogged()
    {
        encryption_dialog d;
        QSignalSpy ok(&d, &encryption_dialog::sig_ClickOk);
        d.show();
        QTest::keyClicks(d.lineEdit, "482915");
        // The password echo mode masks what is displayed.
        QVERIFY(!d.lineEdit->displayText().contains("482915"));

        g_log.clear();
        // The handler is installed only around the confirm click, so g_log holds just what
        // confirming logged. It is restored before the checks.
        g_previous = qInstallMessageHandler(collect);
        QTest::mousePress(d.pushButton_2, Qt::LeftButton);
        qInstallMessageHandler(g_previous);

        QCOMPARE(ok.count(), 1);
        QCOMPARE(ok.first().first().toString(), QString("482915"));
        QVERIFY(d.isHidden());
        // After a confirm the button is disabled, and showing the dialog again enables it.
        QVERIFY(!d.pushButton_2->isEnabled());
        for (const QString &line : qAsConst(g_log))
            QVERIFY2(!line.contains("482915"), qPrintable(line));

        // showing it again: empty field, confirm enabled
        d.show();
        QVERIFY(d.pushButton_2->isEnabled());
        QVERIFY(d.lineEdit->text().isEmpty());
    }

    void cancelClearsAndHides()
    {
        encryption_dialog d;
        QSignalSpy ok(&d, &encryption_dialog::sig_ClickOk);
        d.show();
        QTest::keyClicks(d.lineEdit, "123456");
        QTest::mousePress(d.pushButton, Qt::LeftButton);
        QVERIFY(d.isHidden());
        QVERIFY(d.lineEdit->text().isEmpty());
        QCOMPARE(ok.count(), 0);
    }

    void confirmEndsModalRun()
    {
        encryption_dialog d;
        // A zero-delay timer fires once exec's event loop is running. The typing and the click
        // therefore happen inside the modal run, and exec can return.
        QTimer::singleShot(0, &d, [&d] {
            QTest::keyClicks(d.lineEdit, "000000");
            QTest::mousePress(d.pushButton_2, Qt::LeftButton);
        });
        d.exec();
        QVERIFY(d.isHidden());
    }

    void maskCoversItsParent()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *top = new QWidget(&window);
        top->setFixedHeight(40);
        auto *body = new QWidget(&window);
        layout->addWidget(top);
        layout->addWidget(body);
        window.resize(800, 500);
        // The mask is a hidden child of body, not a window of its own.
        MaskLayer mask(body);
        QVERIFY(mask.isHidden());
        QCOMPARE(mask.parentWidget(), body);
        QVERIFY(!mask.isWindow());
        QCOMPARE(mask.label->text(), QString("数据已加密"));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The mask is fitted to its parent before it is shown, so its first geometry already
        // equals body's rect.
        mask.refitToParent();
        mask.show();
        QCOMPARE(mask.geometry(), body->rect());

        window.resize(1000, 650);
        // QTRY_COMPARE waits, because the new layout reaches body only through later events.
        QTRY_COMPARE(mask.geometry(), body->rect());
        window.move(window.pos() + QPoint(30, 20));
        QCOMPARE(mask.geometry(), body->rect());

        mask.move(50, 60); // dragged away: it snaps back
        QCOMPARE(mask.geometry(), body->rect());
        mask.resize(100, 100);
        QCOMPARE(mask.geometry(), body->rect());
    }

    void maskKeepsKeysFromTheLockedWindow()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *body = new QWidget(&window);
        auto *edit = new QLineEdit(body);
        layout->addWidget(body);
        auto *mute = new QAction(&window);
        // A window-wide "1" shortcut shows whether keys reach the locked window.
        mute->setShortcut(QKeySequence("1"));
        window.addAction(mute);
        QSignalSpy triggered(mute, &QAction::triggered);
        MaskLayer mask(body);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        edit->setFocus();
        // With nothing locked, pressing 1 triggers the action once.
        QTest::keyClick(&window, Qt::Key_1);
        QCOMPARE(triggered.count(), 1);

        mask.show();
        // Showing the mask moves focus onto it.
        QTRY_VERIFY(mask.hasFocus());
        // Keys, including Tab, are sent to whichever widget has focus. None of them triggers the
        // shortcut, moves focus off the mask or reaches the line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QCOMPARE(triggered.count(), 1);
        QVERIFY(mask.hasFocus());
        QVERIFY(edit->text().isEmpty());

        mask.hide();
        edit->setFocus();
        QTest::keyClick(&window, Qt::Key_1);
        // Once the mask is hidden, the shortcut works again.
        QCOMPARE(triggered.count(), 2);
    }
};

QTEST_MAIN(TestLockDialog)
#include "test_lockdialog.moc"
