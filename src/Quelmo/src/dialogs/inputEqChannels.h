#pragma once

#include "eqChannels.h"

#include <QList>

#include <cstdint>

class ChTypeButton;
class MessageModel;
struct input;

// The inputs of the input EQ page for the EQ band panel and its plot: the
// shown input is the page's, bands are input blocks 0..6, and an edit moves
// the inputs whose link button carries the same group.
class InputEqChannels : public EqChannels
{
public:
    // The members are the page's own, read as they are at each call.
    InputEqChannels(MessageModel *model, const QList<CurveEq *> &curves, const uint8_t &currentInput,
                    const QList<ChTypeButton *> &linkButtons);

    int current() const override;
    CurveEq *curve(int channel) const override;
    EqBand *band(int channel, int band) const override;
    void writeBand(int channel, int band) override;
    QList<int> partners(int channel) const override;

    // The link group of an input, -1 for none.
    int linkGroup(int channel) const;

private:
    input *record(int channel) const;

    MessageModel *m_model;
    const QList<CurveEq *> &m_curves;
    const uint8_t &m_currentInput;
    const QList<ChTypeButton *> &m_linkButtons;
};
