// Preset files: the converters, the text form, the reader's checks and the
// file helpers, without a window or a device.
#include "presetDocument.h"
#include "presetFormat.h"
#include "warningguard.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using PresetDocument::Content;
using PresetDocument::Kind;
using PresetDocument::Status;

Q_DECLARE_METATYPE(PresetDocument::Kind)
Q_DECLARE_METATYPE(PresetDocument::Status)

namespace {

// Fills every byte of the record, padding included, from a seeded generator. The same seed always
// yields the same bytes, so a failing seed can be replayed.
template<typename Record>
Record randomRecord(quint32 seed)
{
    Record record;
    QRandomGenerator random(seed);
    auto *bytes = reinterpret_cast<uint8_t *>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        bytes[i] = uint8_t(random.bounded(256));
    return record;
}

// One record per output channel, each from its own seed seed*100+c; for example, seed 4, channel 2
// uses seed 402.
QVector<output> randomSet(quint32 seed)
{
    QVector<output> set;
    for (int c = 0; c < Records::OutputChannels; ++c)
        set.append(randomRecord<output>(seed * 100 + quint32(c)));
    return set;
}

QJsonArray toJson(const QVector<output> &set)
{
    QJsonArray array;
    for (const output &record : set)
        array.append(OutputToJson(&record));
    return array;
}

// Compares raw memory, padding included, which is why the records are built byte by byte and
// zeroed with memset.
template<typename Record>
bool sameBytes(const Record &a, const Record &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Records a document is read over: every byte differs from the documents'.
Content baseContent()
{
    Content content;
    for (int c = 0; c < Records::OutputChannels; ++c)
        content.live.append(randomRecord<output>(9000 + quint32(c)));
    content.system = randomRecord<System>(9100);
    return content;
}

// The live set uses seed 1, so channel c has seed 100+c. Group g uses seed 10+g, so group 1,
// channel c has seed 1100+c.
struct AllGroups {
    QVector<output> live = randomSet(1);
    QVector<QVector<output>> groups;
    System system = randomRecord<System>(2);
    AllGroups()
    {
        for (int g = 1; g <= Records::PresetGroups; ++g)
            groups.append(randomSet(quint32(10 + g)));
    }
    // Entry 0 of the sets array is the live set and entry g is group g; this is why
    // kGroup4Channel2 indexes "outPuts" with 4 to reach group 4.
    QJsonObject root() const
    {
        QJsonArray sets;
        sets.append(toJson(live));
        for (const QVector<output> &group : groups)
            sets.append(toJson(group));
        return PresetDocument::build(Kind::All, QStringLiteral("V1.2"), &system, sets);
    }
};

// A single-kind document with an empty version text, its system from seed 3 and its outputs from
// seed 4.
QJsonObject singleRoot()
{
    const System system = randomRecord<System>(3);
    return PresetDocument::build(Kind::Single, QString(), &system, toJson(randomSet(4)));
}

// Replaces (or, with an undefined value, removes) the value at a path of
// member names and array indices.
QJsonValue withPath(const QJsonValue &at, const QVariantList &path, const QJsonValue &value)
{
    // The JSON containers are values, so each level is copied, changed and returned, rebuilding
    // the path back up to the root.
    if (path.isEmpty())
        return value;
    const QVariantList rest = path.mid(1);
    // An int element is read as an array index; any other element is read as a member name.
    if (path.first().type() == QVariant::Int) {
        QJsonArray array = at.toArray();
        const int i = path.first().toInt();
        // removeAt shifts the later elements down. Removing index 9 of a ten-entry array, for
        // example, leaves nine entries rather than a gap.
        if (rest.isEmpty() && value.isUndefined())
            array.removeAt(i);
        else
            array[i] = withPath(array.at(i), rest, value);
        return array;
    }
    QJsonObject obj = at.toObject();
    const QString key = path.first().toString();
    if (rest.isEmpty() && value.isUndefined())
        obj.remove(key);
    else
        obj[key] = withPath(obj.value(key), rest, value);
    return obj;
}

QByteArray textOf(const QJsonObject &root)
{
    return PresetDocument::text(root);
}

// In a single document, "outPuts" is an object holding the "outPut" channel array.
const QVariantList kChannel3 {"outPuts", "outPut", 3};
// In an all-groups document, "outPuts" is an array; entry 4 is group 4.
const QVariantList kGroup4Channel2 {"outPuts", 4, "outPut", 2};

}

class TestPresetFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    // Every field survives the trip except the two the format fixes.
    void recordsRoundTrip()
    {
        for (quint32 seed = 1; seed <= 20; ++seed) {
            const output source = randomRecord<output>(seed);
            output target = randomRecord<output>(seed + 1000);
            const uint8_t keptIn20 = target.IN20VOL;
            JsonToOutput(&target, OutputToJson(&source));
            output expected = source;
            expected.IN20VOL = keptIn20;
            QVERIFY2(sameBytes(target, expected), qPrintable(QString("output seed %1").arg(seed)));

            const System system = randomRecord<System>(seed);
            System systemTarget = randomRecord<System>(seed + 1000);
            const uint32_t keptPawss = systemTarget.Pawss;
            JsonToSystem(&systemTarget, SystemToJson(&system));
            System expectedSystem = system;
            expectedSystem.Pawss = keptPawss;
            QVERIFY2(sameBytes(systemTarget, expectedSystem), qPrintable(QString("system seed %1").arg(seed)));
        }
    }

    void fixedFieldsWrittenAsZero()
    {
        output record = randomRecord<output>(7);
        record.IN20VOL = 55;
        System system = randomRecord<System>(7);
        system.Pawss = 123456;
        // toInt(-1) makes a missing key read as -1, so a zero here shows the key was written as 0.
        QCOMPARE(OutputToJson(&record).value("IN20VOL").toInt(-1), 0);
        QCOMPARE(SystemToJson(&system).value("Pawss").toInt(-1), 0);
        QCOMPARE(SystemToJson(&system).size(), 49);
        QVERIFY(OutputToJson(nullptr).isEmpty());
        QVERIFY(SystemToJson(nullptr).isEmpty());
    }

    void textForm()
    {
        // Pawss is set to a nonzero value so the check below proves it is written as 0. Channel 9
        // is replaced by an empty object to see how a missing channel is printed.
        System system = Records::factorySystem();
        system.Pawss = 654321;
        QJsonArray outputs = toJson(randomSet(5));
        outputs[9] = OutputToJson(nullptr);
        const QByteArray text = textOf(PresetDocument::build(Kind::Single, "V1", &system, outputs));

        const auto at = [&](const char *key) { return text.indexOf(key); };
        QVERIFY(at("\"info\"") < at("\"outPuts\"") && at("\"outPuts\"") < at("\"system\""));
        QVERIFY(at("\"DeviceName\": \"Quelmo\"") < at("\"FileType\": \"single\"")
                && at("\"FileType\"") < at("\"McuVersion\": \"V1\""));
        // Members come out in character order, and '0' sorts before 'V', so IN10VOL precedes
        // IN1VOL.
        QVERIFY(at("\"IN10VOL\"") < at("\"IN1VOL\""));
        QVERIFY(text.contains("\"Pawss\": 0,"));
        // Each level is indented by four spaces; the output objects sit three levels deep at
        // twelve spaces.
        QVERIFY(text.contains("\"outPut\": [\n            {\n                \"AllPassHz\": "));
        QVERIFY(text.contains("\"polarS\": "));
        // an output object ends with "polarS"; the missing channel is {}
        QVERIFY(QRegularExpression("\"polarS\": \\d+\n            }").match(QString::fromLatin1(text)).hasMatch());
        QVERIFY(text.contains("            {\n            }\n        ]"));
        QVERIFY(QRegularExpression("\n    \"info\": \\{\n        \"DeviceName\"").match(QString::fromLatin1(text)).hasMatch());
        // A digit followed by '.', 'e' or 'E' after a colon would mean a number printed as
        // fractional or exponent form.
        const QRegularExpression number(":\\s*-?[0-9]+[.eE]");
        QVERIFY(!number.match(QString::fromLatin1(text)).hasMatch());
        QVERIFY(!text.contains('\t'));
    }

    // -7 is the fallback given to JsonInt, chosen so it cannot be mistaken for a converted value.
    // Fractions truncate toward zero (600.9 gives 600, -1.5 gives -1). Strings, booleans, null, a
    // missing key and values beyond 32 bits all give the fallback.
    void jsonInt_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole") << QJsonValue(600) << 600;
        QTest::newRow("fraction truncated") << QJsonValue(600.9) << 600;
        QTest::newRow("negative fraction toward zero") << QJsonValue(-1.5) << -1;
        QTest::newRow("string") << QJsonValue("600") << -7;
        QTest::newRow("boolean") << QJsonValue(true) << -7;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << -7;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << -7;
        QTest::newRow("beyond 32 bits") << QJsonValue(1e20) << -7;
    }

    void jsonInt()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        QJsonObject obj;
        // An undefined value means the key is left out altogether.
        if (!value.isUndefined())
            obj.insert("gain", value);
        QCOMPARE(JsonInt(obj, "gain", -7), expected);
    }

    // The converters' own tolerance (reached only after the document checks,
    // which refuse such objects; kept for callers that convert directly).
    void convertersTolerance()
    {
        const output before = randomRecord<output>(8);
        output record = before;
        // A top-level "freq" is not a band field, so the bands keep their bytes. A three-byte name
        // overwrites only the first 3 of 8 bytes. A mute of -1 lands as 255, and a missing gain
        // becomes 0.
        JsonToOutput(&record, QJsonObject {{"freq", 1}, {"name", QJsonArray {1, 2, 3}}, {"mute", -1}});
        for (int b = 0; b < 31; ++b)
            QVERIFY(sameBytes(record.EQ[b], before.EQ[b]));
        QCOMPARE(int(record.mute), 255);
        QCOMPARE(int(record.gain), 0);
        QCOMPARE(int(record.IN20VOL), int(before.IN20VOL));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(record.name), 8),
                 QByteArray("\x01\x02\x03", 3) + QByteArray(reinterpret_cast<const char *>(before.name) + 3, 5));

        QJsonObject band {{"freq", 70000}};
        JsonToOutput(&record, QJsonObject {{"EQ", QJsonArray {band}}});
        // 70000 is kept to 16 bits: 70000 - 65536 = 4464.
        QCOMPARE(int(record.EQ[0].freq), 4464);

        System system = randomRecord<System>(8);
        JsonToSystem(&system, QJsonObject {});
        // An empty system object leaves all 96 bytes of group names zeroed.
        QCOMPARE(QByteArray(reinterpret_cast<char *>(system.UserGropName), 96), QByteArray(96, '\0'));
    }

    // The rows also fix the order of the checks. The device name is compared case-sensitively and
    // is checked before the document's shape, and an array root fails parsing even though it
    // carries the right name.
    void readerWarnings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Status>("status");
        const QJsonObject root = singleRoot();
        QTest::newRow("empty") << QByteArray() << Status::Empty;
        QTest::newRow("not JSON") << QByteArray("Quelmo") << Status::ParsingFailed;
        QTest::newRow("array root") << QByteArray("[{\"info\":{\"DeviceName\":\"Quelmo\"}}]") << Status::ParsingFailed;
        QTest::newRow("truncated") << textOf(root).left(textOf(root).size() / 2) << Status::ParsingFailed;
        QTest::newRow("device name in other case")
            << textOf(withPath(root, {"info", "DeviceName"}, "quelmo").toObject()) << Status::ModelMismatch;
        QTest::newRow("no info") << textOf(withPath(root, {"info"}, QJsonValue::Undefined).toObject())
                                 << Status::ModelMismatch;
        QTest::newRow("device name checked before the shape")
            << QByteArray("{\"info\":{\"DeviceName\":\"Other\"}}") << Status::ModelMismatch;
        QTest::newRow("valid") << textOf(root) << Status::Ok;
    }

    void readerWarnings()
    {
        QFETCH(QByteArray, text);
        QFETCH(Status, status);
        Content content = baseContent();
        const Content before = content;
        QCOMPARE(PresetDocument::read(text, Kind::Single, content), status);
        // On any refused document, the live records keep their earlier bytes.
        if (status != Status::Ok) {
            for (int c = 0; c < 10; ++c)
                QVERIFY(sameBytes(content.live[c], before.live[c]));
        }
    }

    // Damaged documents are refused whole: nothing of them reaches the records.
    void damagedDocuments_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QVariantList>("path");
        QTest::addColumn<QJsonValue>("value");
        const QJsonValue gone(QJsonValue::Undefined);

        QTest::newRow("string for a number") << Kind::Single << kChannel3 + QVariantList {"gain"} << QJsonValue("600");
        QTest::newRow("boolean for a number") << Kind::Single << kChannel3 + QVariantList {"mute"} << QJsonValue(true);
        QTest::newRow("null value") << Kind::Single << kChannel3 + QVariantList {"delay"} << QJsonValue(QJsonValue::Null);
        QTest::newRow("missing scalar") << Kind::Single << kChannel3 + QVariantList {"hFreq"} << gone;
        QTest::newRow("missing EQ") << Kind::Single << kChannel3 + QVariantList {"EQ"} << gone;
        QTest::newRow("30 bands") << Kind::Single << kChannel3 + QVariantList {"EQ", 30} << gone;
        QTest::newRow("band without bw") << Kind::Single << kChannel3 + QVariantList {"EQ", 7, "bw"} << gone;
        QTest::newRow("band not an object") << Kind::Single << kChannel3 + QVariantList {"EQ", 7} << QJsonValue(5);
        QTest::newRow("name of 7 bytes") << Kind::Single << kChannel3 + QVariantList {"name", 7} << gone;
        QTest::newRow("name byte 256") << Kind::Single << kChannel3 + QVariantList {"name", 0} << QJsonValue(256);
        QTest::newRow("name byte with a fraction") << Kind::Single << kChannel3 + QVariantList {"name", 0} << QJsonValue(1.5);
        QTest::newRow("9 channels") << Kind::Single << QVariantList {"outPuts", "outPut", 9} << gone;
        QTest::newRow("channel {}") << Kind::Single << kChannel3 << QJsonValue(QJsonObject());
        QTest::newRow("no outPut") << Kind::Single << QVariantList {"outPuts", "outPut"} << gone;
        // 70000 and 65536 exceed 16 bits, 256 and -1 fall outside 0..255, and 300 exceeds its
        // field's width. The converters would wrap these values, but the reader must refuse them.
        QTest::newRow("freq 70000") << Kind::Single << kChannel3 + QVariantList {"EQ", 0, "freq"} << QJsonValue(70000);
        QTest::newRow("mute 256") << Kind::Single << kChannel3 + QVariantList {"mute"} << QJsonValue(256);
        QTest::newRow("mute -1") << Kind::Single << kChannel3 + QVariantList {"mute"} << QJsonValue(-1);
        QTest::newRow("shfDb 300") << Kind::Single << kChannel3 + QVariantList {"EQ", 2, "shfDb"} << QJsonValue(300);
        QTest::newRow("no system") << Kind::All << QVariantList {"system"} << gone;
        QTest::newRow("system {}") << Kind::All << QVariantList {"system"} << QJsonValue(QJsonObject());
        QTest::newRow("system without mainVol") << Kind::All << QVariantList {"system", "mainVol"} << gone;
        QTest::newRow("string mainVol") << Kind::All << QVariantList {"system", "mainVol"} << QJsonValue("80");
        QTest::newRow("no group names") << Kind::All << QVariantList {"system", "UserGropName"} << gone;
        QTest::newRow("five group names") << Kind::All << QVariantList {"system", "UserGropName", 5} << gone;
        QTest::newRow("group name of 15 bytes") << Kind::All << QVariantList {"system", "UserGropName", 2, "name", 15} << gone;
        QTest::newRow("six entries") << Kind::All << QVariantList {"outPuts", 6} << gone;
        QTest::newRow("group without outPut") << Kind::All << QVariantList {"outPuts", 4, "outPut"} << gone;
        QTest::newRow("group channel without gain") << Kind::All << kGroup4Channel2 + QVariantList {"gain"} << gone;
        QTest::newRow("group value too wide") << Kind::All << kGroup4Channel2 + QVariantList {"lFreq"} << QJsonValue(65536);
        // An all-groups document must carry "outPuts" as an array; the single form's object is
        // refused here.
        QTest::newRow("outPuts object in .dspAll") << Kind::All << QVariantList {"outPuts"}
                                                    << QJsonValue(QJsonObject {{"outPut", QJsonArray()}});
    }

    void damagedDocuments()
    {
        QFETCH(Kind, kind);
        QFETCH(QVariantList, path);
        QFETCH(QJsonValue, value);

        // AllGroups is rebuilt for each row from fixed seeds, so every row starts from the same
        // bytes.
        const QJsonObject valid = kind == Kind::Single ? singleRoot() : AllGroups().root();
        const QByteArray text = textOf(withPath(valid, path, value).toObject());
        Content content = baseContent();
        const Content before = content;
        // A refused document must leave the live records and the system untouched and fill no
        // groups.
        QCOMPARE(PresetDocument::read(text, kind, content), Status::ParsingFailed);
        for (int c = 0; c < 10; ++c)
            QVERIFY(sameBytes(content.live[c], before.live[c]));
        QVERIFY(sameBytes(content.system, before.system));
        QVERIFY(content.groups.isEmpty());

        // The same document untouched is taken: the row shows the one fault.
        Content fresh = baseContent();
        QCOMPARE(PresetDocument::read(textOf(valid), kind, fresh), Status::Ok);
    }

    // What the reader never reads it does not require: such a document reads
    // as it would whole.
    void unreadMembersAreNotRequired_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("allDocument");
        QTest::addColumn<QVariantList>("path");
        QTest::addColumn<QJsonValue>("value");
        const QJsonValue gone(QJsonValue::Undefined);

        QTest::newRow("no IN20VOL") << Kind::Single << false << kChannel3 + QVariantList {"IN20VOL"} << gone;
        QTest::newRow("string IN20VOL") << Kind::Single << false << kChannel3 + QVariantList {"IN20VOL"}
                                        << QJsonValue("55");
        QTest::newRow("no system") << Kind::Single << false << QVariantList {"system"} << gone;
        QTest::newRow("system {}") << Kind::Single << false << QVariantList {"system"} << QJsonValue(QJsonObject());
        QTest::newRow("system without group names") << Kind::Single << false << QVariantList {"system", "UserGropName"}
                                                    << gone;
        QTest::newRow("system without mainVol") << Kind::Single << false << QVariantList {"system", "mainVol"} << gone;
        QTest::newRow("system a number") << Kind::Single << false << QVariantList {"system"} << QJsonValue(5);
        QTest::newRow("all-groups document, groups damaged") << Kind::Single << true
                                                             << kGroup4Channel2 + QVariantList {"gain"}
                                                             << QJsonValue("600");
        QTest::newRow("all-groups document, six entries") << Kind::Single << true << QVariantList {"outPuts", 6}
                                                          << gone;
        QTest::newRow("all-groups document, live set alone")
            << Kind::Single << true << QVariantList {"outPuts"}
            << QJsonValue(QJsonArray {AllGroups().root().value("outPuts").toArray().first()});
        QTest::newRow("no IN20VOL in a group") << Kind::All << true << kGroup4Channel2 + QVariantList {"IN20VOL"}
                                               << gone;
        QTest::newRow("no Pawss") << Kind::All << true << QVariantList {"system", "Pawss"} << gone;
        QTest::newRow("string Pawss") << Kind::All << true << QVariantList {"system", "Pawss"} << QJsonValue("1");
    }

    void unreadMembersAreNotRequired()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, allDocument);
        QFETCH(QVariantList, path);
        QFETCH(QJsonValue, value);

        // The reference read uses the untouched document, so any difference in the changed read
        // comes from the one row.
        const QJsonObject whole = allDocument ? AllGroups().root() : singleRoot();
        Content expected = baseContent();
        QCOMPARE(PresetDocument::read(textOf(whole), kind, expected), Status::Ok);
        Content content = baseContent();
        QCOMPARE(PresetDocument::read(textOf(withPath(whole, path, value).toObject()), kind, content), Status::Ok);
        for (int c = 0; c < 10; ++c)
            QVERIFY(sameBytes(content.live[c], expected.live[c]));
        QVERIFY(sameBytes(content.system, expected.system));
        QCOMPARE(content.groups.size(), expected.groups.size());
        for (int g = 0; g < content.groups.size(); ++g) {
            for (int c = 0; c < 10; ++c)
                QVERIFY(sameBytes(content.groups[g][c], expected.groups[g][c]));
        }
    }

    // Values within a field's width are taken whatever a control allows, so
    // every file the tool writes imports again.
    void acceptedValues()
    {
        // memset zeroes the padding too, so sameBytes can compare whole records.
        QVector<output> zeros(10);
        std::memset(static_cast<void *>(zeros.data()), 0, sizeof(output) * 10);
        const System factory = Records::factorySystem();
        QVector<output> factoryLive;
        for (int c = 0; c < 10; ++c)
            factoryLive.append(Records::factoryOutput(c));
        QJsonArray sets;
        sets.append(toJson(factoryLive));
        for (int g = 0; g < 6; ++g)
            sets.append(toJson(zeros));
        QJsonObject root = PresetDocument::build(Kind::All, QString(), &factory, sets);
        // 600.9 is truncated to 600 and the negative Pawss is ignored, as the checks below show.
        root = withPath(root, {"outPuts", 0, "outPut", 1, "gain"}, 600.9).toObject();
        root = withPath(root, {"system", "Pawss"}, -5).toObject();

        Content content = baseContent();
        const uint32_t pawss = content.system.Pawss;
        QCOMPARE(PresetDocument::read(textOf(root), Kind::All, content), Status::Ok);
        QCOMPARE(int(content.system.mainVol), 132);
        QCOMPARE(int(content.system.Remoutdelay), 0);
        QCOMPARE(content.system.Pawss, pawss);
        QCOMPARE(int(content.live[1].gain), 600);
        QCOMPARE(content.groups.size(), 6);
        for (const QVector<output> &group : content.groups) {
            for (int c = 0; c < 10; ++c) {
                output expected = zeros[c];
                // Groups carry no IN20VOL of their own; each group channel takes it from the live
                // record of the same channel.
                expected.IN20VOL = content.live[c].IN20VOL;
                QVERIFY(sameBytes(group[c], expected));
            }
        }
    }

    // Each group comes from its own entry only; "IN20VOL" from the live record.
    void allGroupsDocument()
    {
        // content.groups[g] holds all.groups[g], which sits at "outPuts" entry g+1. IN20VOL
        // everywhere comes from the live records as they were before the read.
        const AllGroups all;
        Content content = baseContent();
        const Content before = content;
        QCOMPARE(PresetDocument::read(textOf(all.root()), Kind::All, content), Status::Ok);
        for (int c = 0; c < 10; ++c) {
            output live = all.live[c];
            live.IN20VOL = before.live[c].IN20VOL;
            QVERIFY(sameBytes(content.live[c], live));
            for (int g = 0; g < 6; ++g) {
                output expected = all.groups[g][c];
                expected.IN20VOL = before.live[c].IN20VOL;
                QVERIFY2(sameBytes(content.groups[g][c], expected), qPrintable(QString("group %1 ch %2").arg(g + 1).arg(c)));
            }
        }
        System system = all.system;
        system.Pawss = before.system.Pawss;
        QVERIFY(sameBytes(content.system, system));

        // A ".dspSingle" import of it takes the live set and nothing else.
        Content single = baseContent();
        QCOMPARE(PresetDocument::read(textOf(all.root()), Kind::Single, single), Status::Ok);
        QVERIFY(sameBytes(single.live[4], content.live[4]));
        QVERIFY(sameBytes(single.system, before.system));
        QVERIFY(single.groups.isEmpty());
    }

    // The version text is never read: one in the system's 8-bit code page
    // (GBK here) is dropped and the file reads as it would without it. The
    // same bytes anywhere else still refuse the file.
    void versionTextInAnotherCodePage_data()
    {
        QTest::addColumn<QVariantList>("marked"); // fields holding the mark
        QTest::addColumn<Status>("status");
        const QVariantList version {"info", "McuVersion"};
        const QVariantList fileType {"info", "FileType"};
        QTest::newRow("version") << QVariantList {version} << Status::Ok;
        QTest::newRow("file type") << QVariantList {fileType} << Status::ParsingFailed;
        QTest::newRow("version and file type") << QVariantList {version, fileType} << Status::ParsingFailed;
    }

    // Each marked path is first set to a placeholder, and the placeholder's quoted text is then
    // replaced by four non-ASCII bytes.
    void versionTextInAnotherCodePage()
    {
        QFETCH(QVariantList, marked);
        QFETCH(Status, status);
        const AllGroups all;
        QJsonObject root = all.root();
        for (const QVariant &path : marked)
            root = withPath(root, path.toList(), "MARK").toObject();
        QByteArray text = textOf(root);
        text.replace("\"MARK\"", "\"\xB0\xE6\xB1\xBE\"");
        // Confirms every placeholder was replaced.
        QVERIFY(!text.contains("MARK"));

        Content content = baseContent();
        const Content before = content;
        QCOMPARE(PresetDocument::read(text, Kind::All, content), status);
        Content expected = before;
        // When accepted, the result must match the same document with an empty version. When
        // refused, expected stays as before, so nothing may have changed.
        if (status == Status::Ok)
            QCOMPARE(PresetDocument::read(textOf(withPath(root, {"info", "McuVersion"}, "").toObject()), Kind::All,
                                          expected),
                     Status::Ok);
        QVERIFY(sameBytes(content.system, expected.system));
        for (int c = 0; c < 10; ++c)
            QVERIFY(sameBytes(content.live[c], expected.live[c]));
        QCOMPARE(content.groups.size(), expected.groups.size());
    }

    void files()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray text;
        // Each refusal reports its own status: a missing file, a file of MaxFileSize+1 bytes, a
        // FIFO and a directory.
        QCOMPARE(PresetDocument::readFile(dir.filePath("none.dspSingle"), &text),
                 PresetDocument::FileStatus::Unreadable);

        QFile big(dir.filePath("big.dspAll"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(PresetDocument::MaxFileSize + 1));
        big.close();
        QCOMPARE(PresetDocument::readFile(big.fileName(), &text), PresetDocument::FileStatus::TooLarge);

        // Only regular files are opened: a pipe would block the open.
        const QString pipe = dir.filePath("pipe.dspAll");
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QCOMPARE(PresetDocument::readFile(pipe, &text), PresetDocument::FileStatus::NotRegular);
        QVERIFY(QDir(dir.path()).mkdir("folder.dspAll"));
        QCOMPARE(PresetDocument::readFile(dir.filePath("folder.dspAll"), &text), PresetDocument::FileStatus::NotRegular);

        const QString path = dir.filePath("a.dspSingle");
        QString error;
        QVERIFY(PresetDocument::writeFile(path, "first", &error));
        QCOMPARE(PresetDocument::readFile(path, &text), PresetDocument::FileStatus::Ok);
        QCOMPARE(text, QByteArray("first"));

        // A missing parent folder makes the write fail with a non-empty error text.
        QVERIFY(!PresetDocument::writeFile(dir.filePath("no/such/dir/a.dspAll"), "x", &error));
        QVERIFY(!error.isEmpty());
    }

    // A write that fails half-way (here: the file size limit) leaves the old
    // file whole.
    void failedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.dspAll");
        QString error;
        QVERIFY(PresetDocument::writeFile(path, "old contents", &error));

        rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = PresetDocument::writeFile(path, QByteArray(100000, 'x'), &error);
        // The limit and the handler are restored before the checks, because a failing QVERIFY
        // returns at once and would otherwise leave them in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QByteArray text;
        QCOMPARE(PresetDocument::readFile(path, &text), PresetDocument::FileStatus::Ok);
        QCOMPARE(text, QByteArray("old contents"));
        // Only the old file remains; the failed write left no other file in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"kept.dspAll"});
    }
};

// No widgets are used here, so no QApplication is created, unlike the folders test.
QTEST_GUILESS_MAIN(TestPresetFormat)
#include "tst_presetFormat.moc"
