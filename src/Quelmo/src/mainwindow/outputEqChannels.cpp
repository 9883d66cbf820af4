/*
 * Puts the device editor's output records and the joint tuning's pairs behind the EqChannels
 * interface, and owns one CurveEq per output channel. Band reads and writes go straight to the
 * editor. A curve is reloaded from its record when the editor replaces that output, or when it
 * changes the EQ of a channel that is not selected. bandsReplaced follows each replacement reload,
 * so views can redraw.
 */
#include "outputEqChannels.h"

#include "curveRecords.h"
#include "curveeq.h"
#include "deviceEditor.h"
#include "globaltables.h"
#include "jointTuning.h"

OutputEqChannels::OutputEqChannels(DeviceEditor *editor, const JointTuning *jointTuning, QObject *parent)
    : EqChannels(parent), m_editor(editor), m_jointTuning(jointTuning)
{
    // Curves are made in channel order, which curve() relies on.
    for (int c = 0; c < Records::OutputChannels; ++c)
        m_curves.append(new CurveEq);
    connect(m_editor, &DeviceEditor::outputReplaced, this, [this](int channel) {
        loadCurve(channel);
        emit bandsReplaced(channel);
    });
    // The shown channel's bands reach its curve through the band panel.
    connect(m_editor, &DeviceEditor::eqChanged, this, [this](int channel) {
        if (channel != current())
            loadCurve(channel);
    });
    connect(m_editor, &DeviceEditor::outputUnknown, this, &EqChannels::bandsUnknown);
}

OutputEqChannels::~OutputEqChannels()
{
    // The curves are owned here and freed with this object.
    qDeleteAll(m_curves);
}

int OutputEqChannels::current() const
{
    return g_currentChannel;
}

CurveEq *OutputEqChannels::curve(int channel) const
{
    // A channel outside the list gives null, not a failure.
    return m_curves.value(channel, nullptr);
}

const EqBand *OutputEqChannels::band(int channel, int band) const
{
    // A band outside 0..OutputBands-1, or a channel with no record, gives null.
    if (band < 0 || band >= Records::OutputBands)
        return nullptr;
    const output *record = m_editor->outputRecord(channel);
    return record ? &record->EQ[band] : nullptr;
}

bool OutputEqChannels::setBand(int channel, int band, const EqBand &value)
{
    return m_editor->setBand(channel, band, value);
}

QList<int> OutputEqChannels::partners(int channel) const
{
    return m_jointTuning->partners(channel);
}

bool OutputEqChannels::isUnknown(int channel) const
{
    return m_editor->isOutputUnknown(channel);
}

// A channel's curve is drawn whenever its line button shows it, so every
// received or copied record reaches its curve, not only the selected channel's.
void OutputEqChannels::loadCurve(int channel)
{
    CurveEq *curve = this->curve(channel);
    const output *record = m_editor->outputRecord(channel);
    // A channel without a curve or record is left as it is.
    if (!curve || !record)
        return;
    CurveRecords::loadOutput(*curve, *record);
    curve->Recalculate();
}
