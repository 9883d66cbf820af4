// The input page's handlers: filling from the model, input selection,
// polarity, delay, sensitivity, link groups and the curves shown.

#include "InputEq_Dialog.h"

#include "ChTypeButton.h"
#include "curveRecords.h"
#include "curveeq.h"
#include "delay_DoubleSpinBox_control.h"
#include "deviceRecords.h"
#include "dialogLog.h"
#include "eqBandPanel.h"
#include "eqBandValues.h"
#include "globaltables.h"
#include "deviceEditor.h"
#include "responsePlot.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>
#include <qcustomplot.h>

namespace {

constexpr int Inputs = Records::InputChannels;
constexpr int Bands = Records::InputBands;

void setCheckedSilently(QPushButton *button, bool checked)
{
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

}

void InputEq_Dialog::ControlDataReception()
{
    showSensitivity();
    for (int j = 0; j < Inputs; ++j) {
        if (const input *record = m_editor->inputRecord(j))
            showDelayAndPolarity(j, *record);
    }
    m_inputButtons[0]->setChecked(true);
    // Device reports are not followed, but the sensitivity's block turning
    // unknown or readable is, and so is the return to what the device
    // acknowledged: the page must not keep showing edits it never took.
    m_editor->followSettings(DeviceEditor::Settings::SourceVolumes, this, [this] { showSensitivity(); });
    connect(m_editor, &DeviceEditor::acknowledgedRestored, this, &InputEq_Dialog::showAcknowledged);
    // So is an input turning unknown, and its first good read after that.
    connect(m_editor, &DeviceEditor::inputUnknown, this, [this](int channel) {
        if (const input *record = m_editor->inputRecord(channel); record && channel < Inputs)
            showDelayAndPolarity(channel, *record);
    });
    connect(m_editor, &DeviceEditor::inputReplaced, this, [this](int channel) {
        const input *record = m_editor->inputRecord(channel);
        if (record && channel < Inputs && !m_polarityButtons[channel]->isEnabled())
            showDelayAndPolarity(channel, *record);
    });
}

void InputEq_Dialog::showSensitivity()
{
    const QSignalBlocker blocker(m_sensitivityBox);
    const bool unknown = m_editor->isUnknown(DeviceEditor::Settings::SourceVolumes);
    m_sensitivityBox->setEnabled(!unknown);
    // A code the list does not hold shows no choice: only the user's
    // choice is ever written.
    const int spectrum = m_editor->system().Spectrum;
    m_sensitivityBox->setCurrentIndex(!unknown && spectrum < m_sensitivityBox->count() ? spectrum : -1);
}

void InputEq_Dialog::showDelayAndPolarity(int channel, const input &record)
{
    const bool unknown = m_editor->isInputUnknown(channel);
    m_delayBoxes[channel]->showValue(record.delay);
    m_delayBoxes[channel]->m_lastValue = m_delayBoxes[channel]->value();
    m_delayBoxes[channel]->showUnknown(unknown);
    showPolarity(channel, record.polar != 0);
    m_polarityButtons[channel]->setEnabled(!unknown);
    if (unknown)
        m_polarityButtons[channel]->setText(QString());
}

void InputEq_Dialog::showAcknowledged()
{
    showSensitivity();
    QCustomPlot *plot = m_ui.CurvePlot;
    for (int j = 0; j < Inputs; ++j) {
        const input *record = m_editor->inputRecord(j);
        if (!record)
            continue;
        showDelayAndPolarity(j, *record);
        if (j == m_currentInput) {
            slot_InPutDataSetValue(uint8_t(j), record, false);
            continue;
        }
        // A linked input's curve may carry the edit too, shown or not.
        for (int b = 0; b < Bands; ++b)
            CurveRecords::loadBand(*m_curves[j], b, record->EQ[b]);
        m_curves[j]->Recalculate();
        plot->graph(j)->setData(m_curves[j]->m_plotKeys, m_curves[j]->m_total, true);
    }
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void InputEq_Dialog::slot_InPutDataSetValue(uint8_t channelId, const input *data, bool type)
{
    // Device reports are not followed while the page is open; a refresh
    // the page asked for shows the shown input's bands.
    if (type || !data || channelId != m_currentInput)
        return;
    m_eqPanel->showBands(channelId, data->EQ);
    m_plot->RedrawCurve(m_curves[channelId], 0);
}

void InputEq_Dialog::onInputToggled(int channel, bool checked)
{
    if (!checked)
        return;
    m_previousInput = m_currentInput;
    m_currentInput = uint8_t(channel);
    SwitchInputChannel();
    qCDebug(lcDialogs) << "btnid=" << channel;
}

void InputEq_Dialog::SwitchInputChannel()
{
    const int s = m_currentInput;
    const int p = m_previousInput;
    CurveEq *curve = m_curves[s];
    if (const input *record = m_editor->inputRecord(s)) {
        slot_InPutDataSetValue(uint8_t(s), record, false);
    } else {
        // An input the device has not reported has only its curve: the
        // controls show that, not the input shown before.
        EqBand bands[Bands] {};
        for (int b = 0; b < Bands; ++b) {
            bands[b].freq = uint16_t(curve->m_freq[b]);
            bands[b].bw = uint16_t(curve->m_q[b]);
            bands[b].level = uint16_t(std::lround(curve->m_gain[b] * 10) + EqBandValues::GainZero);
        }
        m_eqPanel->showBands(s, bands);
        m_plot->RedrawCurve(curve, 0);
    }

    QCustomPlot *plot = m_ui.CurvePlot;
    if (m_lineButtons[p]->property("currIndex").toInt() == -1) {
        setCheckedSilently(m_lineButtons[p], false);
        plot->graph(p)->setVisible(false);
    }
    plot->graph(p)->setBrush(Qt::NoBrush);
    setCheckedSilently(m_lineButtons[s], true);
    QColor fill(g_channelColors.value(s));
    fill.setAlpha(80);
    QCPGraph *graph = plot->graph(s);
    graph->setBrush(QBrush(fill));
    graph->setData(curve->m_plotKeys, curve->m_total, true);
    graph->setVisible(true);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void InputEq_Dialog::onLineButtonToggled(int channel, bool shown)
{
    QPushButton *button = m_lineButtons[channel];
    if (channel == m_currentInput) {
        // The shown input's curve cannot be hidden.
        setCheckedSilently(button, true);
        return;
    }
    QCPGraph *graph = m_ui.CurvePlot->graph(channel);
    graph->setData(m_curves[channel]->m_plotKeys, m_curves[channel]->m_total, true);
    graph->setVisible(shown);
    graph->setBrush(Qt::NoBrush);
    m_ui.CurvePlot->replot(QCustomPlot::rpQueuedReplot);
    button->setProperty("currIndex", shown ? channel : -1);
}

void InputEq_Dialog::showPolarity(int channel, bool inverted)
{
    QPushButton *button = m_polarityButtons[channel];
    setCheckedSilently(button, inverted);
    button->setText(inverted ? QStringLiteral("180°") : QStringLiteral("0°"));
}

void InputEq_Dialog::onPolarityToggled(int channel, bool checked)
{
    m_polarityButtons[channel]->setText(checked ? QStringLiteral("180°") : QStringLiteral("0°"));
    m_editor->setInputPolarity(channel, checked);
}

void InputEq_Dialog::onDelayEdited(int channel, double value)
{
    delay_DoubleSpinBox_control *box = m_delayBoxes[channel];
    box->setValue(int(value));
    // The record takes the code the box shows, within its range.
    const auto code = uint16_t(box->value());
    box->m_lastValue = code;
    const input *record = m_editor->inputRecord(channel);
    // Compared with the record as the box shows it: a stored delay beyond the
    // box's range is not written back as the range's end without an edit.
    if (!record || code == qBound(int(box->minimum()), int(record->delay), int(box->maximum())))
        return;
    m_editor->setInputDelay(channel, code);
}

void InputEq_Dialog::onUnitClicked(int unit)
{
    for (delay_DoubleSpinBox_control *box : qAsConst(m_delayBoxes)) {
        box->m_unit = unit;
        box->setValue(box->value());
    }
}

void InputEq_Dialog::onSensitivityChanged(int index)
{
    if (index >= 0)
        m_editor->setInputSensitivity(index);
}

void InputEq_Dialog::onLinkLabelClicked(int index, int colorIndex)
{
    m_linkMenu->close();
    if (index >= FirstSwatchLabel && index < FirstSwatchLabel + g_colorList.size()) {
        setLinkGroup(m_linkButtonIndex, colorIndex);
        qCDebug(lcDialogs) << "colorIndex=" << colorIndex;
    } else if (index == CancelLinkLabel) {
        setLinkGroup(m_linkButtonIndex, -1);
        qCDebug(lcDialogs) << "colorIndex=" << -1;
    } else {
        for (int i = 0; i < m_linkButtons.size(); ++i)
            setLinkGroup(i, -1);
    }
}

void InputEq_Dialog::setLinkGroup(int channel, int group)
{
    ChTypeButton *button = m_linkButtons.value(channel, nullptr);
    if (!button)
        return;
    if (group >= 0) {
        button->setStyleSheet(QStringLiteral("QToolButton { background-color:%1; border:1px solid %1; "
                                             "color: rgb(254, 254, 254); } "
                                             "QToolButton:hover { border:1px solid rgb(93, 93, 93); }")
                                  .arg(g_colorList.value(group)));
    } else {
        button->setStyleSheet(QStringLiteral("QToolButton { background-color:transparent; "
                                             "border:1px solid rgb(186, 186, 186); color: rgb(254, 254, 254); } "
                                             "QToolButton:hover { border:1px solid rgb(93, 93, 93); }"));
    }
    button->setProperty("colorIndex", QString::number(group));
}
