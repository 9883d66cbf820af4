#pragma once

#include <QList>

class CurveEq;
struct EqBand;

// The channels an EQ band panel and its response plot edit: the bands of
// their device records, their response curves and their links. The main
// window's output channels and the input EQ page's inputs each provide one.
class EqChannels
{
public:
    virtual ~EqChannels() = default;

    // The channel shown in the band controls and on the plot.
    virtual int current() const = 0;
    virtual CurveEq *curve(int channel) const = 0;
    // The record's band, or nullptr while the model holds no record of the channel.
    virtual EqBand *band(int channel, int band) const = 0;
    // Drops the queued writes of the band's block and writes it.
    virtual void writeBand(int channel, int band) = 0;
    // The channels that follow an edit of `channel`, each once.
    virtual QList<int> partners(int channel) const = 0;
};
