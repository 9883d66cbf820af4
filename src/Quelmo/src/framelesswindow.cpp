/*
 * A main window without a native frame or window buttons that handles its own moving and resizing.
 * An event filter on the native QWindow passes mouse events to windowEvent. A left press on a
 * border or on the title bar's empty area arms a drag; once the pointer has moved far enough, the
 * drag goes to the window system's move or resize. If that fails, the window follows the pointer
 * itself. m_drag goes from None to Pressed, then to Move or Resize, and back to None on release.
 * Maximizing widens the contents margins by m_frames, and restoring takes them back.
 */
#include "framelesswindow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWindow>

#include <functional>

namespace {

// Hands the native window's events to the frameless window. A separate
// object, so that subclasses are free to override eventFilter.
class WindowEventFilter : public QObject
{
public:
    // The handler's result goes back to Qt, where true stops the event from reaching the native
    // window's normal handling.
    WindowEventFilter(QObject *parent, std::function<bool(QEvent *)> handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }

    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    std::function<bool(QEvent *)> m_handler;
};

}

CFramelessWindow::CFramelessWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowFlags(windowFlags() & ~(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                                     | Qt::WindowMaximizeButtonHint));
    // The filter is parented to this window, but the destructor deletes it itself before ~QWidget
    // runs.
    m_windowFilter = new WindowEventFilter(this, [this](QEvent *event) { return windowEvent(event); });
    // Creates the native window, whose events the resize and move handling watches.
    winId();
    watchWindow();
}

CFramelessWindow::~CFramelessWindow()
{
    // The native window and the title bar go with ~QWidget and still signal;
    // by then this object is no CFramelessWindow any more.
    delete m_windowFilter;
    m_windowFilter = nullptr;
    if (m_titleBar)
        disconnect(m_titleBar, &QObject::destroyed, this, &CFramelessWindow::onTitleBarDestroyed);
}

void CFramelessWindow::setTitleBar(QWidget *titleBar)
{
    // A title bar that is replaced stays connected. onTitleBarDestroyed checks the sender, so the
    // old bar's destruction leaves the new pointer untouched.
    m_titleBar = titleBar;
    if (titleBar)
        connect(titleBar, &QObject::destroyed, this, &CFramelessWindow::onTitleBarDestroyed);
}

void CFramelessWindow::addIgnoreWidget(QWidget *widget)
{
    // Null widgets and duplicates are ignored.
    if (widget && !m_ignoreWidgets.contains(widget))
        m_ignoreWidgets.append(widget);
}

// Works only from its arguments. For an 800x600 window with border 4, pos (798, 2) gives
// RightEdge|TopEdge. Right is tested before left and top before bottom, so in a window narrower
// than two borders the right or top edge wins.
Qt::Edges CFramelessWindow::resizeEdges(const QPoint &pos, const QSize &size, int border,
                                        bool widthResizable, bool heightResizable)
{
    const int x = pos.x();
    const int y = pos.y();
    if (x < 0 || y < 0 || x >= size.width() || y >= size.height())
        return {};
    Qt::Edges edges;
    if (widthResizable) {
        if (x >= size.width() - border)
            edges |= Qt::RightEdge;
        else if (x < border)
            edges |= Qt::LeftEdge;
    }
    if (heightResizable) {
        if (y < border)
            edges |= Qt::TopEdge;
        else if (y >= size.height() - border)
            edges |= Qt::BottomEdge;
    }
    return edges;
}

void CFramelessWindow::onTitleBarDestroyed()
{
    if (sender() == m_titleBar)
        m_titleBar = nullptr;
}

void CFramelessWindow::showFullScreen()
{
    if (isMaximized()) {
        setContentsMargins(m_margins);
        m_frames = QMargins();
    }
    QMainWindow::showFullScreen();
}

bool CFramelessWindow::event(QEvent *event)
{
    // The native window is recreated when, for example, the window flags change.
    if (event->type() == QEvent::WinIdChange)
        watchWindow();
    return QMainWindow::event(event);
}

void CFramelessWindow::watchWindow()
{
    if (QWindow *window = windowHandle())
        window->installEventFilter(m_windowFilter);
}

bool CFramelessWindow::windowEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        // A release is consumed only when it ends a press or drag started here. Any other release
        // reaches the widgets.
        if (m_drag != Drag::None) {
            m_drag = Drag::None;
            return true;
        }
        return false;
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A window fixed in both dimensions is never maximized or restored by a double click.
        const bool resizable = m_resizeable
            && (minimumWidth() != maximumWidth() || minimumHeight() != maximumHeight());
        if (mouse->button() == Qt::LeftButton && resizable && isCaption(mouse->pos())) {
            if (isMaximized())
                showNormal();
            else
                showMaximized();
            return true;
        }
        return false;
    }
    case QEvent::Leave:
        // (-1, -1) lies outside the window, so edgesAt finds no edge and any edge cursor is
        // cleared.
        updateCursor(QPoint(-1, -1));
        return false;
    default:
        return false;
    }
}

void CFramelessWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // m_justMaximized makes the restore branch run only after a maximize has been seen. Other
        // state changes leave the margins alone.
        if (windowState() & Qt::WindowMaximized) {
            setContentsMargins(m_frames + m_margins);
            m_justMaximized = true;
        } else if (m_justMaximized) {
            setContentsMargins(m_margins);
            m_frames = QMargins();
            m_justMaximized = false;
        }
    }
    QMainWindow::changeEvent(event);
}

bool CFramelessWindow::isResizable() const
{
    // Edges give no resizing while the window is maximized or full screen.
    return m_resizeable && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

Qt::Edges CFramelessWindow::edgesAt(const QPoint &pos) const
{
    if (!isResizable())
        return {};
    // The border width is meant in device pixels.
    const int border = qMax(1, qRound(m_borderWidth / devicePixelRatioF()));
    // A dimension whose minimum equals its maximum is fixed and gets no edge on that axis.
    return resizeEdges(pos, size(), border, minimumWidth() != maximumWidth(),
                       minimumHeight() != maximumHeight());
}

bool CFramelessWindow::isCaption(const QPoint &pos) const
{
    if (!m_titleBar || !m_titleBar->isVisible())
        return false;
    // Maps through global coordinates, so the title bar may sit anywhere in the widget tree.
    const QPoint local = m_titleBar->mapFromGlobal(mapToGlobal(pos));
    if (!m_titleBar->rect().contains(local))
        return false;
    QWidget *child = m_titleBar->childAt(local);
    // childAt gives the deepest child. Only the bar's bare area, or a widget listed by
    // addIgnoreWidget itself, counts as caption. Buttons and other children keep their clicks.
    return !child || m_ignoreWidgets.contains(child);
}

bool CFramelessWindow::handOverMove()
{
    return windowHandle()->startSystemMove();
}

bool CFramelessWindow::handOverResize(Qt::Edges edges)
{
    return windowHandle()->startSystemResize(edges);
}

bool CFramelessWindow::mousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const Qt::Edges edges = edgesAt(event->pos());
    // When a point is both on a border and on the title bar, the border wins and the drag resizes.
    if (!edges && !isCaption(event->pos()))
        return false;
    // Nothing is handed over yet: the window system would take the pointer,
    // and the release and a second click would never reach the window.
    m_drag = Drag::Pressed;
    m_dragEdges = edges;
    m_dragStart = event->globalPos();
    m_dragGeometry = geometry();
    return true;
}

bool CFramelessWindow::mouseMove(QMouseEvent *event)
{
    // A move with the left button no longer held means the release was missed. The drag ends
    // there.
    if (m_drag != Drag::None && !(event->buttons() & Qt::LeftButton)) {
        m_drag = Drag::None;
        return true;
    }
    if (m_drag == Drag::Pressed) {
        // Moves shorter than startDragDistance, counted as the Manhattan length, keep the press a
        // click, so a following double click can still maximize.
        if ((event->globalPos() - m_dragStart).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Once the window system has taken the drag, the release will not come here, so the state
        // is reset at once.
        if (m_dragEdges ? handOverResize(m_dragEdges) : handOverMove()) {
            m_drag = Drag::None;
            return true;
        }
        // The window system refused, so this window moves or resizes itself on each further move.
        m_drag = m_dragEdges ? Drag::Resize : Drag::Move;
    }
    if (m_drag != Drag::None) {
        followDrag(event->globalPos());
        return true;
    }
    if (event->buttons() == Qt::NoButton)
        updateCursor(event->pos());
    return false;
}

void CFramelessWindow::followDrag(const QPoint &globalPos)
{
    // The offset is taken from the press point and applied to the geometry saved then, so errors
    // do not add up over many moves.
    const QPoint delta = globalPos - m_dragStart;
    if (m_drag == Drag::Move) {
        move(m_dragGeometry.topLeft() + delta);
        return;
    }
    const QRect start = m_dragGeometry;
    int left = start.left();
    int top = start.top();
    int width = start.width();
    int height = start.height();
    if (m_dragEdges & Qt::LeftEdge) {
        // The right edge stays put. With start left 100 and width 400 (right 499), delta.x -50
        // gives width 450 and left 499 + 1 - 450 = 50. Clamping to the minimum and maximum width
        // stops the left edge there.
        width = qBound(minimumWidth(), start.width() - delta.x(), maximumWidth());
        left = start.right() + 1 - width;
    } else if (m_dragEdges & Qt::RightEdge) {
        width = qBound(minimumWidth(), start.width() + delta.x(), maximumWidth());
    }
    if (m_dragEdges & Qt::TopEdge) {
        height = qBound(minimumHeight(), start.height() - delta.y(), maximumHeight());
        top = start.bottom() + 1 - height;
    } else if (m_dragEdges & Qt::BottomEdge) {
        height = qBound(minimumHeight(), start.height() + delta.y(), maximumHeight());
    }
    setGeometry(left, top, width, height);
}

void CFramelessWindow::updateCursor(const QPoint &pos)
{
    // Set on the window so that every child without a cursor of its own
    // shows it; the widget under the mouse would otherwise reset it on entry.
    const Qt::Edges edges = edgesAt(pos);
    // m_edgeCursor limits unsetCursor to leaving an edge, not every hover move over the interior.
    if (!edges) {
        if (m_edgeCursor) {
            unsetCursor();
            m_edgeCursor = false;
        }
        return;
    }
    Qt::CursorShape shape = Qt::SizeVerCursor;
    // Top-left and bottom-right share one diagonal shape, top-right and bottom-left the other. A
    // top or bottom edge alone keeps the vertical shape.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    setCursor(shape);
    m_edgeCursor = true;
}
