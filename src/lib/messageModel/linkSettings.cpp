/*
 * Reads the factory-reset byte from the per-user settings, accepting decimal or 0x-prefixed hex.
 */
#include "linkSettings.h"

#include "protocol.h"

#include <QSettings>

std::optional<uint8_t> LinkSettings::factoryResetKey()
{
    const QSettings settings(QString::fromLatin1(Protocol::SettingsOrganization),
                             QString::fromLatin1(Protocol::SettingsApplication));
    const QVariant value = settings.value(QString::fromLatin1(FactoryResetKeyName));
    // A missing key gives an invalid value and no key.
    if (!value.isValid())
        return std::nullopt;
    // Base 0 would read a leading zero as octal: "010" must be ten.
    const QString text = value.toString().trimmed();
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    // For example, "0x1F" parses "1F" in base 16 to 31, while "0x" alone leaves an empty string
    // that fails to parse.
    const uint key = (hex ? text.mid(2) : text).toUInt(&ok, hex ? 16 : 10);
    // "256" parses but is above 0xFF, so no key is returned.
    if (!ok || key > 0xFF)
        return std::nullopt;
    return uint8_t(key);
}
