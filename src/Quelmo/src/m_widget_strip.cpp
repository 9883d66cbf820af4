#include "m_widget.h"

void m_widget::InitializationControl()
{
}

void m_widget::InitializationConnections()
{
}

void m_widget::ToggleChannelMute()
{
}
