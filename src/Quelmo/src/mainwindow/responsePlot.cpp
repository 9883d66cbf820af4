/*
 * Draws every channel's EQ response on a QCustomPlot and lets the user drag the shown channel's
 * band labels, Q handles and crossover markers. Graph c is channel c. The shown channel's graph,
 * its labels, both handles and the info label sit on a buffered "shown" layer, so a drag repaints
 * that layer alone. Drags write into the shown channel's CurveEq and emit signals instead of
 * redrawing; the redraw comes through RedrawCurve. requestReplot folds redraws into at most one
 * per frame. InitializePlot must run first, since it makes the graphs, layer and items the rest
 * use.
 */
#include "responsePlot.h"

#include "InputSpinBox.h"
#include "curveeq.h"
#include "eqChannels.h"
#include "globaltables.h"

#include "appLog.h"
#include <QFontMetrics>
#include <QMouseEvent>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

// Redraws while dragging follow the screen's pace, not the mouse's.
constexpr int FrameMs = 16;

// Frequencies kept within this band on the log axis, both for drawing labels and for dragging.
constexpr double MinFreq = 20;
constexpr double MaxFreq = 20000;
// Bound for dragged gains, in dB, each side of zero.
constexpr double MaxGainDb = 20;

// Axes, ticks and grid share one pen so that they match.
const QPen axisPen(Qt::darkGray, 1, Qt::SolidLine);

void styleAxis(QCPAxis *axis)
{
    axis->setBasePen(axisPen);
    axis->setTickPen(axisPen);
    axis->setSubTickPen(axisPen);
    axis->setTickLabelColor(Qt::darkGray);
    axis->setLabelColor(Qt::darkGray);
    // Zero inside and outside length: ticks draw no marks, only the grid lines show.
    axis->setTickLength(0, 0);
}

QCPItemText *textItem(QCustomPlot *plot, const QFont &font, const QString &text)
{
    // QCustomPlot puts a new item on its current layer, so callers choose the layer before calling
    // this.
    auto *item = new QCPItemText(plot);
    item->setColor(Qt::white);
    // Centred, so that the position is the text's middle; isClickLabel's hit box relies on that.
    item->setPositionAlignment(Qt::AlignCenter);
    item->setFont(font);
    item->setText(text);
    return item;
}

// Labels stand on a logarithmic axis: a frequency of 0 from a device record
// would put one at minus infinity.
double drawnFreq(double freq)
{
    // For example, 0 is drawn at 20 Hz and 30000 at 20000 Hz.
    return qBound(MinFreq, freq, MaxFreq);
}

}

ResponsePlot::ResponsePlot(QCustomPlot *plot, EqChannels *channels, int channelCount, int bandCount,
                           bool crossoverMarkers, QObject *parent)
    : QObject(parent)
    , m_plot(plot)
    , m_channels(channels)
    , m_channelCount(channelCount)
    , m_bandCount(bandCount)
    , m_crossoverMarkers(crossoverMarkers)
{
    // Single-shot: a request starts it only while it is idle, so several requests give one flush.
    m_replotTimer.setSingleShot(true);
    connect(&m_replotTimer, &QTimer::timeout, this, &ResponsePlot::flushReplot);
}

// Either box may be null; a marker drag then changes only the curve.
void ResponsePlot::setCrossoverBoxes(InputSpinBox *highPass, InputSpinBox *lowPass)
{
    m_highPassBox = highPass;
    m_lowPassBox = lowPass;
}

// While set, dragging a band label changes its gain only.
void ResponsePlot::setKeepFrequency(bool keep)
{
    m_keepFrequency = keep;
}

void ResponsePlot::InitializePlot(const QFont &plotFont)
{
    // No drag is under way and no point is selected yet.
    m_dragBand = m_selectedBand = m_dragHandle = -1;
    m_plot->setBackground(QBrush(Qt::transparent));
    // The plot tells Qt it paints every pixel itself; with a transparent
    // background the picture behind it must be painted first, or each
    // frame is drawn over the last.
    m_plot->setAttribute(Qt::WA_OpaquePaintEvent, false);

    QCPAxis *x = m_plot->xAxis;
    QCPAxis *y = m_plot->yAxis;
    styleAxis(x);
    styleAxis(y);
    y->setSubTickLength(0, 0);

    QSharedPointer<QCPAxisTickerLog> logTicker(new QCPAxisTickerLog);
    logTicker->setTickOrigin(20);
    logTicker->setLogBase(2);
    logTicker->setTickCount(18);
    x->setTicker(logTicker);
    x->setScaleType(QCPAxis::stLogarithmic);
    y->ticker()->setTickCount(10);

    // Adds the top and right axes; their ticks and labels are hidden below, so they only close the
    // frame.
    m_plot->axisRect()->setupFullAxesBox(false);
    for (QCPAxis *axis : m_plot->axisRect()->axes())
        axis->setBasePen(axisPen);
    for (QCPAxis *axis : {m_plot->xAxis2, m_plot->yAxis2}) {
        axis->setTicks(false);
        axis->setTickLabels(false);
    }

    // Slightly wider than 20..20000 Hz and ±20 dB, so that points and labels at the limits stay
    // inside the frame.
    x->setRange(19, 22000);
    y->setRange(-22, 22);
    x->grid()->setPen(axisPen);
    y->grid()->setPen(axisPen);

    QSharedPointer<QCPAxisTickerText> textTicker(new QCPAxisTickerText);
    // Pairs ticks with labels only up to the shorter of the two tables.
    for (int i = 0; i < int(g_freqAxisTicks.size()) && i < g_freqAxisLabels.size(); ++i)
        textTicker->addTick(g_freqAxisTicks[i], g_freqAxisLabels[i]);
    x->setTicker(textTicker);

    m_plot->setFont(plotFont);
    m_plot->replot(QCustomPlot::rpQueuedReplot);

    // Every graph starts with the shown channel's data and hidden; showLine, showSelection and
    // RefreshGraph give other channels their own data when they appear.
    const int shown = m_channels->current();
    CurveEq *curve = m_channels->curve(shown);
    for (int i = 0; i < m_channelCount; ++i) {
        QCPGraph *graph = m_plot->addGraph();
        // Graph i takes channel i's colour, so the graph index is the channel.
        graph->setPen(QPen(QColor(g_channelColors.value(i)), 2));
        // A fully transparent fill until showSelection gives the selected graph its fill.
        graph->setBrush(QBrush(QColor(0, 0, 0, 0)));
        if (curve)
            graph->setData(curve->m_plotKeys, curve->m_total, true);
        graph->setVisible(false);
    }

    // Move events without a pressed button drive the hover selection in slot_PlotMouseMove.
    m_plot->setMouseTracking(true);
    connect(m_plot, &QCustomPlot::mouseMove, this, &ResponsePlot::slot_PlotMouseMove);
    connect(m_plot, &QCustomPlot::mousePress, this, &ResponsePlot::slot_PlotMousePress);
    connect(m_plot, &QCustomPlot::mouseRelease, this, &ResponsePlot::slot_PlotMouseRelease);
    m_plot->replot(QCustomPlot::rpQueuedReplot);

    // The shown channel's graph and every item sit on a layer of their own
    // between the other graphs and the axes: a drag redraws that layer alone
    // and the plot composes it with the other layers' buffers, as a full
    // replot would. The (empty) overlay shares the axes' buffer: three in all.
    m_plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    m_plot->addLayer(QStringLiteral("shown"), m_plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    m_activeLayer = m_plot->layer(QStringLiteral("shown"));
    // Buffered: it owns a paint buffer that QCPLayer::replot can redraw alone.
    m_activeLayer->setMode(QCPLayer::lmBuffered);
    // Items made from here until the reset below are placed on the shown layer.
    m_plot->setCurrentLayer(m_activeLayer);

    // One label per band, plus two for the high- and low-pass markers when those are on.
    const int points = m_bandCount + (m_crossoverMarkers ? 2 : 0);
    m_bandLabels.resize(points);

    const QFont handleFont(QStringLiteral("Arial"), 5);
    // Five spaces give the handle a width to click, and its red pen draws a box around them.
    m_leftHandle = textItem(m_plot, handleFont, QStringLiteral("     "));
    m_rightHandle = textItem(m_plot, handleFont, QStringLiteral("     "));
    m_leftHandle->setPen(QPen(Qt::red));
    m_rightHandle->setPen(QPen(Qt::red));
    m_infoLabel = textItem(m_plot, QFont(QStringLiteral("Arial"), 9), QString());
    // Read over the curves it stands on.
    m_infoLabel->setBrush(QColor(21, 27, 38, 200));
    m_infoLabel->setPadding(QMargins(3, 1, 3, 1));

    const QFont labelFont(QStringLiteral("Arial"), 11);
    for (int b = 0; b < m_bandCount; ++b) {
        m_bandLabels[b] = textItem(m_plot, labelFont, QString::number(b + 1));
        if (curve)
            m_bandLabels[b]->position->setCoords(drawnFreq(curve->m_freq[b]), curve->m_gain[b]);
    }
    if (curve) {
        const double f0 = curve->m_freq[0];
        const double g0 = curve->m_gain[0];
        // The handles start a factor of e^0.1 each side of band 1: 1000 Hz puts them near 905 and
        // 1105 Hz. placeHandles later places them in pixels.
        m_leftHandle->position->setCoords(f0 / std::exp(0.1), g0);
        m_rightHandle->position->setCoords(f0 * std::exp(0.1), g0);
        m_infoLabel->setText(QStringLiteral("%1Hz %2Q %3dB").arg(f0, 0, 'g').arg(curve->m_q[0], 0, 'g')
                                 .arg(g0, 0, 'g'));
        // 3 dB below the point, so it does not cover the band's label.
        m_infoLabel->position->setCoords(f0, g0 - 3);
    }
    if (m_crossoverMarkers) {
        m_bandLabels[highPassPoint()] = textItem(m_plot, labelFont, QStringLiteral("H"));
        m_bandLabels[lowPassPoint()] = textItem(m_plot, labelFont, QStringLiteral("L"));
        if (curve) {
            // The markers stand at fixed gains, -8 and -12 dB, so they stay apart even at one
            // frequency.
            m_bandLabels[highPassPoint()]->position->setCoords(drawnFreq(curve->m_hpFreq), -8);
            m_bandLabels[lowPassPoint()]->position->setCoords(drawnFreq(curve->m_lpFreq), -12);
        }
    }
    // Anything made after this returns to "main".
    m_plot->setCurrentLayer(QStringLiteral("main"));

    // Hidden until a hover or drag picks a point through RedrawCurve.
    m_leftHandle->setVisible(false);
    m_rightHandle->setVisible(false);
    m_infoLabel->setVisible(false);
}

void ResponsePlot::RedrawCurrentCurve(int point)
{
    RedrawCurve(m_channels->curve(m_channels->current()), point);
}

void ResponsePlot::RedrawCurve(CurveEq *curve, int point)
{
    // Nothing is drawn before InitializePlot has made the labels, or without a curve.
    if (!curve || m_bandLabels.isEmpty())
        return;
    const int shown = m_channels->current();
    const bool unknown = m_channels->isUnknown(shown);
    showUnknown(unknown);
    // An unknown record leaves its labels and graph hidden, and the curve is not recalculated.
    if (unknown)
        return;
    // Recalculated first, so the graph and labels below take the curve's current values.
    curve->Recalculate();

    // Every label stands at its own point of the curve drawn, also the
    // points of a channel just shown; the selected one is red.
    for (int i = 0; i < m_bandLabels.size(); ++i)
        m_bandLabels[i]->setColor(i == point ? Qt::red : Qt::white);
    for (int b = 0; b < m_bandCount; ++b)
        m_bandLabels[b]->position->setCoords(drawnFreq(curve->m_freq[b]), curve->m_gain[b]);
    if (m_crossoverMarkers) {
        m_bandLabels[highPassPoint()]->position->setCoords(drawnFreq(curve->m_hpFreq), -8);
        m_bandLabels[lowPassPoint()]->position->setCoords(drawnFreq(curve->m_lpFreq), -12);
    }

    // graph() gives null for a channel past the graphs made, and the graph step is skipped.
    if (QCPGraph *graph = m_plot->graph(shown)) {
        graph->setData(curve->m_plotKeys, curve->m_total, true);
        graph->setVisible(true);
        // Moves this graph, and the items with it, onto the buffered layer if it is not there yet.
        showOnActiveLayer(shown);
    }

    // Handles belong to bands only; a marker, or -1, shows the info label alone.
    const bool band = point >= 0 && point < m_bandCount;
    m_leftHandle->setVisible(band);
    m_rightHandle->setVisible(band);
    m_infoLabel->setVisible(true);
    if (band)
        placeHandles(curve, point);
    placeInfo(curve, point);
    // Only the shown layer changed, unless showOnActiveLayer or showUnknown has already asked for
    // everything.
    requestReplot(Replot::ShownLayer);
}

// The shown channel's record is unknown: no curve, no points to drag.
void ResponsePlot::showUnknown(bool unknown)
{
    // Labels come back as soon as the record is known; the graph and handles return through the
    // rest of RedrawCurve.
    for (QCPItemText *label : qAsConst(m_bandLabels))
        label->setVisible(!unknown);
    if (!unknown)
        return;
    if (QCPGraph *graph = m_plot->graph(m_channels->current()))
        graph->setVisible(false);
    for (QCPItemText *item : {m_leftHandle, m_rightHandle, m_infoLabel})
        item->setVisible(false);
    // Any drag under way ends, so that a move cannot edit the unknown record.
    m_dragBand = m_dragHandle = -1;
    requestReplot(Replot::Everything);
}

void ResponsePlot::RefreshGraph(int channel)
{
    CurveEq *curve = m_channels->curve(channel);
    QCPGraph *graph = m_plot->graph(channel);
    if (!curve || !graph)
        return;
    curve->Recalculate();
    graph->setData(curve->m_plotKeys, curve->m_total, true);
    // Only the graph on the buffered layer can be redrawn alone; any other graph lives in main's
    // buffer.
    requestReplot(channel == m_activeChannel ? Replot::ShownLayer : Replot::Everything);
}

void ResponsePlot::showChannelCurve(int channel, int point)
{
    // The selected channel gets the full label and handle redraw; any other channel only updates
    // its graph.
    if (channel == m_channels->current())
        RedrawCurrentCurve(point);
    else
        RefreshGraph(channel);
}

QCPGraph *ResponsePlot::channelGraph(int channel) const
{
    // A channel outside the graphs, or without a curve, gives null, so callers check once.
    if (channel < 0 || channel >= m_plot->graphCount() || !m_channels->curve(channel))
        return nullptr;
    return m_plot->graph(channel);
}

void ResponsePlot::showLine(int channel, bool shown)
{
    QCPGraph *graph = channelGraph(channel);
    if (!graph)
        return;
    CurveEq *curve = m_channels->curve(channel);
    // Without the sorted flag QCustomPlot sorts the keys itself.
    graph->setData(curve->m_plotKeys, curve->m_total);
    graph->setVisible(shown);
    // A kept line is drawn unfilled; only the selected channel's graph has a fill.
    graph->setBrush(Qt::NoBrush);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void ResponsePlot::showChangedLine(int channel)
{
    // The selected channel's edits reach the plot through RedrawCurve instead.
    if (channel == m_channels->current())
        return;
    // Hidden graphs are skipped; showLine and showSelection reload their data when they appear.
    if (QCPGraph *graph = channelGraph(channel); graph && graph->visible())
        RefreshGraph(channel);
}

void ResponsePlot::showSelection(int current, int previous, bool previousLineShown)
{
    // The previous channel's fill always goes; its line stays only when its button keeps it.
    if (QCPGraph *graph = channelGraph(previous)) {
        if (!previousLineShown)
            graph->setVisible(false);
        graph->setBrush(Qt::NoBrush);
    }
    // An unknown channel has no curve: RedrawCurve hid it.
    QCPGraph *graph = channelGraph(current);
    if (!graph || m_channels->isUnknown(current))
        return;
    QColor fill(g_channelColors.value(current));
    // 80 of 255 alpha, so the lines under the fill stay visible.
    fill.setAlpha(80);
    graph->setBrush(QBrush(fill));
    CurveEq *curve = m_channels->curve(current);
    graph->setData(curve->m_plotKeys, curve->m_total);
    graph->setVisible(true);
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

void ResponsePlot::showOnActiveLayer(int channel)
{
    if (channel == m_activeChannel)
        return;
    // Only an index that names an existing graph is moved back to main.
    if (m_activeChannel >= 0 && m_activeChannel < m_plot->graphCount())
        m_plot->graph(m_activeChannel)->setLayer(QStringLiteral("main"));
    m_plot->graph(channel)->setLayer(m_activeLayer);
    // A layer draws in the order its children joined: the items go back on
    // top of the graph that just joined.
    for (QCPItemText *item : {m_leftHandle, m_rightHandle, m_infoLabel})
        item->setLayer(m_activeLayer);
    for (QCPItemText *label : qAsConst(m_bandLabels))
        label->setLayer(m_activeLayer);
    m_activeChannel = channel;
    // Layer membership changed, so every buffer is redrawn.
    requestReplot(Replot::Everything);
}

int ResponsePlot::textAdvance(const QCPItemText *item) const
{
    // Pixel width of the item's text in its own font; it sets the gap between a label and its
    // handles.
    return QFontMetrics(item->font()).horizontalAdvance(item->text());
}

void ResponsePlot::placeHandles(CurveEq *curve, int band)
{
    // In pixels, so that the handles keep their spacing at any frequency on the log axis.
    const QPointF p = m_bandLabels[band]->position->pixelPosition();
    const double w = textAdvance(m_bandLabels[band]);
    // A larger code is a wider band: the handles move apart.
    const double q = curve->m_q[band];
    // Each handle stands the text width plus half the Q code from the label's centre. Width 8 and
    // code 40 put them 28 px each side.
    m_leftHandle->position->setPixelPosition(QPointF(p.x() - w - q / 2, p.y()));
    m_rightHandle->position->setPixelPosition(QPointF(p.x() + w + q / 2, p.y()));
}

void ResponsePlot::placeInfo(CurveEq *curve, int point)
{
    if (point >= 0 && point < m_bandCount) {
        const double f = curve->m_freq[point];
        const double g = curve->m_gain[point];
        // Frequency in whole Hz, Q converted from its code to three decimals, gain to 0.1 dB.
        m_infoLabel->setText(QStringLiteral("F:%1Hz Q:%2 G:%3dB")
                                 .arg(f, 0, 'f', 0)
                                 .arg(qValueOfCode(int(curve->m_q[point])), 0, 'f', 3)
                                 .arg(g, 0, 'f', 1));
        // The centre is kept between 35 and 10900 Hz. The label sits 3 dB below the point, or 3 dB
        // above it at -15 dB and lower: -18 dB puts it at -15.
        m_infoLabel->position->setCoords(std::min(std::max(f, 35.0), 10900.0), g <= -15 ? g + 3 : g - 3);
        return;
    }
    // Any point that is neither a band nor the high-pass marker is described as the low-pass one.
    const bool highPass = point == highPassPoint();
    const double f = highPass ? curve->m_hpFreq : curve->m_lpFreq;
    m_infoLabel->setText(QStringLiteral("F:%1Hz").arg(f, 0, 'f', 0));
    // The label sits 3 dB above the high-pass marker (-8) or 3 dB below the low-pass one (-12).
    m_infoLabel->position->setCoords(std::min(std::max(f, 23.0), 16400.0), highPass ? -5 : -15);
}

bool ResponsePlot::isClickLabel(QCPItemText *item, QPointF pixel) const
{
    // The hit box has the text's width and the font's height, centred on the position. Halves are
    // integers, so a 9 px width spans 4 px each side.
    const QPointF p = item->position->pixelPosition();
    const QFontMetrics metrics(item->font());
    const int halfWidth = metrics.horizontalAdvance(item->text()) / 2;
    const int halfHeight = metrics.height() / 2;
    return p.x() - halfWidth <= pixel.x() && pixel.x() <= p.x() + halfWidth && p.y() - halfHeight <= pixel.y()
        && pixel.y() <= p.y() + halfHeight;
}

int ResponsePlot::IsClickBandLabel(double x, double y) const
{
    // The first label whose box holds the pixel decides. A hidden one gives -1 even if a visible
    // label behind it is also hit.
    for (int i = 0; i < m_bandLabels.size(); ++i) {
        if (isClickLabel(m_bandLabels[i], QPointF(x, y)))
            return m_bandLabels[i]->visible() ? i : -1;
    }
    return -1;
}

int ResponsePlot::IsClickControlPoint(double x, double y) const
{
    // When both boxes hold the pixel, the right handle (2) wins because it is tested last.
    int handle = -1;
    if (isClickLabel(m_leftHandle, QPointF(x, y))) {
        qCDebug(lcWindow) << "左";
        handle = 1;
    }
    if (isClickLabel(m_rightHandle, QPointF(x, y))) {
        qCDebug(lcWindow) << "右";
        handle = 2;
    }
    return handle;
}

QPointF ResponsePlot::pointerPixel(const QMouseEvent *event) const
{
    // Rounds to the nearest whole pixel: 10.5 becomes 11 and 10.4 becomes 10.
    return QPointF(std::floor(event->localPos().x() + 0.5), std::floor(event->localPos().y() + 0.5));
}

void ResponsePlot::slot_PlotMousePress(QMouseEvent *event)
{
    // No drag starts on an unknown record.
    if (m_channels->isUnknown(m_channels->current()))
        return;
    const QPointF p = pointerPixel(event);
    const int point = IsClickBandLabel(p.x(), p.y());
    if (point != -1)
        m_dragBand = point;
    // Handles are grabbed only after a hover has selected a point. A press can start both drags;
    // the move handler serves the label drag first.
    if (m_selectedBand != -1) {
        const int handle = IsClickControlPoint(p.x(), p.y());
        if (handle != -1)
            m_dragHandle = handle;
    }
}

void ResponsePlot::slot_PlotMouseRelease(QMouseEvent *)
{
    m_dragBand = -1;
    m_dragHandle = -1;
}

void ResponsePlot::slot_PlotMouseMove(QMouseEvent *event)
{
    const QPointF p = pointerPixel(event);
    if (m_dragBand != -1) {
        dragLabel(m_dragBand, p);
        return;
    }
    if (m_dragHandle == 1 || m_dragHandle == 2) {
        // Only a band has handles; with a marker selected the drag does nothing.
        if (m_selectedBand >= 0 && m_selectedBand < m_bandCount)
            dragHandle(p);
        return;
    }
    // With no drag under way, hovering a label selects it and draws it red; a marker is selected
    // without sig_bandMoved.
    const int point = IsClickBandLabel(p.x(), p.y());
    if (point == -1)
        return;
    m_selectedBand = point;
    RedrawCurrentCurve(point);
    if (point < m_bandCount)
        emit sig_bandMoved(point);
}

void ResponsePlot::dragLabel(int point, QPointF pixel)
{
    CurveEq *curve = m_channels->curve(m_channels->current());
    if (!curve)
        return;
    // Pointer x in Hz, never below 20 Hz: a pointer left of the axis start reads as 20.
    const double f = std::max(m_plot->xAxis->pixelToCoord(pixel.x()), MinFreq);
    if (m_crossoverMarkers && point == highPassPoint()) {
        // Truncated to whole Hz and kept at or below the low-pass frequency, so the markers never
        // cross: 1234.7 Hz with low-pass at 1000 gives 1000.
        int hp = int(std::min(f, MaxFreq));
        if (hp >= curve->m_lpFreq)
            hp = curve->m_lpFreq;
        curve->m_hpFreq = hp;
        // Emitted on the box, so whatever handles an edit typed there handles the drag too; the
        // curve is not redrawn here.
        if (m_highPassBox)
            emit m_highPassBox->editingFinished(hp);
        return;
    }
    if (m_crossoverMarkers && point == lowPassPoint()) {
        int lp = int(std::min(f, MaxFreq));
        // Mirrors the high-pass case: never below the high-pass frequency.
        if (lp <= curve->m_hpFreq)
            lp = curve->m_hpFreq;
        curve->m_lpFreq = lp;
        if (m_lowPassBox)
            emit m_lowPassBox->editingFinished(lp);
        return;
    }
    if (point < 0 || point >= m_bandCount)
        return;
    if (!m_keepFrequency)
        curve->m_freq[point] = std::min(f, MaxFreq);
    // Gain from the pointer's y, clamped to ±20 dB; the curve is not recalculated or replotted
    // here.
    curve->m_gain[point] = qBound(-MaxGainDb, m_plot->yAxis->pixelToCoord(pixel.y()), MaxGainDb);
    emit sig_bandMoved(point);
}

void ResponsePlot::dragHandle(QPointF pixel)
{
    const int band = m_selectedBand;
    CurveEq *curve = m_channels->curve(m_channels->current());
    if (!curve)
        return;
    // The handle's distance from the label centre, less the text width, is half the new Q code,
    // clamped to 4..295. Label at 200, width 8 and left handle at 170 give d = 22 and code 44,
    // undoing placeHandles.
    const double labelX = m_bandLabels[band]->position->pixelPosition().x();
    const double w = textAdvance(m_bandLabels[band]);
    const double d = m_dragHandle == 1 ? labelX - pixel.x() - w : pixel.x() - labelX - w;
    curve->m_q[band] = std::min(std::max(2 * d, 4.0), 295.0);
    emit sig_bandMoved(band);
}

void ResponsePlot::requestReplot(Replot what)
{
    // A full request sticks until the flush, so a later shown-layer request cannot downgrade it.
    if (what == Replot::Everything)
        m_fullReplotPending = true;
    // A pending flush covers this request too.
    if (m_replotTimer.isActive())
        return;
    // Waits out the rest of the frame since the last flush: 5 ms after one it waits 11 ms. From 16
    // ms on it fires at once, and also before the first flush.
    const qint64 since = m_sinceReplot.isValid() ? m_sinceReplot.elapsed() : FrameMs;
    m_replotTimer.start(int(std::max<qint64>(0, FrameMs - since)));
}

void ResponsePlot::flushReplot()
{
    // Stopping lets a direct call cancel a pending flush.
    m_replotTimer.stop();
    // The frame pace counts from this flush.
    m_sinceReplot.restart();
    // Without the buffered layer only a full replot can draw anything.
    const bool everything = m_fullReplotPending || !m_activeLayer;
    m_fullReplotPending = false;
    // The layer falls back to a full replot when the plot's buffers need one.
    if (everything)
        m_plot->replot();
    else
        m_activeLayer->replot();
}
