// Keeps the panels beside the strip in step with the records the message
// model holds (the title bar, the strip, the car picture and the crossover
// editor show their own).
// Values shown from the device are set on the widgets directly (signals
// blocked), so showing them never moves linked partners nor writes anything
// back; only the user's own edits go through the edit handlers.

#include "m_widget.h"
#include "appLog.h"
#include "m_widget_form.h"

#include "carPicture.h"
#include "channelStrip.h"
#include "crossoverEditor.h"
#include "curveeq.h"
#include "eqBandValues.h"
#include "speakerTypes.h"
#include "globaltables.h"
#include "messageModel.h"
#include "qcustomplot.h"
#include "quelmoConstants.h"


void m_widget::ControlDataReception()
{
    connect(m_model, &MessageModel::sig_MissionCompleted, this, [] { qCDebug(lcWindow) << "当前消息发送任务完成"; });
    connect(m_model, &MessageModel::sig_OutputData1ValueChange, this, &m_widget::showChannelData);
    connect(m_model, &MessageModel::sig_OutputData1ValueChange, this, &m_widget::slot_OutputData1SetValue);
    connect(m_model, &MessageModel::sig_SystemData5ValueChange, this, &m_widget::showLockState);
    connect(m_model, &MessageModel::sig_RecordUnreadable, this, &m_widget::lockUnreadCode);

    // The device is known only between its version answer and the end of the link.
    connect(m_model, &MessageModel::sig_UsbConnect, this, [this] { m_deviceRecognised = true; });
    connect(m_model, &MessageModel::sig_UsbDisconnect, this, [this] { m_deviceRecognised = false; });
    connect(m_model, &MessageModel::sig_VersionError, this, [this] { m_deviceRecognised = false; });
}

void m_widget::loadCurve(int channel, const output& record)
{
    if (channel < 0 || channel >= m_curves.size() || !m_curves[channel])
        return;
    CurveEq* curve = m_curves[channel];
    for (int k = 0; k < Quelmo::BandCount; ++k)
        EqBandValues::loadIntoCurve(*curve, k, record.EQ[k]);
    CrossoverEditor::loadIntoCurve(*curve, record);
    curve->Recalculate();
}

void m_widget::showChannelData(uint8_t channelId, const output* data, bool type)
{
    const int c = channelId;
    const output* record = outputRecord(c);
    if (!record || !data)
        return;
    if (!type)
        return;
    loadCurve(c, *record);
    // The editors of the shown channel follow its record, so that the next
    // edit starts from the device's values.
    if (c == g_currentChannel) {
        m_crossoverEditor->showRecord(*record);
        showEqBands(c, *record);
    }
    if (c == Quelmo::ChannelCount - 1)
        RefreshChannelView();
}

void m_widget::slot_OutputData1SetValue(uint8_t channelId, const output* data, bool type)
{
    const output* record = outputRecord(channelId);
    if (type || !record || !data)
        return;
    showEqBands(channelId, *record);
}

QCPGraph* m_widget::channelGraph(int channel) const
{
    if (channel < 0 || channel >= ui->CurvePlot->graphCount() || channel >= m_curves.size()
        || !m_curves[channel])
        return nullptr;
    return ui->CurvePlot->graph(channel);
}

void m_widget::RefreshChannelView()
{
    const int current = g_currentChannel;
    const int previous = g_previousChannel;
    m_strip->showSelection(current);

    m_crossoverEditor->openLimits();

    m_model->RefreshOutputData(static_cast<uint8_t>(current));

    if (previous < m_lineButtons.size() && m_lineButtons[previous]->property("currIndex").toInt() == -1) {
        const QSignalBlocker blocker(m_lineButtons[previous]);
        m_lineButtons[previous]->setChecked(false);
        if (QCPGraph* graph = channelGraph(previous))
            graph->setVisible(false);
    }
    if (QCPGraph* graph = channelGraph(previous))
        graph->setBrush(Qt::NoBrush);
    if (current < m_lineButtons.size()) {
        const QSignalBlocker blocker(m_lineButtons[current]);
        m_lineButtons[current]->setChecked(true);
    }
    if (QCPGraph* graph = channelGraph(current)) {
        QColor fill(g_channelColors.value(current));
        fill.setAlpha(80);
        graph->setBrush(QBrush(fill));
        graph->setData(m_curves[current]->m_plotKeys, m_curves[current]->m_total);
        graph->setVisible(true);
        ui->CurvePlot->replot(QCustomPlot::rpQueuedReplot);
    }

    m_carPicture->markPosition(m_speakerTypes->channelPosition(current));
}
