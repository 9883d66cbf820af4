#pragma once

#include "eqChannels.h"

#include <QList>

#include <cstdint>

class ChTypeButton;
class DeviceEditor;

// The inputs of the input EQ page for the EQ band panel and its plot: the
// shown input is the page's, bands are its seven EQ bands, and an edit moves
// the inputs whose link button carries the same group.
class InputEqChannels : public EqChannels
{
    Q_OBJECT

public:
    // The members are the page's own, read as they are at each call.
    InputEqChannels(DeviceEditor *editor, const QList<CurveEq *> &curves, const uint8_t &currentInput,
                    const QList<ChTypeButton *> &linkButtons);

    int current() const override;
    CurveEq *curve(int channel) const override;
    const EqBand *band(int channel, int band) const override;
    bool setBand(int channel, int band, const EqBand &value) override;
    QList<int> partners(int channel) const override;
    bool isUnknown(int channel) const override;

    // The link group of an input, -1 for none.
    int linkGroup(int channel) const;

private:
    DeviceEditor *m_editor;
    const QList<CurveEq *> &m_curves;
    const uint8_t &m_currentInput;
    const QList<ChTypeButton *> &m_linkButtons;
};
