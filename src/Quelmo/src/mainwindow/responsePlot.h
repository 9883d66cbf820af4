#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QVector>

class CurveEq;
class QCPGraph;
class EqChannels;
class InputSpinBox;
class QCPItemText;
class QCPLayer;
class QCustomPlot;
class QFont;
class QMouseEvent;

// The response plot of an equaliser: one graph per channel, on the shown
// channel's curve a label per band (and, where the plot has them, the
// high-pass marker "H" and the low-pass marker "L"), the selected band's two
// Q handles and a text with the selected point's values. Dragging a label, a
// marker or a handle changes the curve and pushes the values through the band
// boxes (sig_bandMoved) or the crossover frequency boxes, whose handlers store
// and send them; the plot itself writes nothing.
//
// The shown channel's graph and the items sit on a layer of their own, so a
// drag redraws that layer alone; redraws are coalesced to one per frame.
class ResponsePlot : public QObject
{
    Q_OBJECT

public:
    // Point numbers: 0..bandCount-1 the bands, then HighPassPoint and
    // LowPassPoint when the plot has crossover markers.
    ResponsePlot(QCustomPlot *plot, EqChannels *channels, int channelCount, int bandCount,
                 bool crossoverMarkers, QObject *parent = nullptr);

    // The boxes a dragged "H" or "L" reports to.
    void setCrossoverBoxes(InputSpinBox *highPass, InputSpinBox *lowPass);
    // In graphic EQ mode a dragged band keeps its frequency.
    void setKeepFrequency(bool keep);

    // Sets the plot up: axes, grid, one hidden graph per channel, the items.
    void InitializePlot(const QFont &plotFont);
    // Recalculates the curve and shows it as the shown channel's graph, with
    // `point` selected: its label red and moved to its values, the handles
    // and the information text at it.
    void RedrawCurve(CurveEq *curve, int point);
    void RedrawCurrentCurve(int point);
    // A channel's curve changed behind the plot (a linked channel moved):
    // recalculated, its graph takes it.
    void RefreshGraph(int channel);
    // The shown channel's curve redrawn with `point` selected, another
    // channel's graph refreshed: what the band panel's sig_curveChanged asks.
    void showChannelCurve(int channel, int point);
    // A channel's line shown or hidden beside the shown channel, unfilled.
    void showLine(int channel, bool shown);
    // A channel's curve changed: a line shown beside the shown channel takes
    // it; the shown channel's graph follows its own edits.
    void showChangedLine(int channel);
    // The selection moved from previous to current: the previous graph loses
    // its fill and goes unless its line stays shown; the current one is drawn
    // filled in its channel's colour.
    void showSelection(int current, int previous, bool previousLineShown);

    // Whether a pixel point lies on the item's text.
    bool isClickLabel(QCPItemText *item, QPointF pixel) const;
    // The point whose label is at the pixel, -1 for none (or a hidden one).
    int IsClickBandLabel(double x, double y) const;
    // 1 for the left Q handle, 2 for the right one, -1 for none.
    int IsClickControlPoint(double x, double y) const;

    // Draws the pending changes now: the shown channel's layer, or the whole
    // plot when more than that changed.
    void flushReplot();

    int highPassPoint() const { return m_bandCount; }
    int lowPassPoint() const { return m_bandCount + 1; }

    QVector<QCPItemText *> m_bandLabels;
    QCPItemText *m_leftHandle = nullptr;
    QCPItemText *m_rightHandle = nullptr;
    QCPItemText *m_infoLabel = nullptr;
    int m_dragBand = -1;
    int m_selectedBand = -1;
    int m_dragHandle = -1;

signals:
    // A band's point was selected or dragged: its values in the curve are to
    // go through the band's boxes, as edits.
    void sig_bandMoved(int band);

public slots:
    void slot_PlotMousePress(QMouseEvent *event);
    void slot_PlotMouseMove(QMouseEvent *event);
    void slot_PlotMouseRelease(QMouseEvent *event);

private:
    enum class Replot { ShownLayer, Everything };
    void requestReplot(Replot what);
    QCPGraph *channelGraph(int channel) const;
    void showOnActiveLayer(int channel);
    void showUnknown(bool unknown);
    void placeHandles(CurveEq *curve, int band);
    void placeInfo(CurveEq *curve, int point);
    void dragLabel(int point, QPointF pixel);
    void dragHandle(QPointF pixel);
    QPointF pointerPixel(const QMouseEvent *event) const;
    int textAdvance(const QCPItemText *item) const;

    QCustomPlot *m_plot;
    EqChannels *m_channels;
    InputSpinBox *m_highPassBox = nullptr;
    InputSpinBox *m_lowPassBox = nullptr;
    const int m_channelCount;
    const int m_bandCount;
    const bool m_crossoverMarkers;
    bool m_keepFrequency = false;
    QCPLayer *m_activeLayer = nullptr;
    int m_activeChannel = -1;

    QTimer m_replotTimer;
    QElapsedTimer m_sinceReplot;
    bool m_fullReplotPending = false;
};
