/*
 * Checks that UserGroupName converts between a group name and the fixed-size byte slot the device
 * keeps it in, with each test slot fed rows by its _data slot. encode must give the expected
 * bytes, and decode of those bytes, zero-filled into a slot, must give back the expected name.
 * unstorableCharacter must report the character that cannot be stored, or a null string. decode
 * must stop at the first NUL and ignore what follows it.
 */
#include "userGroupName.h"
#include "warningguard.h"

#include <QtTest>

#include <cstring>

class TestUserGroupName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void encode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("decoded");

        const QString six = QStringLiteral("低音炮前声场");
        QTest::newRow("latin") << "Rock" << QByteArray("Rock") << "Rock";
        QTest::newRow("six Han characters fit in 12 bytes")
            << six << QByteArray::fromHex("b5cdd2f4c5dac7b0c9f9b3a1") << six;
        // Nine two-byte characters would need 18 bytes, but the expected encoding is 16 bytes, so
        // the name is cut to eight whole characters.
        QTest::newRow("nine Han characters are cut to eight")
            << QStringLiteral("一二三四五六七八九") << QByteArray::fromHex("d2bbb6fec8fdcbc4cee5c1f9c6dfb0cb")
            << QStringLiteral("一二三四五六七八");
        // One single-byte character plus eight two-byte ones would be 17 bytes, but the expected
        // encoding is 15, so the last character is dropped whole rather than split.
        QTest::newRow("no half character at the boundary")
            << QStringLiteral("a一二三四五六七八") << QByteArray::fromHex("61d2bbb6fec8fdcbc4cee5c1f9c6df")
            << QStringLiteral("a一二三四五六七");
        // An empty name encodes to no bytes and decodes from an all-zero slot back to an empty
        // name.
        QTest::newRow("empty") << QString() << QByteArray() << QString();
    }

    void encode()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);

        const QByteArray encoded = UserGroupName::encode(name);
        QCOMPARE(encoded, bytes);
        // The encoded bytes go into a zeroed slot, as the device holds them, so decode sees NULs
        // after the name; the memcpy relies on encode never returning more than SlotSize bytes.
        uint8_t slot[UserGroupName::SlotSize] = {};
        std::memcpy(slot, encoded.constData(), size_t(encoded.size()));
        QCOMPARE(UserGroupName::decode(slot), decoded);
    }

    // A name ends at its first NUL: what the slot held before stays unseen.
    void unstorableCharacter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unstorable");
        QTest::newRow("latin and Han") << QStringLiteral("Ab1低音炮") << QString();
        // A code point outside the basic plane is two UTF-16 units in a QString, and the expected
        // result is the whole code point, not one half.
        QTest::newRow("beyond the basic plane") << QStringLiteral("低") + QString::fromUcs4(U"\U00020000")
                                                << QString::fromUcs4(U"\U00020000");
        QTest::newRow("emoji") << QString::fromUcs4(U"A\U0001F600") << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("empty") << QString() << QString();
    }

    void unstorableCharacter()
    {
        QFETCH(QString, name);
        QFETCH(QString, unstorable);
        QCOMPARE(UserGroupName::unstorableCharacter(name), unstorable);
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("name");
        QTest::newRow("old name after the NUL") << QByteArray("AB\0oldname", 10) << "AB";
        QTest::newRow("all sixteen bytes") << QByteArray("Sixteen bytes ok") << "Sixteen bytes ok";
        QTest::newRow("Han characters, then an old one") << QByteArray::fromHex("b5cdd2f400c5da") << QStringLiteral("低音");
        // A NUL first gives an empty name; QCOMPARE treats an empty and a null QString as equal.
        QTest::newRow("NUL first") << QByteArray("\0abc", 4) << QString();
    }

    void decode()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, name);
        uint8_t bytes[UserGroupName::SlotSize] = {};
        // qMin keeps a row longer than the slot from overrunning the array; a shorter row leaves
        // the rest of the slot zero.
        std::memcpy(bytes, slot.constData(), size_t(qMin(slot.size(), int(sizeof bytes))));
        QCOMPARE(UserGroupName::decode(bytes), name);
    }
};

QTEST_GUILESS_MAIN(TestUserGroupName)
#include "tst_userGroupName.moc"
