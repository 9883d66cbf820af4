// A slider whose value the device could not be read for must not show a
// position: with the tool's style sheet its picture is the same whatever
// value it holds, until the value is known again.

#include "lookHelpers.h"
#include "m_slider_control.h"
#include "quelmomain.h"
#include "warningguard.h"

#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

QImage pictureAt(QSlider *slider, int value)
{
    slider->setValue(value);
    return slider->grab().toImage();
}

}

class TestUnknownSliders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        applyLookAndLocale(*qApp);
    }

    void unknownSliderShowsNoPosition_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("horizontal") << int(Qt::Horizontal);
        QTest::newRow("vertical") << int(Qt::Vertical);
    }

    void unknownSliderShowsNoPosition()
    {
        QFETCH(int, orientation);
        QWidget window;
        auto *slider = new QSlider(Qt::Orientation(orientation), &window);
        slider->setRange(0, 100);
        slider->setGeometry(10, 10, orientation == Qt::Horizontal ? 200 : 30, orientation == Qt::Horizontal ? 30 : 200);
        window.resize(240, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage knownLow = pictureAt(slider, 10);
        const QImage knownHigh = pictureAt(slider, 90);
        QVERIFY(knownLow != knownHigh);

        Look::showSliderUnknown(slider, true);
        QVERIFY(!slider->isEnabled());
        const QImage unknown = pictureAt(slider, 50);
        QCOMPARE(pictureAt(slider, 10), unknown);
        QCOMPARE(pictureAt(slider, 90), unknown);
        // Nor does the mouse over it show where the handle is.
        slider->setValue(50);
        slider->setAttribute(Qt::WA_UnderMouse);
        const QPointF centre = QRectF(slider->rect()).center();
        QHoverEvent hover(QEvent::HoverMove, centre, centre);
        QCoreApplication::sendEvent(slider, &hover);
        QCOMPARE(slider->grab().toImage(), unknown);
        slider->setAttribute(Qt::WA_UnderMouse, false);

        Look::showSliderUnknown(slider, false);
        QVERIFY(slider->isEnabled());
        QCOMPARE(pictureAt(slider, 90), knownHigh);
    }

    // The mixer's level: slider and number box together.
    void unknownLevelShowsNoNumber()
    {
        m_slider_control level;
        level.resize(200, 30);
        level.show();
        QVERIFY(QTest::qWaitForWindowExposed(&level));
        level.setValue(40);
        auto *box = level.findChild<QSpinBox *>();
        QVERIFY(box);
        QCOMPARE(box->text(), QString("40"));

        level.showUnknown(true);
        QCOMPARE(box->text(), QString());
        QVERIFY(!box->isEnabled());
        QVERIFY(!level.isEnabled());

        level.showUnknown(false);
        QCOMPARE(box->text(), QString("40"));
        QVERIFY(level.isEnabled());
    }
};

QTEST_MAIN(TestUnknownSliders)
#include "tst_unknownSliders.moc"
