/*
 * Drives the project's custom widgets through Qt Test and checks both the signals they emit and
 * the state they leave behind. Each private slot builds its own widget and spies on its signals
 * with QSignalSpy, then feeds it simulated mouse or key input or direct setter calls and compares
 * the results. initTestCase installs the warning guard before any test runs, and bypassButton_data
 * supplies one row per way of answering the question box. The helper clickButtonText answers a
 * message box by its button text, and the ModalBox hook lets bypassButton inspect and answer that
 * box from inside the test.
 */
#include "ChTypeButton.h"
#include "ClickLabel.h"
#include "CustomComboBox.h"
#include "ResizableImageLabel.h"
#include "frequency_spinbox_control.h"
#include "m_PushButton.h"
#include "m_slider_control.h"
#include "modalbox.h"

#include "warningguard.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Clicks the first descendant button whose text matches exactly; if none matches, QFAIL marks the
// current test failed and returns from this helper.
void clickButtonText(QWidget *box, const QString &text)
{
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable("no button " + text));
}

}

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    // Checks that the combo tracks each item's insertion position (its original index) separately
    // from the row it is shown in.
    void comboKeepsOriginalIndex()
    {
        CustomComboBox combo;
        QSignalSpy spy(&combo, &CustomComboBox::currentIndexChanged);
        combo.addItem("A");
        combo.addItem("B");
        combo.addItem("C");
        // Only the first addItem moves the current index, from -1 to 0, so three additions give a
        // single signal.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().first().toInt(), 0);

        // After the descending sort the rows read C, B, A, while the original indices stay A=0,
        // B=1, C=2.
        combo.model()->sort(0, Qt::DescendingOrder);
        QCOMPARE(combo.itemText(0), QString("C"));
        combo.setCurrentIndex(combo.findText("B"));
        QCOMPARE(combo.currentOriginalIndex(), 1);
        QCOMPARE(spy.takeFirst().first().toInt(), 1);

        // Removing C leaves B at original index 1 instead of renumbering it.
        combo.removeItem(combo.findText("C"));
        QCOMPARE(combo.currentOriginalIndex(), 1);
        spy.clear();
        // The rows are now B, A, so A sits at row 1; the spy receiving 0 shows the signal carries
        // the original index, not the row.
        combo.setCurrentOriginalIndex(0);
        QCOMPARE(combo.currentText(), QString("A"));
        QCOMPARE(spy.takeFirst().first().toInt(), 0);

        // An original index that no item has leaves the selection on A and emits nothing.
        combo.setCurrentOriginalIndex(7);
        QCOMPARE(combo.currentText(), QString("A"));
        QCOMPARE(spy.count(), 0);

        // Clearing reports -1 and emits no signal.
        combo.clear();
        QCOMPARE(combo.currentOriginalIndex(), -1);
        QCOMPARE(spy.count(), 0);
    }

    void typeButtonOpensMenuOnceBelowItself()
    {
        QWidget window;
        auto *button = new ChTypeButton(&window);
        button->setPopupMode(QToolButton::InstantPopup);
        button->resize(80, 24);
        QMenu menu(button);
        menu.addAction("entry");
        button->setMenu(&menu);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy clicks(button, &ChTypeButton::sig_buttonClick);
        QSignalSpy shows(&menu, &QMenu::aboutToShow);
        QPoint shownAt;
        int opened = 0;
        // The timer polls every 5 ms and closes the menu from the event loop that runs while it is
        // open, recording where it appeared. It stops only once the menu has opened and closed and
        // no popup is active, so an open popup cannot stall the test; the window owns and deletes
        // it.
        auto closeWhenOpen = [&] {
            auto *poll = new QTimer(&window);
            connect(poll, &QTimer::timeout, [&, poll] {
                if (menu.isVisible()) {
                    ++opened;
                    shownAt = menu.pos();
                    menu.close();
                }
                if (opened > 0 && !menu.isVisible() && !QApplication::activePopupWidget())
                    poll->stop();
            });
            poll->start(5);
        };
        // Polling must start before the press, because the press alone opens the menu.
        closeWhenOpen();
        const QPoint press(10, 7);
        QTest::mousePress(button, Qt::LeftButton, {}, press);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first().first().toBool(), true);
        // Gives the poll time to close the menu and stop itself before the counts are checked.
        QTest::qWait(50);
        QCOMPARE(shows.count(), 1);
        QCOMPARE(opened, 1);
        // Below the button, not over it at the pointer.
        QCOMPARE(shownAt, button->mapToGlobal(QPoint(0, button->height())));
        QVERIFY(!button->isDown());

        // A right-button press and release must neither emit the click signal nor open the menu
        // again.
        QTest::mousePress(button, Qt::RightButton, {}, press);
        QTest::mouseRelease(button, Qt::RightButton, {}, press);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(shows.count(), 1);
    }

    void clickLabel()
    {
        ClickLabel label;
        // QOverload picks the bool overload of sig_clicked for the spy.
        QSignalSpy clicked(&label, QOverload<bool>::of(&ClickLabel::sig_clicked));
        QTest::mouseClick(&label, Qt::RightButton);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toBool(), true);
    }

    // Each row gives the starting check state, the answer to click, the question expected for that
    // state, and the check state and text expected afterwards; declining or escaping keeps the
    // button as it was, and only the affirmative answer flips both.
    void bypassButton_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("checkedAfter");
        QTest::addColumn<QString>("textAfter");
        QTest::newRow("bypass declined") << true << "否" << "是否直通所有均衡?" << true << "直通均衡";
        QTest::newRow("bypass escaped") << true << "" << "是否直通所有均衡?" << true << "直通均衡";
        QTest::newRow("bypass") << true << "是" << "是否直通所有均衡?" << false << "恢复均衡";
        QTest::newRow("restore declined") << false << "否" << "是否恢复所有均衡?" << false << "恢复均衡";
        QTest::newRow("restore") << false << "是" << "是否恢复所有均衡?" << true << "直通均衡";
    }

    void bypassButton()
    {
        QFETCH(bool, checked);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        QFETCH(bool, checkedAfter);
        QFETCH(QString, textAfter);
        m_PushButton button;
        button.setChecked(checked);
        button.setText(checked ? "直通均衡" : "恢复均衡");
        QSignalSpy toggled(&button, &QAbstractButton::toggled);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QString asked;
        int boxes = 0;
        // An empty answer leaves the box unanswered: closed, as with Escape.
        ModalBox::setHook([&](QMessageBox &box) {
            ++boxes;
            asked = box.text();
            // Whatever the answer, the box must carry this title, the question icon and exactly
            // two buttons.
            QCOMPARE(box.windowTitle(), QString("提示"));
            QCOMPARE(box.icon(), QMessageBox::Question);
            QCOMPARE(box.buttons().size(), 2);
            if (!answer.isEmpty())
                clickButtonText(&box, answer);
        });
        button.click();
        // Cleared right after the click, because the hook captures this test's locals by reference
        // and must not run once they are gone.
        ModalBox::clearHook();
        QCOMPARE(boxes, 1);
        QCOMPARE(asked, question);
        QCOMPARE(button.isChecked(), checkedAfter);
        QCOMPARE(button.text(), textAfter);
        // toggled fires only when the answer changes the state, but clicked fires once in every
        // row and carries the state left after the answer.
        QCOMPARE(toggled.count(), checked == checkedAfter ? 0 : 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toBool(), checkedAfter);
    }

    // Checks that the slider and spin box inside m_slider_control stay in step and that
    // ValueChange fires once per real change.
    void sliderCoupling()
    {
        m_slider_control control;
        auto *slider = control.findChild<QSlider *>("horizontalSlider");
        auto *box = control.findChild<frequency_spinbox_control *>("spinBox");
        QVERIFY(slider && box);
        QCOMPARE(control.objectName(), QString("m_slider_control"));
        QCOMPARE(control.size(), QSize(95, 30));
        QSignalSpy changes(&control, &m_slider_control::ValueChange);

        control.setValue(40);
        QCOMPARE(box->value(), 40);
        QCOMPARE(changes.count(), 1);
        // Moving the slider reaches the spin box and emits the new value.
        slider->setValue(41);
        QCOMPARE(box->value(), 41);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().first().toInt(), 41);
        // Setting the value the control already holds emits nothing.
        control.setValue(41);
        QCOMPARE(changes.count(), 2);

        // Set before clearing the spy so that this change is not counted.
        box->setValue(95);
        changes.clear();
        // Shown and focused so that the key event reaches the spin box; PageUp from 95 lands on
        // 100, with one emission and every view of the value agreeing.
        control.show();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().first().toInt(), 100);
        QCOMPARE(slider->value(), 100);
        QCOMPARE(box->value(), 100);
        QCOMPARE(control.getValue(), 100);
    }

    void imageLabel()
    {
        ResizableImageLabel label;
        label.resize(400, 100);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
        QPixmap picture(200, 200);
        picture.fill(Qt::red);
        label.setPixmap(picture);
        // A 200x200 picture in a 400x100 label is bounded by the height and keeps its aspect
        // ratio, so it shows at 100x100.
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(100, 100));
        QVERIFY(label.alignment() & Qt::AlignHCenter);
        QVERIFY(label.alignment() & Qt::AlignVCenter);
        // At 50x300 the width bounds it instead, giving 50x50.
        label.resize(50, 300);
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(50, 50));
    }

    // Checks that a scaled pixmap does not hold its window at the larger size after growing along
    // with it.
    void imageLabelLetsTheWindowShrinkBack()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new ResizableImageLabel(&window);
        label->setMinimumWidth(160);
        layout->addWidget(label);
        window.resize(200, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A 4:1 picture; at 1600x800 the label is wide enough for the scaled height to exceed 300.
        QPixmap picture(400, 100);
        picture.fill(Qt::blue);
        label->setPixmap(picture);
        window.resize(1600, 800);
        QApplication::processEvents();
        QVERIFY(label->pixmap(Qt::ReturnByValue).height() > 300);
        // Shrinking back must give exactly the requested window size, and the pixmap must have
        // been rescaled to fit the label's new height.
        window.resize(200, 60);
        QApplication::processEvents();
        QCOMPARE(window.size(), QSize(200, 60));
        QVERIFY(label->pixmap(Qt::ReturnByValue).height() <= label->height());
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
