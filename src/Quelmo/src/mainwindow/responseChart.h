#pragma once

#include <QList>
#include <QObject>

class EqChannels;
class QCustomPlot;
class QPushButton;
class QWidget;
class ResponsePlot;

// The output channels' response plot with its ten line buttons beside it
// ("ChartBGWidget"). A line button keeps its channel's curve shown beside the
// selected channel's; the selected channel's own button stays checked.
class ResponseChart : public QObject
{
    Q_OBJECT

public:
    ResponseChart(EqChannels *channels, QWidget *parent);

    QWidget *widget() const { return m_root; }
    ResponsePlot *plot() const { return m_plot; }
    // Entry c is channel c's line button.
    const QList<QPushButton *> &lineButtons() const { return m_lineButtons; }

    // The selection moved from previous to current: the previous channel's
    // line goes unless its button keeps it, the current one is drawn filled.
    void showSelection(int current, int previous);

private:
    void build(QWidget *parent);
    void onLineButtonToggled(QPushButton *button, bool shown);

    EqChannels *m_channels;
    QWidget *m_root = nullptr;
    QCustomPlot *m_curvePlot = nullptr;
    QList<QPushButton *> m_lineButtons;
    ResponsePlot *m_plot = nullptr;
};
