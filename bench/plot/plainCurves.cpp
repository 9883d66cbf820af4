/*
 * Reference widget that repaints on every pointer motion. Mouse tracking delivers moves without a
 * button held, and each move stores the position and schedules a full repaint. paintEvent then
 * draws ten antialiased polylines, built fresh by curve each time.
 */
#include "plainCurves.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int Curves = 10;
constexpr int Points = 241;
}

PlainCurves::PlainCurves(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void PlainCurves::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer = event->localPos();
    update();
}

// A bump at the pointer on curve 0, gentle waves on the others.
QPolygonF PlainCurves::curve(int channel) const
{
    QPolygonF points;
    points.reserve(Points);
    for (int i = 0; i < Points; ++i) {
        const double x = width() * double(i) / (Points - 1);
        double y = height() / 2.0 + 20 * std::sin(i * 0.05 + channel);
        if (channel == 0)
            y += (m_pointer.y() - height() / 2.0) * std::exp(-std::pow((x - m_pointer.x()) / 40, 2));
        points << QPointF(x, y);
    }
    return points;
}

void PlainCurves::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(21, 27, 38));
    painter.setRenderHint(QPainter::Antialiasing);
    for (int c = 0; c < Curves; ++c) {
        // Hue steps by 36 degrees, so the ten curves span 0 to 324.
        painter.setPen(QPen(QColor::fromHsv(36 * c, 200, 230), 2));
        painter.drawPolyline(curve(c));
    }
}
