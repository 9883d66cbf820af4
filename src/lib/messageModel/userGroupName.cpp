#include "userGroupName.h"

#include <QTextCodec>

namespace {

QTextCodec *gbk()
{
    static QTextCodec *const codec = QTextCodec::codecForName("GBK");
    return codec;
}

}

QByteArray UserGroupName::encode(const QString &name)
{
    QByteArray bytes;
    for (int i = 0; i < name.size();) {
        const int units = (name.at(i).isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
        const QByteArray character = gbk()->fromUnicode(name.mid(i, units));
        if (bytes.size() + character.size() > SlotSize)
            break;
        bytes += character;
        i += units;
    }
    return bytes;
}

QString UserGroupName::decode(const uint8_t *slot)
{
    const auto *bytes = reinterpret_cast<const char *>(slot);
    return gbk()->toUnicode(bytes, int(qstrnlen(bytes, SlotSize)));
}
