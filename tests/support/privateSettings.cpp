/*
 * Points the per-user native settings at this object's temporary folder.
 */
#include "privateSettings.h"

#include <QSettings>

QuelmoTest::PrivateSettings::PrivateSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
}
