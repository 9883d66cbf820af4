#pragma once

#include "eqChannels.h"

#include <QList>

class DeviceEditor;
class JointTuning;

// The main window's output channels for the EQ band panel and the response
// plot: the shown channel is the selected one, bands are its 31 EQ bands,
// and edits follow the channel copy's left/right pairs. It holds the ten
// response curves. A received record is loaded into its channel's curve
// here, for every channel and only here, and so are the bands changed on a
// channel that is not shown.
class OutputEqChannels : public EqChannels
{
    Q_OBJECT

public:
    // Edits follow the joint tuning's pairs as they are at each edit.
    OutputEqChannels(DeviceEditor *editor, const JointTuning *jointTuning, QObject *parent = nullptr);
    ~OutputEqChannels() override;

    // Entry c is channel c's curve.
    const QList<CurveEq *> &curves() const { return m_curves; }

    int current() const override;
    CurveEq *curve(int channel) const override;
    const EqBand *band(int channel, int band) const override;
    bool setBand(int channel, int band, const EqBand &value) override;
    QList<int> partners(int channel) const override;
    bool isUnknown(int channel) const override;

private:
    void loadCurve(int channel);

    DeviceEditor *m_editor;
    QList<CurveEq *> m_curves;
    const JointTuning *m_jointTuning;
};
