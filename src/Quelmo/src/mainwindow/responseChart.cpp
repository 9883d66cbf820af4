/*
 * Builds the output response chart's widgets, hands the plot widget to a ResponsePlot, and keeps
 * the line buttons and the plot's graphs in step. build() runs first because it makes the
 * QCustomPlot the ResponsePlot draws on. A toggle shows or hides that channel's graph and records
 * the choice in the button's "currIndex". A selection change reads that property to decide whether
 * the previous channel's graph stays shown.
 */
#include "responseChart.h"

#include "deviceRecords.h"
#include "eqChannels.h"
#include "formParts.h"
#include "lineButton.h"
#include "responsePlot.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <qcustomplot.h>

using FormParts::named;

ResponseChart::ResponseChart(EqChannels *channels, QWidget *parent) : QObject(parent), m_channels(channels)
{
    build(parent);
    // true turns on the crossover markers; channel and band counts are the output records'.
    m_plot = new ResponsePlot(m_curvePlot, m_channels, Records::OutputChannels, Records::OutputBands, true, this);
    m_plot->InitializePlot(QFont(QStringLiteral("Microsoft YaHei"), 14));
    int n = 0;
    // Buttons count from 1: CH1 is channel 0.
    for (QPushButton *button : qAsConst(m_lineButtons)) {
        ++n;
        button->setText(QStringLiteral("CH%1").arg(n));
        setUpLineButton(button, n);
        connect(button, &QPushButton::toggled, this,
                [this, button](bool shown) { onLineButtonToggled(button, shown); });
    }
}

void ResponseChart::build(QWidget *parent)
{
    m_root = named<QWidget>(parent, "ChartBGWidget");
    auto *row = new QHBoxLayout(m_root);
    row->setObjectName(QStringLiteral("horizontalLayout_10"));
    row->setSpacing(0);
    row->setContentsMargins(2, 2, 2, 2);
    m_curvePlot = named<QCustomPlot>(m_root, "CurvePlot");
    row->addWidget(m_curvePlot);
    QWidget *column = named<QWidget>(m_root, "JointDebuggingWidget");
    auto *buttons = new QVBoxLayout(column);
    buttons->setObjectName(QStringLiteral("verticalLayout_2"));
    buttons->setSpacing(2);
    buttons->setContentsMargins(2, 2, 2, 2);
    // One button per output channel in channel order, so entry c belongs to channel c.
    for (int n = 1; n <= Records::OutputChannels; ++n) {
        auto *button = new QPushButton(column);
        button->setObjectName(QStringLiteral("CH%1_Line_Button").arg(n));
        button->setMinimumSize(38, 10);
        buttons->addWidget(button);
        m_lineButtons.append(button);
    }
    row->addWidget(column);
    // The plot takes all spare width; the button column keeps its own.
    row->setStretch(0, 1);
}

void ResponseChart::onLineButtonToggled(QPushButton *button, bool shown)
{
    const int c = button->property("index").toInt() - 1;
    // The selected channel's button cannot be unchecked. It is checked again with its signals
    // blocked, so this slot is not entered again, and the plot is left alone.
    if (c == m_channels->current()) {
        const QSignalBlocker blocker(button);
        button->setChecked(true);
        return;
    }
    m_plot->showLine(c, shown);
    button->setProperty("currIndex", shown ? c : -1);
}

void ResponseChart::showSelection(int current, int previous)
{
    // A line button left on keeps the previous channel's line shown.
    const bool previousLineShown =
        previous >= m_lineButtons.size() || m_lineButtons[previous]->property("currIndex").toInt() != -1;
    if (!previousLineShown) {
        const QSignalBlocker blocker(m_lineButtons[previous]);
        m_lineButtons[previous]->setChecked(false);
    }
    if (current < m_lineButtons.size()) {
        const QSignalBlocker blocker(m_lineButtons[current]);
        m_lineButtons[current]->setChecked(true);
    }
    m_plot->showSelection(current, previous, previousLineShown);
}
