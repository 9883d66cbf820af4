/*
 * Builds preset documents from device records, turns them into text, and reads them back with
 * every check done before any record changes. read parses the text, retrying once with undecodable
 * version text removed. It then checks the device name and the shape the kind will read through
 * the valid* helpers, and only then fills a copy of the content with the presetFormat conversions
 * before handing it back. The checks use the same PresetFields tables as the readers, so a scalar
 * member is required just when the reader takes it. readFile opens only regular files and bounds
 * the size. writeFile replaces a file through QSaveFile.
 */
#include "presetDocument.h"

#include "presetFormat.h"
#include "regularFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSaveFile>

#include <cctype>
#include <cmath>

using PresetFields::Field;

namespace {

const QLatin1String kInfo("info");
const QLatin1String kSystem("system");
const QLatin1String kOutPuts("outPuts");
const QLatin1String kOutPut("outPut");
const QLatin1String kDeviceName("DeviceName");
// Searched for with its quotes in the raw bytes; withoutForeignVersionText keeps only the matches
// that stand in key position.
const QByteArray kMcuVersionKey = QByteArrayLiteral("\"McuVersion\"");
const QString kDeviceNameValue = QStringLiteral("Quelmo");
// The live set plus one set per group: 7 entries in a ".dspAll" document with six groups.
constexpr int kSetsInAll = 1 + Records::PresetGroups;

bool isNumber(const QJsonValue &value, double *number)
{
    if (!value.isDouble())
        return false;
    *number = value.toDouble();
    // Infinities and NaN are refused even though they are doubles.
    return std::isfinite(*number);
}

// A value is read truncated toward zero; what it gives must fit the field.
bool fits(const QJsonValue &value, const Field &field)
{
    double number = 0;
    if (!isNumber(value, &number))
        return false;
    number = std::trunc(number);
    // Widths 1, 2 and 4 give limits of 255, 65535 and 4294967295. For example, 300.7 truncates to
    // 300, which fits a 2-byte field but not a 1-byte one.
    const double max = field.width == 1 ? 0xff : field.width == 2 ? 0xffff : double(0xffffffffu);
    return number >= 0 && number <= max;
}

bool isByte(const QJsonValue &value)
{
    double number = 0;
    // Unlike fits, a byte must already be whole: 3.5 is refused here, where fits would take it as
    // 3.
    return isNumber(value, &number) && number == std::trunc(number) && number >= 0 && number <= 0xff;
}

bool validBytes(const QJsonValue &value, int size)
{
    if (!value.isArray())
        return false;
    const QJsonArray bytes = value.toArray();
    // The length must match exactly: a channel name of 7 entries fails where ChannelNameSize is 8.
    if (bytes.size() != size)
        return false;
    for (const QJsonValue &byte : bytes) {
        if (!isByte(byte))
            return false;
    }
    return true;
}

// Only what the reader takes must be there and fit: a member it never reads
// changes nothing, whatever it holds.
bool validScalars(const QJsonObject &obj, const QVector<Field> &fields)
{
    for (const Field &field : fields) {
        // A member the reader skips is never looked at, so "IN20VOL" or "Pawss" may be missing or
        // hold anything.
        if (PresetFields::isRead(field) && !fits(obj.value(QLatin1String(field.key)), field))
            return false;
    }
    return true;
}

bool validOutput(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject obj = value.toObject();
    const QJsonValue bands = obj.value(QLatin1String("EQ"));
    // Exactly OutputBands band objects are required, each with every band scalar fitting its
    // width; the channel's own scalars and its name are checked after them.
    if (!bands.isArray() || bands.toArray().size() != Records::OutputBands)
        return false;
    for (const QJsonValue &band : bands.toArray()) {
        if (!band.isObject() || !validScalars(band.toObject(), PresetFields::bandScalars()))
            return false;
    }
    return validScalars(obj, PresetFields::outputScalars())
        && validBytes(obj.value(QLatin1String("name")), PresetFields::ChannelNameSize);
}

bool validOutputSet(const QJsonValue &value)
{
    // One object per output channel, no more and no fewer.
    if (!value.isArray() || value.toArray().size() != Records::OutputChannels)
        return false;
    for (const QJsonValue &channel : value.toArray()) {
        if (!validOutput(channel))
            return false;
    }
    return true;
}

bool validAllSets(const QJsonValue &value)
{
    if (!value.isArray() || value.toArray().size() != kSetsInAll)
        return false;
    for (const QJsonValue &set : value.toArray()) {
        // Each entry must be an object whose "outPut" is a full channel set. Entry 0 is the live
        // set and the rest are the groups in order.
        if (!set.isObject() || !validOutputSet(set.toObject().value(kOutPut)))
            return false;
    }
    return true;
}

bool validSystem(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject obj = value.toObject();
    if (!validScalars(obj, PresetFields::systemScalars()))
        return false;
    // The key as SystemToJson writes it. Exactly one object per group, each holding a name of
    // GroupNameSize bytes.
    const QJsonValue names = obj.value(QLatin1String("UserGropName"));
    if (!names.isArray() || names.toArray().size() != Records::PresetGroups)
        return false;
    for (const QJsonValue &name : names.toArray()) {
        if (!name.isObject() || !validBytes(name.toObject().value(QLatin1String("name")), Records::GroupNameSize))
            return false;
    }
    return true;
}

// What the reader of the kind takes: a ".dspSingle" import the live set
// alone, also the first entry of an all-groups document; a ".dspAll" import
// the "system" object and all seven sets.
bool validShape(const QJsonObject &root, PresetDocument::Kind kind)
{
    const QJsonValue outPuts = root.value(kOutPuts);
    if (kind == PresetDocument::Kind::Single) {
        // The object form is a ".dspSingle" document. An array here is taken as an all-groups
        // document, and only its first set is checked, because only that set is read.
        if (outPuts.isObject())
            return validOutputSet(outPuts.toObject().value(kOutPut));
        // A value that is neither an object nor an array turns into an empty array here, and the
        // check fails.
        const QJsonArray sets = outPuts.toArray();
        return !sets.isEmpty() && sets.first().isObject() && validOutputSet(sets.first().toObject().value(kOutPut));
    }
    // All requires the array form: an object under "outPuts" fails validAllSets.
    return validSystem(root.value(kSystem)) && validAllSets(outPuts);
}


bool isUtf8(const QByteArray &bytes)
{
    // A round trip: invalid sequences decode to replacement characters, so they re-encode to
    // different bytes.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The version text is never read, and the format's own writers may put the
// system's 8-bit code page there: such a text is dropped (made empty), so
// that the document is judged by everything else. Only a key position counts
// (after "{" or ","); the text runs to the first quote not escaped.
QByteArray withoutForeignVersionText(QByteArray text)
{
    // Every match is visited. A removal only shortens the text after the match, so the next search
    // from at + 1 still starts in the right place.
    for (int at = text.indexOf(kMcuVersionKey); at >= 0; at = text.indexOf(kMcuVersionKey, at + 1)) {
        int before = at - 1;
        while (before >= 0 && std::isspace(uchar(text.at(before))))
            --before;
        // A match that is not preceded (whitespace aside) by "{" or "," lies inside some other
        // text, such as a string value, and is left alone.
        if (before < 0 || (text.at(before) != '{' && text.at(before) != ','))
            continue;
        int open = at + kMcuVersionKey.size();
        while (open < text.size() && std::isspace(uchar(text.at(open))))
            ++open;
        if (open >= text.size() || text.at(open) != ':')
            continue;
        ++open;
        while (open < text.size() && std::isspace(uchar(text.at(open))))
            ++open;
        if (open >= text.size() || text.at(open) != '"')
            continue;
        int close = open + 1;
        while (close < text.size() && text.at(close) != '"')
            close += text.at(close) == '\\' ? 2 : 1;
        // An unterminated text stops the scan; the removals made so far are kept.
        if (close >= text.size())
            break;
        if (!isUtf8(text.mid(open + 1, close - open - 1)))
            text.remove(open + 1, close - open - 1);
    }
    return text;
}
}

QString PresetDocument::suffix(Kind kind)
{
    return kind == Kind::Single ? QStringLiteral("dspSingle") : QStringLiteral("dspAll");
}

QJsonObject PresetDocument::build(Kind kind, const QString &mcuVersion, const System *system,
                                  const QJsonArray &outPuts)
{
    // Every document carries the DeviceName that read checks for, so files written here pass its
    // ModelMismatch test.
    const QJsonObject info {
        {QLatin1String("FileType"), kind == Kind::Single ? QStringLiteral("single") : QStringLiteral("all")},
        {QLatin1String("McuVersion"), mcuVersion},
        {kDeviceName, kDeviceNameValue},
    };
    QJsonValue sets;
    if (kind == Kind::Single) {
        // For Single the ten live objects are wrapped in one object. For All each of the seven
        // arrays is wrapped the same way, in order.
        sets = QJsonObject {{kOutPut, outPuts}};
    } else {
        QJsonArray entries;
        for (const QJsonValue &set : outPuts)
            entries.append(QJsonObject {{kOutPut, set}});
        sets = entries;
    }
    // The system object is written for both kinds; read takes it only for All. A null system gives
    // {}.
    return QJsonObject {{kInfo, info}, {kSystem, SystemToJson(system)}, {kOutPuts, sets}};
}

QByteArray PresetDocument::text(const QJsonObject &root)
{
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

PresetDocument::Status PresetDocument::read(const QByteArray &text, Kind kind, Content &content)
{
    // Empty text gets its own status before any parsing.
    if (text.isEmpty())
        return Status::Empty;
    QJsonParseError error {};
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Only an invalid UTF-8 error starts the retry, and the retry's own error is not looked at. If
    // the retry fails too, the document is not an object and ParsingFailed follows.
    if (error.error == QJsonParseError::IllegalUTF8String)
        document = QJsonDocument::fromJson(withoutForeignVersionText(text));
    if (!document.isObject())
        return Status::ParsingFailed;
    const QJsonObject root = document.object();
    // A missing "info" or "DeviceName" reads as an empty string and counts as a mismatch. This
    // check comes before the shape check, so a foreign file reports ModelMismatch rather than
    // ParsingFailed.
    if (root.value(kInfo).toObject().value(kDeviceName).toString() != kDeviceNameValue)
        return Status::ModelMismatch;
    if (!validShape(root, kind))
        return Status::ParsingFailed;

    // All filling goes into a copy, and content is assigned only at the very end.
    Content filled = content;
    // Resized so every channel has a record: records already there keep their members, and added
    // ones are default-constructed.
    filled.live.resize(Records::OutputChannels);
    // A copy made before the file's live set is read. Each group is read over it, so members a
    // file does not carry, such as "IN20VOL", come from the records the caller passed in.
    const QVector<output> base = filled.live;
    QMap<uint8_t, output *> live;
    // Pointers into filled.live, which is not resized again, so they stay valid for JsonToOutputs.
    for (int channel = 0; channel < Records::OutputChannels; ++channel)
        live.insert(uint8_t(channel), &filled.live[channel]);
    // For both kinds the live set is read here. For All it is entry 0 of the sets array.
    JsonToOutputs(live, OutPutArrayFromRoot(root));

    if (kind == Kind::All) {
        JsonToSystem(&filled.system, root.value(kSystem).toObject());
        const QJsonArray sets = root.value(kOutPuts).toArray();
        filled.groups.clear();
        // Groups 1 to 6 are entries 1 to 6 of the array, because entry 0 is the live set.
        for (int group = 1; group <= Records::PresetGroups; ++group) {
            QVector<output> records = base;
            const QJsonArray outputs = sets.at(group).toObject().value(kOutPut).toArray();
            for (int channel = 0; channel < Records::OutputChannels; ++channel)
                JsonToOutput(&records[channel], outputs.at(channel).toObject());
            filled.groups.append(records);
        }
    }
    content = filled;
    return Status::Ok;
}

PresetDocument::FileStatus PresetDocument::readFile(const QString &path, QByteArray *text)
{
    QFile file;
    switch (RegularFile::open(file, path)) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::NotRegular:
        return FileStatus::NotRegular;
    case RegularFile::Status::Unreadable:
        return FileStatus::Unreadable;
    }
    // The reported size is checked first, so a large file is refused before any bytes are read.
    if (file.size() > MaxFileSize)
        return FileStatus::TooLarge;
    // Read with a bound: the file may grow while it is read.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    // At most MaxFileSize + 1 bytes are read, so a file that grew past the limit after the first
    // check reads one byte too many and is refused.
    if (bytes.size() > MaxFileSize)
        return FileStatus::TooLarge;
    // A read error is reported only after the size checks.
    if (file.error() != QFileDevice::NoError)
        return FileStatus::Unreadable;
    *text = bytes;
    return FileStatus::Ok;
}

bool PresetDocument::writeFile(const QString &path, const QByteArray &text, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place of path only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(text) != text.size()) {
        *error = file.errorString();
        // Discards the temporary file; the file at path is not touched.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
