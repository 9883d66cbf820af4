// Set-up of the EQ band panel, the EQ mode section and the response plot,
// and the window's names for their operations.

#include "m_widget.h"
#include "m_widget_form.h"

#include "InputSpinBox.h"
#include "curveeq.h"
#include "eqBandPanel.h"
#include "eqModeControls.h"
#include "globaltables.h"
#include "outputEqChannels.h"
#include "deviceRecords.h"
#include "responseChart.h"
#include "responsePlot.h"

// m_eqChannels must come first, because the panel, the mode section and the chart all take its raw
// pointer. m_jointTuning must already exist, which the constructor ensures by calling
// createJointTuning() earlier. The unique_ptr owns the channels, and the destructor resets it
// explicitly.
void m_widget::InitializePlot()
{
    m_eqChannels = std::make_unique<OutputEqChannels>(m_editor, m_jointTuning);
    m_eqPanel = new EqBandPanel(m_eqChannels.get(), Records::OutputBands, ui.widget_Eq, m_titleFont, this);
    m_eqModes = new EqModeControls(m_editor, m_eqChannels.get(), m_eqPanel, ui.centerwidget);
    m_chart = new ResponseChart(m_eqChannels.get(), ui.centerwidget);
    m_plot = m_chart->plot();
    m_eqModes->setPlot(m_plot);
    // These two connections tie the plot and the panel in both directions. Dragging a band on the
    // plot updates the panel's controls, and an edit in the panel redraws the plot's curve.
    connect(m_plot, &ResponsePlot::sig_bandMoved, m_eqPanel, &EqBandPanel::SyncEqControls);
    connect(m_eqPanel, &EqBandPanel::sig_curveChanged, m_plot, &ResponsePlot::showChannelCurve);
}

void m_widget::InitializationEqLayout()
{
    // There are five column headers, and the first and last are empty.
    m_eqPanel->InitializationEqLayout(ui.widget_Eq, {QString(), tr("频率"), tr("Q值"), tr("增益"), QString()}, 1, 1);
    m_eqPanel->enableKeyboardMoves();
}

// This and the members below only pass the call on to the response plot.
void m_widget::RedrawCurve(CurveEq *curve, int point)
{
    m_plot->RedrawCurve(curve, point);
}

void m_widget::RedrawCurrentCurve(int point)
{
    m_plot->RedrawCurrentCurve(point);
}

void m_widget::SyncEqControls(int band)
{
    m_eqPanel->SyncEqControls(band);
}

bool m_widget::isClickLabel(QCPItemText *item, QPointF pixel) const
{
    return m_plot->isClickLabel(item, pixel);
}

// The curve argument is dropped, and the plot answers from x and y alone.
int m_widget::IsClickBandLabel(CurveEq *, double x, double y) const
{
    return m_plot->IsClickBandLabel(x, y);
}

int m_widget::IsClickControlPoint(CurveEq *, double x, double y) const
{
    return m_plot->IsClickControlPoint(x, y);
}

void m_widget::slot_PlotMousePress(QMouseEvent *event)
{
    m_plot->slot_PlotMousePress(event);
}

void m_widget::slot_PlotMouseMove(QMouseEvent *event)
{
    m_plot->slot_PlotMouseMove(event);
}

void m_widget::slot_PlotMouseRelease(QMouseEvent *event)
{
    m_plot->slot_PlotMouseRelease(event);
}
