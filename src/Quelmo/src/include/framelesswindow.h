#pragma once

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QRect>

class QMouseEvent;

// Base of the main window: no system title bar or border, yet resizable
// from its edges and movable by its own title bar. A drag that starts on a
// border or on the caption hands the move or resize to the window system once
// the pointer has moved the drag distance, so that a click stays a click and
// a double-click reaches the caption; where the window system cannot take
// it, the window follows the mouse itself.
class CFramelessWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit CFramelessWindow(QWidget *parent = nullptr);
    ~CFramelessWindow() override;

    // The widget that acts as the caption.
    void setTitleBar(QWidget *titleBar);
    // A child of the title bar that still moves the window when dragged.
    void addIgnoreWidget(QWidget *widget);

    // The edges a press at pos (window coordinates) resizes: zones of width
    // border along the resizable axes; a corner is where two zones meet. When
    // zones overlap on a narrow window, the right and top ones win.
    static Qt::Edges resizeEdges(const QPoint &pos, const QSize &size, int border,
                                 bool widthResizable, bool heightResizable);

public slots:
    void onTitleBarDestroyed();
    void showFullScreen();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Hand the drag to the window system; false when it cannot take it.
    virtual bool handOverMove();
    virtual bool handOverResize(Qt::Edges edges);

private:
    // Pressed: on a border or the caption, not yet moved the drag distance.
    enum class Drag { None, Pressed, Move, Resize };

    void watchWindow();
    // Mouse events of the native window, before any widget sees them.
    bool windowEvent(QEvent *event);
    bool isResizable() const;
    Qt::Edges edgesAt(const QPoint &pos) const;
    bool isCaption(const QPoint &pos) const;
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    void followDrag(const QPoint &globalPos);
    void updateCursor(const QPoint &pos);

    QObject *m_windowFilter;
    QWidget *m_titleBar = nullptr;
    QList<QWidget *> m_ignoreWidgets;
    int m_borderWidth = 5;
    QMargins m_margins;
    // The native frame has no overhang while maximised here: kept at zero.
    QMargins m_frames;
    bool m_justMaximized = false;
    bool m_resizeable = true;

    Drag m_drag = Drag::None;
    Qt::Edges m_dragEdges;
    QPoint m_dragStart;
    QRect m_dragGeometry;
    bool m_edgeCursor = false;
};
