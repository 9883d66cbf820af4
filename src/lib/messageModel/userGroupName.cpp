/*
 * Converts preset group names between QString and GBK slot bytes one character at a time, so a
 * surrogate pair is never split and a shortened name ends on a whole character.
 */
#include "userGroupName.h"

#include <QTextCodec>

namespace {

QTextCodec *gbk()
{
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec;
}

int unitsAt(const QString &text, int i)
{
    // A high surrogate as the last unit counts as one unit on its own.
    return (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
}

}

QByteArray UserGroupName::encode(const QString &name)
{
    QByteArray bytes;
    for (int i = 0; i < name.size();) {
        const int units = unitsAt(name, i);
        const QByteArray character = gbk()->fromUnicode(name.mid(i, units));
        // The first character that would overflow the slot ends the name; no later, shorter one is
        // tried.
        if (bytes.size() + character.size() > SlotSize)
            break;
        bytes += character;
        i += units;
    }
    return bytes;
}

QString UserGroupName::unstorableCharacter(const QString &name)
{
    for (int i = 0; i < name.size();) {
        const int units = unitsAt(name, i);
        const QString character = name.mid(i, units);
        if (!gbk()->canEncode(character))
            return character;
        i += units;
    }
    return QString();
}

QString UserGroupName::decode(const uint8_t *slot)
{
    const auto *bytes = reinterpret_cast<const char *>(slot);
    return gbk()->toUnicode(bytes, int(qstrnlen(bytes, SlotSize)));
}
