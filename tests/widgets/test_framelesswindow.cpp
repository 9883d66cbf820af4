/*
 * Tests CFramelessWindow: its static mapping from a point and size to resize edges, its window
 * flags, and how presses on a shown window's title bar, ignored label, button, body and borders
 * move, resize or maximise it. OwnFilterWindow replaces the event filter with one that passes
 * nothing on. When recording is set, it logs each hand-over to the window system instead of making
 * it, so tests can check what is handed over while the window stays put. TestWindow builds the
 * fixed layout that every coordinate in the tests relies on: a 300×200 window at (100,100) with a
 * 30-pixel title bar. Each test builds its own window, and the warning guard is installed once
 * before the first test.
 */
#include "framelesswindow.h"

#include "warningguard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

namespace {

// Like the main window, a subclass with an event filter of its own that
// hands nothing on to the base. While recording, it notes the hand-overs to
// the window system instead of making them.
class OwnFilterWindow : public CFramelessWindow
{
public:
    // When false, hand-overs go to the base class, so real moves and resizes happen; tests that
    // record set it before show().
    bool recording = false;
    // Appended in call order as "move" or "resize N", with N the integer value of the edges; tests
    // compare the whole list.
    QStringList handOvers;

protected:
    // Returning false without calling the base keeps the base filter out of the path, so the tests
    // check that caption and border handling works without it.
    bool eventFilter(QObject *, QEvent *) override { return false; }

    // While recording, reports success without asking the window system, so the window's geometry
    // is left as it was.
    bool handOverMove() override
    {
        if (!recording)
            return CFramelessWindow::handOverMove();
        handOvers << "move";
        return true;
    }

    // edges is the set of sides being dragged; it is recorded as an integer so data rows can build
    // the expected string the same way.
    bool handOverResize(Qt::Edges edges) override
    {
        if (!recording)
            return CFramelessWindow::handOverResize(edges);
        handOvers << QString("resize %1").arg(int(edges));
        return true;
    }
};

// A frameless window with a title bar holding a label (ignored: drags the
// window), a button and empty space, above a body.
struct TestWindow
{
    // Owns every widget below through Qt parentage; the pointers that follow do not own anything.
    OwnFilterWindow window;
    QWidget *titleBar;
    QLabel *title;
    QPushButton *button;

    TestWindow()
    {
        auto *central = new QWidget(&window);
        auto *layout = new QVBoxLayout(central);
        // Zero margins put the title bar at window (0,0), spanning x 0–299 and y 0–29, which
        // emptyCaption and the data rows assume.
        layout->setContentsMargins(0, 0, 0, 0);
        titleBar = new QWidget(central);
        titleBar->setFixedHeight(30);
        auto *bar = new QHBoxLayout(titleBar);
        // Side margins of 10 put the 60-wide label at about x 10–69 and the 30-wide button at
        // about x 260–289, so (150,15) falls in the stretch between them and (270,15) on the
        // button.
        bar->setContentsMargins(10, 0, 10, 0);
        title = new QLabel("Quelmo", titleBar);
        title->setFixedWidth(60);
        button = new QPushButton("x", titleBar);
        button->setFixedWidth(30);
        bar->addWidget(title);
        bar->addStretch();
        bar->addWidget(button);
        layout->addWidget(titleBar);
        layout->addStretch();
        window.setCentralWidget(central);
        window.setTitleBar(titleBar);
        // Presses on the ignored label count as caption, which captionMovesWindow expects.
        window.addIgnoreWidget(title);
        // The "bounded by minimum" resize row ends at this 200×120.
        window.setMinimumSize(200, 120);
        // The window starts at (100,100) with a 300×200 size; the bordersResize rows give absolute
        // rects derived from this start.
        window.setGeometry(100, 100, 300, 200);
    }

    QWindow *handle() { return window.windowHandle(); }
    // Middle of the stretch between label and button, halfway down the 30-pixel bar.
    QPoint emptyCaption() const { return QPoint(150, 15); }
    // Centre of the button in window coordinates, for presses that must reach the button rather
    // than the caption.
    QPoint buttonCentre() const { return button->mapTo(&window, button->rect().center()); }
    QPoint titleCentre() const { return title->mapTo(&window, title->rect().center()); }

    // Waits for exposure so presses reach a mapped window with a valid screen position;
    // processEvents lets pending layout and show events settle before coordinates are read.
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }

    // Press at from (window coordinates) and release `by` further on screen.
    void drag(QPoint from, QPoint by)
    {
        // The target is fixed in global coordinates before the press, so after a move
        // mapFromGlobal gives the release point relative to the moved window; e.g. (150,15) in a
        // window at (100,100), moved by (8,4), targets global (258,119).
        const QPoint to = window.mapToGlobal(from) + by;
        QTest::mousePress(handle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(handle(), window.mapFromGlobal(to));
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, window.mapFromGlobal(to));
    }
};

}

// Lets Qt::Edges be stored in a data column and read with QFETCH.
Q_DECLARE_METATYPE(Qt::Edges)

class TestFramelessWindow : public QObject
{
    Q_OBJECT

private slots:
    // Installed once for the whole run, before the first test.
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    // Each row gives a point, a size, whether width and height may change, and the edges expected
    // with the 5-pixel zone passed in resizeEdges. With width 200 the left zone is x 0–4 and the
    // right zone x 195–199, and points outside the size give no edges.
    void resizeEdges_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("width");
        QTest::addColumn<bool>("height");
        QTest::addColumn<Qt::Edges>("edges");
        const QSize s(200, 100);
        // Default-constructed flags are the empty set.
        const Qt::Edges none;
        QTest::newRow("inside") << QPoint(100, 50) << s << true << true << none;
        QTest::newRow("just inside the left zone") << QPoint(4, 50) << s << true << true << Qt::Edges(Qt::LeftEdge);
        QTest::newRow("just past the left zone") << QPoint(5, 50) << s << true << true << none;
        QTest::newRow("right") << QPoint(199, 50) << s << true << true << Qt::Edges(Qt::RightEdge);
        QTest::newRow("right zone start") << QPoint(195, 50) << s << true << true << Qt::Edges(Qt::RightEdge);
        QTest::newRow("before right zone") << QPoint(194, 50) << s << true << true << none;
        QTest::newRow("top") << QPoint(100, 0) << s << true << true << Qt::Edges(Qt::TopEdge);
        QTest::newRow("bottom") << QPoint(100, 95) << s << true << true << Qt::Edges(Qt::BottomEdge);
        QTest::newRow("top left") << QPoint(3, 4) << s << true << true << (Qt::TopEdge | Qt::LeftEdge);
        QTest::newRow("top right") << QPoint(198, 1) << s << true << true << (Qt::TopEdge | Qt::RightEdge);
        QTest::newRow("bottom left") << QPoint(0, 99) << s << true << true << (Qt::BottomEdge | Qt::LeftEdge);
        QTest::newRow("bottom right") << QPoint(197, 97) << s << true << true << (Qt::BottomEdge | Qt::RightEdge);
        QTest::newRow("outside left") << QPoint(-1, 50) << s << true << true << none;
        QTest::newRow("outside right") << QPoint(200, 50) << s << true << true << none;
        QTest::newRow("outside bottom") << QPoint(100, 100) << s << true << true << none;
        // With only the width resizable, (0,0) gives just LeftEdge and a point on the top edge
        // gives nothing.
        QTest::newRow("width only, corner") << QPoint(0, 0) << s << true << false << Qt::Edges(Qt::LeftEdge);
        QTest::newRow("width only, top") << QPoint(100, 0) << s << true << false << none;
        QTest::newRow("height only, corner") << QPoint(0, 0) << s << false << true << Qt::Edges(Qt::TopEdge);
        QTest::newRow("fixed size") << QPoint(0, 0) << s << false << false << none;
        // In a 6×6 size, (3,3) lies within 5 pixels of every side; the row expects right to win
        // over left and top over bottom.
        QTest::newRow("narrow: right and top win") << QPoint(3, 3) << QSize(6, 6) << true << true << (Qt::RightEdge | Qt::TopEdge);
    }

    // resizeEdges is static, so no window is needed.
    void resizeEdges()
    {
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        QFETCH(bool, width);
        QFETCH(bool, height);
        QFETCH(Qt::Edges, edges);
        QCOMPARE(CFramelessWindow::resizeEdges(pos, size, 5, width, height), edges);
    }

    // Also checks that a native handle exists straight after construction, before any show().
    void flags()
    {
        CFramelessWindow window;
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowMaximizeButtonHint)));
        QVERIFY(window.windowHandle());
    }

    // where names the press point, which captionMovesWindow resolves; moves says whether the
    // window should follow the drag.
    void captionMovesWindow_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("moves");
        QTest::newRow("empty title bar") << "empty" << true;
        QTest::newRow("ignored label") << "label" << true;
        QTest::newRow("button") << "button" << false;
        QTest::newRow("body") << "body" << false;
    }

    // A press on the button must not move the window and must still click, because the small drag
    // ends on the button.
    void captionMovesWindow()
    {
        QFETCH(QString, where);
        QFETCH(bool, moves);
        TestWindow t;
        t.show();
        QSignalSpy clicked(t.button, &QPushButton::clicked);
        // (150,120) is in the body, below the 30-pixel title bar.
        const QPoint from = where == "empty" ? t.emptyCaption()
                          : where == "label" ? t.titleCentre()
                          : where == "button" ? t.buttonCentre()
                          : QPoint(150, 120);
        const QPoint start = t.window.pos();
        // Past the drag distance, yet small enough to end on the button it
        // started on.
        const QPoint by(8, 4);
        // Guards the premise that the drag is long enough to count on this platform's drag
        // distance.
        QVERIFY(by.manhattanLength() >= QApplication::startDragDistance());
        t.drag(from, by);
        // A caption drag moves the window by exactly the mouse offset; any other press leaves it
        // in place.
        QCOMPARE(t.window.pos(), moves ? start + by : start);
        QCOMPARE(clicked.count(), where == "button" ? 1 : 0);
    }

    // What a press and the moves that follow it hand to the window system.
    void handOverAfterTheDragDistance_data()
    {
        // moves are offsets from the press point, applied in order; handOvers lists every
        // hand-over expected across the whole gesture.
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QStringList>("handOvers");
        // Rows use the platform's own drag distance, so the thresholds hold on any setup.
        const int d = QApplication::startDragDistance();
        const QPoint caption(150, 15);
        // Two pixels inside the right edge of the 300-wide window, within the 5-pixel zone.
        const QPoint right(298, 100);
        QTest::newRow("caption click") << caption << QList<QPoint>{} << QStringList{};
        QTest::newRow("border click") << right << QList<QPoint>{} << QStringList{};
        // Each offset is measured from the press, so neither reaches d and nothing is handed over.
        QTest::newRow("caption, short of the distance")
            << caption << QList<QPoint>{{d - 1, 0}, {0, d - 1}} << QStringList{};
        // The second offset reaches exactly d along x; the row expects a single "move" for the
        // whole gesture, so the third move must not add another.
        QTest::newRow("caption, at the distance")
            << caption << QList<QPoint>{{d / 2, 0}, {d - d / 2, 0}, {d + 20, 5}} << QStringList{"move"};
        // The first offset already moves d inward; the gesture yields one resize, for the right
        // edge only.
        QTest::newRow("right border") << right << QList<QPoint>{{-d, 0}, {-d - 9, 0}}
                                      << QStringList{QString("resize %1").arg(int(Qt::RightEdge))};
        // (270,15) is on the button, so no move is handed over even past the distance.
        QTest::newRow("button") << QPoint(270, 15) << QList<QPoint>{{d + 5, 0}} << QStringList{};
    }

    void handOverAfterTheDragDistance()
    {
        QFETCH(QPoint, from);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QStringList, handOvers);
        TestWindow t;
        // Set before show so every hand-over from the first press on is recorded.
        t.window.recording = true;
        t.show();
        const QRect start = t.window.geometry();
        QTest::mousePress(t.handle(), Qt::LeftButton, {}, from);
        QPoint at = from;
        for (const QPoint &by : moves) {
            at = from + by;
            QTest::mouseMove(t.handle(), at);
        }
        // Released at the last move point, or at the press point when a row has no moves.
        QTest::mouseRelease(t.handle(), Qt::LeftButton, {}, at);
        QCOMPARE(t.window.handOvers, handOvers);
        // The window system does the rest; nothing moved by itself.
        QCOMPARE(t.window.geometry(), start);
    }

    // A click and then a double click on the empty caption must maximise the window while nothing
    // is handed over to the window system.
    void doubleClickReachesTheCaptionWithAWindowSystem()
    {
        TestWindow t;
        t.window.recording = true;
        t.show();
        QTest::mouseClick(t.handle(), Qt::LeftButton, {}, t.emptyCaption());
        QTest::mouseDClick(t.handle(), Qt::LeftButton, {}, t.emptyCaption());
        // QTRY_ because the state change can arrive from the window system after the event.
        QTRY_VERIFY(t.window.isMaximized());
        QVERIFY(t.window.handOvers.isEmpty());
    }

    // After the title bar widget is deleted, its former area no longer acts as caption, and the
    // same drag leaves the window where it was.
    void noCaptionAfterTitleBarDestroyed()
    {
        TestWindow t;
        t.show();
        const QPoint start = t.window.pos();
        delete t.titleBar;
        t.drag(t.emptyCaption(), QPoint(30, 20));
        QCOMPARE(t.window.pos(), start);
    }

    // Expected rects are traced from the start (100,100,300,200); e.g. the right border dragged by
    // (40,10) only widens, to 340, and its vertical offset is ignored.
    void bordersResize_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("right wider") << QPoint(298, 100) << QPoint(40, 10) << QRect(100, 100, 340, 200);
        QTest::newRow("bottom taller") << QPoint(150, 198) << QPoint(5, 30) << QRect(100, 100, 300, 230);
        // The left edge moved by -20 sets x to 80 and adds 20 to the width, keeping the right side
        // at 400.
        QTest::newRow("left wider") << QPoint(1, 100) << QPoint(-20, 0) << QRect(80, 100, 320, 200);
        // The top-left corner moved by (50,20) gives x 150, y 120 and a size of 250×180, so the
        // bottom-right corner stays put.
        QTest::newRow("top-left smaller") << QPoint(1, 1) << QPoint(50, 20) << QRect(150, 120, 250, 180);
        // Shrinking by 200 each way stops at the 200×120 minimum, with the top-left corner fixed.
        QTest::newRow("bounded by minimum") << QPoint(298, 198) << QPoint(-200, -200) << QRect(100, 100, 200, 120);
    }

    void bordersResize()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, by);
        QFETCH(QRect, geometry);
        TestWindow t;
        t.show();
        t.drag(from, by);
        QCOMPARE(t.window.geometry(), geometry);
    }

    // A fixed size leaves no resize zones and no maximise, but the caption still moves the window.
    void fixedSizeOffersOnlyTheCaption()
    {
        TestWindow t;
        t.window.setFixedSize(300, 200);
        t.show();
        const QRect start = t.window.geometry();
        t.drag(QPoint(298, 100), QPoint(40, 0));
        QCOMPARE(t.window.geometry(), start);
        // (150,2) is both in the caption and in the top border zone; with the size fixed it acts
        // as caption.
        t.drag(QPoint(150, 2), QPoint(10, 10));
        QCOMPARE(t.window.geometry(), start.translated(10, 10));
        QTest::mouseDClick(t.handle(), Qt::LeftButton, {}, t.emptyCaption());
        QVERIFY(!t.window.isMaximized());
    }

    // Also checks that contents margins are zero while maximised and that a double click on the
    // button is not a caption click.
    void doubleClickTogglesMaximised()
    {
        TestWindow t;
        t.show();
        QTest::mouseDClick(t.handle(), Qt::LeftButton, {}, t.emptyCaption());
        QTRY_VERIFY(t.window.isMaximized());
        QCOMPARE(t.window.contentsMargins(), QMargins());
        // No resize zones while maximised.
        const QRect maximised = t.window.geometry();
        // One pixel inside the right edge of the maximised window.
        t.drag(QPoint(maximised.width() - 1, 100), QPoint(-40, 0));
        QCOMPARE(t.window.geometry(), maximised);
        QTest::mouseDClick(t.handle(), Qt::LeftButton, {}, t.emptyCaption());
        QTRY_VERIFY(!t.window.isMaximized());
        // A double-click on the button is no caption click.
        QTest::mouseDClick(t.handle(), Qt::LeftButton, {}, t.buttonCentre());
        // A fixed wait instead of QTRY_, because the expected outcome is that nothing changes.
        QTest::qWait(20);
        QVERIFY(!t.window.isMaximized());
    }

    // Hovering with no button pressed sets the window cursor from the edge under it: horizontal on
    // the sides, vertical on top and bottom, diagonal in the corners, the arrow inside.
    void edgeCursors()
    {
        TestWindow t;
        t.show();
        QTest::mouseMove(t.handle(), QPoint(298, 100));
        QCOMPARE(t.window.cursor().shape(), Qt::SizeHorCursor);
        // The bottom-right corner gives the falling diagonal; the top-right corner (299,0) gives
        // the rising one.
        QTest::mouseMove(t.handle(), QPoint(299, 199));
        QCOMPARE(t.window.cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(t.handle(), QPoint(299, 0));
        QCOMPARE(t.window.cursor().shape(), Qt::SizeBDiagCursor);
        QTest::mouseMove(t.handle(), QPoint(150, 198));
        QCOMPARE(t.window.cursor().shape(), Qt::SizeVerCursor);
        QTest::mouseMove(t.handle(), QPoint(150, 100));
        QCOMPARE(t.window.cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(TestFramelessWindow)
#include "test_framelesswindow.moc"
