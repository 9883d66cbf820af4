#include "m_widget.h"

void m_widget::ControlDataReception()
{
}
