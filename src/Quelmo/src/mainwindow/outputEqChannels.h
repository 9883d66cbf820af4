#pragma once

#include "eqChannels.h"

#include <QList>
#include <QPair>

class MessageModel;

// The main window's output channels for the EQ band panel and the response
// plot: the shown channel is the selected one, bands are output blocks 0..30,
// and edits follow the channel copy's left/right pairs.
class OutputEqChannels : public EqChannels
{
public:
    // The lists are the window's own, read as they are at each call.
    OutputEqChannels(MessageModel *model, const QList<CurveEq *> &curves, const QList<QPair<int, int>> &linkPairs);

    int current() const override;
    CurveEq *curve(int channel) const override;
    EqBand *band(int channel, int band) const override;
    void writeBand(int channel, int band) override;
    QList<int> partners(int channel) const override;

private:
    MessageModel *m_model;
    const QList<CurveEq *> &m_curves;
    const QList<QPair<int, int>> &m_linkPairs;
};
