#include "m_widget.h"

void m_widget::slot_Encryption(QString)
{
}

void m_widget::slot_LanguagesSelect()
{
}
