#pragma once

#include <QList>

class QPushButton;
class QSlider;
class ChTypeButton;
class channel_volume_DoubleSpinBox_control;

// The channel strip's widgets by column, entry c for channel c. The strip
// builds and holds them; the window forwards to them under the same names.
struct ChannelColumns
{
    QList<QPushButton *> m_channelButtons;
    QList<QSlider *> m_volSliders;
    QList<QPushButton *> m_muteButtons;
    QList<channel_volume_DoubleSpinBox_control *> m_volSpinBoxes;
    QList<QPushButton *> m_polarityButtons;
    QList<QPushButton *> m_soloButtons;
    QList<ChTypeButton *> m_typeButtons;
};
