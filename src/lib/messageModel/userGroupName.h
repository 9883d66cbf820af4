#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Preset group names travel and are stored as GBK bytes: the device and the
// preset files written on the systems this tool comes from hold GBK, whatever
// the local encoding here is.
namespace UserGroupName {

constexpr int SlotSize = 16;

// The name's GBK bytes, at most SlotSize of them, cut between characters.
QByteArray encode(const QString &name);

// The first character of the name that GBK cannot hold (one or two UTF-16
// units), or an empty string when every one fits.
QString unstorableCharacter(const QString &name);

// The text of a 16-byte slot, up to its first NUL; empty for a zero slot.
// Every place that shows a group name decodes it here.
QString decode(const uint8_t *slot);

}
