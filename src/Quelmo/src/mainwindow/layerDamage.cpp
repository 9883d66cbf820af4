/*
 * Works out which part of a QCustomPlot layer must be repainted by comparing what was last drawn
 * with the layer's present state. A snapshot records each text item's visibility, text, colours
 * and pixel box, and each graph's visibility, pen, brush and pixel points. drawnWhole stores a
 * full snapshot as the baseline; take compares a fresh snapshot with it, returns the changed
 * region and keeps the fresh one. pointsToDraw and touches then let painting skip graph points and
 * items outside that region. take returns the whole plot until drawnWhole has run, and whenever a
 * graph appears, vanishes or changes visibility or style.
 */
#include "layerDamage.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

// Beyond a line's or a box's own width: antialiased edges and joins, and
// text metrics that differ by a pixel from the painter's.
constexpr int Margin = 3;
// Segments of a line taken together as one rectangle.
constexpr int SegmentsPerRect = 16;
// Pixels a drawn point may be off its data.
constexpr double Tolerance = 0.01;
// Points drawn beyond those a region covers: the ends of a part of the line
// (its caps, the fill's closing edges) then lie outside the region.
constexpr int ExtraPoints = 3;

bool moved(QPointF drawn, QPointF now)
{
    return std::abs(drawn.x() - now.x()) > Tolerance || std::abs(drawn.y() - now.y()) > Tolerance;
}

// By default the box is centred on pos on each axis; a left or top flag puts pos at the box's near
// edge, a right or bottom flag at its far edge. For example, pos (100, 50), size 40×20 and
// AlignRight|AlignTop give a box from (60, 50) to (100, 70).
QRectF alignedBox(QPointF pos, QSizeF size, Qt::Alignment alignment)
{
    double x = pos.x() - size.width() / 2;
    if (alignment & Qt::AlignLeft)
        x = pos.x();
    else if (alignment & Qt::AlignRight)
        x = pos.x() - size.width();
    double y = pos.y() - size.height() / 2;
    if (alignment & Qt::AlignTop)
        y = pos.y();
    else if (alignment & Qt::AlignBottom)
        y = pos.y() - size.height();
    return QRectF(QPointF(x, y), size);
}

// The part of a rectangle on the plot, in whole pixels: a point placed
// before the plot has its size may lie anywhere.
QRect onPlot(const QRectF &rect, const QCustomPlot *plot)
{
    return rect.intersected(QRectF(plot->rect())).toAlignedRect();
}

}

LayerDamage::LayerDamage(QCPLayer *layer) : m_layer(layer)
{
}

LayerDamage::Item LayerDamage::itemOf(const QCPItemText *item)
{
    Item drawn;
    drawn.visible = item->realVisibility();
    // An invisible item leaves every other field at its default.
    if (!drawn.visible)
        return drawn;
    drawn.text = item->text();
    drawn.color = item->color();
    drawn.pen = item->pen();
    drawn.brush = item->brush();
    const QMargins padding = item->padding();
    // Text bounds are cached by font key, alignment number and text, so the same text in the same
    // font is measured once.
    const QPair<QString, QString> key(item->font().key() + QString::number(item->textAlignment()), item->text());
    auto cached = m_textRects.constFind(key);
    if (cached == m_textRects.constEnd())
        cached = m_textRects.insert(key, QFontMetrics(item->font()).boundingRect(
                                             0, 0, 0, 0, Qt::TextDontClip | item->textAlignment(), item->text()));
    const QRect text = *cached;
    // The box is the text's size plus the item's padding, then grown on each side by the pen width
    // rounded up plus Margin.
    const QSizeF box(text.width() + padding.left() + padding.right(), text.height() + padding.top() + padding.bottom());
    const int pad = int(std::ceil(item->pen().widthF())) + Margin;
    // A rotated item's box is not computed: the whole viewport counts as its area.
    if (!qFuzzyIsNull(item->rotation()))
        drawn.rect = item->parentPlot()->viewport();
    else
        drawn.rect = onPlot(alignedBox(item->position->pixelPosition(), box, item->positionAlignment())
                                .adjusted(-pad, -pad, pad, pad),
                            item->parentPlot());
    return drawn;
}

LayerDamage::Graph LayerDamage::graphOf(const QCPGraph *graph)
{
    Graph drawn;
    drawn.visible = graph->realVisibility();
    drawn.pen = graph->pen();
    drawn.brush = graph->brush();
    // Style is recorded even for a hidden graph, so take can see it change; points are recorded
    // only for a visible graph.
    if (!drawn.visible)
        return drawn;
    const QCPAxis *keys = graph->keyAxis();
    const QCPAxis *values = graph->valueAxis();
    drawn.points.reserve(graph->dataCount());
    // Points are converted through the graph's own axes, so a change of axis range moves them too.
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        drawn.points.append(QPointF(keys->coordToPixel(it->key), values->coordToPixel(it->value)));
    return drawn;
}

// Around each run of segments where the line (and the fill between it and
// its base line) moved: the extent of the line as drawn and as it is now.
void LayerDamage::addMovedLine(Graph &drawn, const Graph &now, const QCustomPlot *plot, QRegion &region)
{
    // Different point counts cannot be compared point by point: the baseline takes the new points
    // and the whole plot is damaged.
    if (drawn.points.size() != now.points.size()) {
        drawn.points = now.points;
        region += plot->rect();
        return;
    }
    const int n = now.points.size();
    // Consecutive runs share an end point; with 40 points, the runs cover 0–16, 16–32 and 32–39.
    for (int start = 0; start < n; start += SegmentsPerRect) {
        const int end = std::min(n - 1, start + SegmentsPerRect);
        bool changed = false;
        for (int i = start; i <= end && !changed; ++i)
            changed = moved(drawn.points[i], now.points[i]);
        if (!changed)
            continue;
        // The rectangle spans the old and new points of the whole run, grown by Margin plus one
        // pixel, so the old line is erased and the new one drawn.
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (int i = start; i <= end; ++i) {
            for (const QPointF &p : {drawn.points[i], now.points[i]}) {
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
            drawn.points[i] = now.points[i];
        }
        region += onPlot(QRectF(QPointF(left, top), QPointF(right, bottom))
                             .adjusted(-Margin - 1, -Margin - 1, Margin + 1, Margin + 1),
                         plot);
    }
}

void LayerDamage::snapshot(QHash<const QCPItemText *, Item> &items, QHash<const QCPGraph *, Graph> &graphs)
{
    // Only text items and graphs among the layer's children are tracked.
    for (QCPLayerable *child : m_layer->children()) {
        if (const auto *text = qobject_cast<const QCPItemText *>(child))
            items.insert(text, itemOf(text));
        else if (const auto *graph = qobject_cast<const QCPGraph *>(child))
            graphs.insert(graph, graphOf(graph));
    }
}

void LayerDamage::drawnWhole()
{
    m_items.clear();
    m_graphs.clear();
    snapshot(m_items, m_graphs);
    m_taken = true;
}

QRegion LayerDamage::take()
{
    QHash<const QCPItemText *, Item> items;
    QHash<const QCPGraph *, Graph> graphs;
    snapshot(items, graphs);
    QRegion region;
    bool whole = !m_taken || graphs.size() != m_graphs.size();
    for (auto it = graphs.begin(); !whole && it != graphs.end(); ++it) {
        const auto found = m_graphs.constFind(it.key());
        if (found == m_graphs.constEnd() || found->visible != it->visible || found->pen != it->pen
            || found->brush != it->brush) {
            whole = true;
            break;
        }
        // The fresh entry's points are replaced by the baseline's and then updated only in runs
        // that moved. Points within Tolerance therefore keep their drawn position, and small
        // drifts add up against what was actually drawn.
        const Graph now = *it;
        it->points = found->points;
        addMovedLine(*it, now, m_layer->parentPlot(), region);
    }
    for (auto it = items.constBegin(); !whole && it != items.constEnd(); ++it) {
        // An item missing from the baseline compares against a default-constructed Item.
        const Item before = m_items.value(it.key());
        if (before == it.value())
            continue;
        // A changed item damages both its old and its new box, each only when visible.
        if (before.visible)
            region += before.rect;
        if (it.value().visible)
            region += it.value().rect;
    }
    if (whole) {
        // A whole repaint takes the baseline again from scratch.
        drawnWhole();
        return QRegion(m_layer->parentPlot()->rect());
    }
    m_items = items;
    m_graphs = graphs;
    // Item boxes may reach past the plot, so the result is clipped to it.
    return region.intersected(m_layer->parentPlot()->rect());
}

QPair<int, int> LayerDamage::pointsToDraw(const QCPGraph *graph, const QRegion &region) const
{
    const auto drawn = m_graphs.constFind(graph);
    const int n = graph->dataCount();
    // Every point is drawn when there is no matching baseline or the region is empty.
    if (drawn == m_graphs.constEnd() || drawn->points.size() != n || region.isEmpty())
        return {0, n - 1};
    const QRect bounds = region.boundingRect();
    int first = 0;
    // first is the first point at or right of the region's left edge, and last is the last point
    // left of its right edge plus one. ExtraPoints more are added on each side; for example, with
    // 100 points, first 40 and last 55 give points 37 to 58.
    while (first < n && drawn->points[first].x() < bounds.left())
        ++first;
    int last = n - 1;
    while (last >= 0 && drawn->points[last].x() > bounds.right() + 1)
        --last;
    return {std::max(0, first - ExtraPoints), std::min(n - 1, last + ExtraPoints)};
}

bool LayerDamage::touches(const QCPLayerable *child, const QRegion &region) const
{
    // A child that is not a tracked text item, graphs included, counts as touching; a tracked item
    // touches only when visible and its box meets the region.
    const auto item = m_items.constFind(qobject_cast<const QCPItemText *>(child));
    if (item == m_items.constEnd())
        return true;
    return item->visible && region.intersects(item->rect);
}
