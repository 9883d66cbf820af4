#pragma once

#include <QBrush>
#include <QHash>
#include <QPen>
#include <QRect>
#include <QRegion>
#include <QVector>

class QCPGraph;
class QCPItemText;
class QCPLayer;
class QCPLayerable;
class QCustomPlot;

// Where a plot layer's drawing changed since it was last drawn: around the
// parts of its graphs' lines that moved and the text items that moved or
// changed their look. A point of a line counts as moved once it is a
// hundredth of a pixel off, far below what antialiasing shows, so that a
// band's far tail, which changes by a millionth of a dB, is not redrawn.
// Its axes are taken to stay; a change of them needs a full replot.
class LayerDamage
{
public:
    explicit LayerDamage(QCPLayer *layer);

    // The region of the plot (widget pixels) the layer's drawing changes,
    // from what was last taken to what it would draw now, which is then
    // taken as drawn. The whole plot the first time and when a graph came,
    // went or changed its pens.
    QRegion take();
    // The layer was drawn whole as it stands.
    void drawnWhole();
    // Whether the child, as last taken, draws anything in the region; true
    // for what it does not follow (the axes).
    bool touches(const QCPLayerable *child, const QRegion &region) const;
    // The first and last point of the graph's line that the region covers,
    // with enough neighbours that the part drawn alone looks inside the
    // region as the whole line does.
    QPair<int, int> pointsToDraw(const QCPGraph *graph, const QRegion &region) const;

private:
    struct Item {
        bool visible = false;
        QRect rect;
        QString text;
        QColor color;
        QPen pen;
        QBrush brush;
        bool operator==(const Item &o) const
        {
            return visible == o.visible && rect == o.rect && text == o.text && color == o.color && pen == o.pen
                && brush == o.brush;
        }
    };
    struct Graph {
        bool visible = false;
        QPen pen;
        QBrush brush;
        QVector<QPointF> points; // as on screen: each within Tolerance of the data
    };

    void snapshot(QHash<const QCPItemText *, Item> &items, QHash<const QCPGraph *, Graph> &graphs);
    Item itemOf(const QCPItemText *item);
    static Graph graphOf(const QCPGraph *graph);
    // Where the line moved from as drawn to now; the drawn points there take their new places.
    static void addMovedLine(Graph &drawn, const Graph &now, const QCustomPlot *plot, QRegion &region);

    QCPLayer *const m_layer;
    bool m_taken = false;
    QHash<const QCPItemText *, Item> m_items;
    QHash<const QCPGraph *, Graph> m_graphs;
    QHash<QPair<QString, QString>, QRect> m_textRects; // by font and text
};
