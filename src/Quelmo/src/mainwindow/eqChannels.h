#pragma once

#include <QList>
#include <QObject>

class CurveEq;
struct EqBand;

// The channels an EQ band panel and its response plot edit: the bands of
// their device records, their response curves and their links. The main
// window's output channels and the input EQ page's inputs each provide one.
class EqChannels : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The channel shown in the band controls and on the plot.
    virtual int current() const = 0;
    virtual CurveEq *curve(int channel) const = 0;
    // The record's band, or nullptr while the model holds no record of the channel.
    virtual const EqBand *band(int channel, int band) const = 0;
    // Stores the band, bounded to the device's ranges, and writes it; false
    // when the edit was refused.
    virtual bool setBand(int channel, int band, const EqBand &value) = 0;
    // The channels that follow an edit of `channel`, each once.
    virtual QList<int> partners(int channel) const = 0;
    // A channel whose record the device could not be read for.
    virtual bool isUnknown(int channel) const = 0;

signals:
    // The channel's record was replaced (read, or put back after the device
    // stopped answering); its curve already holds the new bands.
    void bandsReplaced(int channel);
    // The channel's record stayed unreadable.
    void bandsUnknown(int channel);
};
