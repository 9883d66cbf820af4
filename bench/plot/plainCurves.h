#pragma once

#include <QPolygonF>
#include <QVector>
#include <QWidget>

// The plain reference for a drag step on X: a widget that draws ten
// curves of 241 points with 2-pixel antialiased pens, one of them
// following the pointer, and repaints itself whole on every move.
class PlainCurves : public QWidget
{
public:
    explicit PlainCurves(QWidget *parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPolygonF curve(int channel) const;

    QPointF m_pointer;
};
