/*
 * Maps device records to and from the JSON objects of the preset files through tables of fields.
 * Each field gives a member's key, byte offset and width, so one table serves writing, reading and
 * presetDocument's checks. The ...ToJson functions copy each field's bytes out as a number. The
 * JsonTo... functions convert each member with JsonInt and store its low-order bytes back at the
 * same offset, leaving untouched what the object does not reach. "IN20VOL" and "Pawss" are written
 * as 0 and never read, and byte arrays such as names are written as arrays of numbers.
 */
#include "presetFormat.h"

#include <QJsonValue>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

using PresetFields::Field;

// The key is the member name turned into a string; offset and width come from the record's own
// layout.
#define PRESET_FIELD(Record, member) Field {#member, int(offsetof(Record, member)), int(sizeof(Record::member))}

namespace {

const char *const kIn20Vol = "IN20VOL";
const char *const kPawss = "Pawss";

uint32_t readField(const void *record, const Field &field)
{
    uint32_t value = 0;
    // Copies width bytes into the first bytes of a zeroed 32-bit value, so the bytes beyond the
    // width read as 0.
    std::memcpy(&value, static_cast<const uint8_t *>(record) + field.offset, size_t(field.width));
    return value;
}

// Keeps the value's low-order bytes, as a field of that width holds it.
void storeField(void *record, const Field &field, int value)
{
    // A negative int goes through as its two's complement bits: -1 stored in a width-2 field gives
    // 0xffff.
    const auto bits = uint32_t(value);
    std::memcpy(static_cast<uint8_t *>(record) + field.offset, &bits, size_t(field.width));
}

bool is(const Field &field, const char *key)
{
    // Keys are compared by content, not by pointer.
    return std::strcmp(field.key, key) == 0;
}

QJsonArray byteArray(const uint8_t *bytes, int size)
{
    QJsonArray array;
    // One number per byte, from 0 to 255.
    for (int i = 0; i < size; ++i)
        array.append(int(bytes[i]));
    return array;
}

// Whole numbers only; anything else gives 0.
void readBytes(uint8_t *bytes, int size, const QJsonArray &array)
{
    // Only as many bytes as both sides hold are read. Extra entries in the array are ignored, and
    // bytes past a shorter array keep their contents. A byte value of 300 is stored as 44.
    const int n = qMin(size, array.size());
    for (int i = 0; i < n; ++i)
        bytes[i] = uint8_t(array.at(i).toInt(0));
}

}

const QVector<Field> &PresetFields::bandScalars()
{
    // Built once on the first call and shared; the returned reference stays valid for the rest of
    // the program.
    static const QVector<Field> fields {
        PRESET_FIELD(EqBand, freq), PRESET_FIELD(EqBand, level), PRESET_FIELD(EqBand, bw),
        PRESET_FIELD(EqBand, shfDb), PRESET_FIELD(EqBand, type),
    };
    return fields;
}

const QVector<Field> &PresetFields::outputScalars()
{
    // "IN20VOL" is in the table so that it is written (as 0); isRead keeps it out of reading.
    static const QVector<Field> fields {
        PRESET_FIELD(output, mute), PRESET_FIELD(output, polar), PRESET_FIELD(output, gain),
        PRESET_FIELD(output, delay), PRESET_FIELD(output, polarS), PRESET_FIELD(output, hFreq),
        PRESET_FIELD(output, hFilter), PRESET_FIELD(output, hLevel), PRESET_FIELD(output, lFreq),
        PRESET_FIELD(output, lFilter), PRESET_FIELD(output, lLevel),
        PRESET_FIELD(output, IN1VOL), PRESET_FIELD(output, IN2VOL), PRESET_FIELD(output, IN3VOL),
        PRESET_FIELD(output, IN4VOL), PRESET_FIELD(output, IN5VOL), PRESET_FIELD(output, IN6VOL),
        PRESET_FIELD(output, IN7VOL), PRESET_FIELD(output, IN8VOL), PRESET_FIELD(output, IN9VOL),
        PRESET_FIELD(output, IN10VOL), PRESET_FIELD(output, IN11VOL), PRESET_FIELD(output, IN12VOL),
        PRESET_FIELD(output, IN13VOL), PRESET_FIELD(output, IN14VOL), PRESET_FIELD(output, IN15VOL),
        PRESET_FIELD(output, IN16VOL), PRESET_FIELD(output, IN17VOL), PRESET_FIELD(output, IN18VOL),
        PRESET_FIELD(output, IN19VOL), PRESET_FIELD(output, IN20VOL),
        PRESET_FIELD(output, AllPassType), PRESET_FIELD(output, AllPassQ), PRESET_FIELD(output, AllPassHz),
    };
    return fields;
}

const QVector<Field> &PresetFields::systemScalars()
{
    static const QVector<Field> fields {
        PRESET_FIELD(System, inputSource), PRESET_FIELD(System, RemOutTimer), PRESET_FIELD(System, mainVol),
        PRESET_FIELD(System, noisegateT), PRESET_FIELD(System, MainvolMuteFlg), PRESET_FIELD(System, IsAutoBT),
        PRESET_FIELD(System, Remoutdelay),
        PRESET_FIELD(System, out1SpkType), PRESET_FIELD(System, out2SpkType), PRESET_FIELD(System, out3SpkType),
        PRESET_FIELD(System, out4SpkType), PRESET_FIELD(System, out5SpkType), PRESET_FIELD(System, out6SpkType),
        PRESET_FIELD(System, out7SpkType), PRESET_FIELD(System, out8SpkType), PRESET_FIELD(System, out9SpkType),
        PRESET_FIELD(System, out10SpkType), PRESET_FIELD(System, out11SpkType),
        PRESET_FIELD(System, out12SpkType),
        PRESET_FIELD(System, none2), PRESET_FIELD(System, none3), PRESET_FIELD(System, none4),
        PRESET_FIELD(System, none5),
        PRESET_FIELD(System, DynamicEQHolder), PRESET_FIELD(System, DynamicEQQ), PRESET_FIELD(System, DynamicEQHz),
        PRESET_FIELD(System, DynamicEQdb),
        PRESET_FIELD(System, HighVOL), PRESET_FIELD(System, AUXVOL), PRESET_FIELD(System, BTVOL),
        PRESET_FIELD(System, CoaxialVOL), PRESET_FIELD(System, PlayerVOL), PRESET_FIELD(System, USBVOL),
        PRESET_FIELD(System, Brightness), PRESET_FIELD(System, Spectrum),
        PRESET_FIELD(System, Playbackmode), PRESET_FIELD(System, Shutdowndelay), PRESET_FIELD(System, Waitmode),
        PRESET_FIELD(System, Noise), PRESET_FIELD(System, language), PRESET_FIELD(System, Reverse),
        PRESET_FIELD(System, CEffect), PRESET_FIELD(System, SEffect),
        PRESET_FIELD(System, Autosource), PRESET_FIELD(System, attenuation), PRESET_FIELD(System, Bootsource),
        PRESET_FIELD(System, Sourbit), PRESET_FIELD(System, Pawss),
    };
    return fields;
}

bool PresetFields::isRead(const Field &field)
{
    // Every other field of the three tables is both written and read.
    return !is(field, kIn20Vol) && !is(field, kPawss);
}

QJsonObject EqBandToJson(const EqBand &band)
{
    QJsonObject obj;
    for (const Field &field : PresetFields::bandScalars())
        obj.insert(QLatin1String(field.key), int(readField(&band, field)));
    return obj;
}

QJsonObject OutputToJson(const output *record)
{
    QJsonObject obj;
    if (!record)
        return obj;
    QJsonArray bands;
    for (const EqBand &band : record->EQ)
        bands.append(EqBandToJson(band));
    obj.insert(QLatin1String("EQ"), bands);
    for (const Field &field : PresetFields::outputScalars())
        obj.insert(QLatin1String(field.key), is(field, kIn20Vol) ? 0 : int(readField(record, field)));
    // All ChannelNameSize bytes of the name are written, including the trailing ones.
    obj.insert(QLatin1String("name"), byteArray(record->name, PresetFields::ChannelNameSize));
    return obj;
}

QJsonObject SystemToJson(const System *record)
{
    QJsonObject obj;
    if (!record)
        return obj;
    for (const Field &field : PresetFields::systemScalars())
        obj.insert(QLatin1String(field.key), is(field, kPawss) ? 0 : int(readField(record, field)));
    QJsonArray names;
    // Groups are numbered from 1, so "UserGropName" entry i - 1 holds group i's name, as
    // JsonToSystem reads it back.
    for (int group = 1; group <= Records::PresetGroups; ++group)
        names.append(QJsonObject {{QLatin1String("name"),
                                   byteArray(Records::groupName(*record, group), Records::GroupNameSize)}});
    obj.insert(QLatin1String("UserGropName"), names);
    return obj;
}

int JsonInt(const QJsonObject &obj, const char *key, int defaultValue)
{
    const QJsonValue value = obj.value(QLatin1String(key));
    if (!value.isDouble())
        return defaultValue;
    const double number = std::trunc(value.toDouble());
    // Range checked after truncation: 3.9 gives 3 and -2.5 gives -2, while 3e9 is above the int
    // maximum and gives defaultValue.
    if (!std::isfinite(number) || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return defaultValue;
    return int(number);
}

void JsonToOutput(output *record, const QJsonObject &obj)
{
    if (!record)
        return;
    // A missing "EQ" gives an empty array, so no band is touched; bands beyond OutputBands are
    // ignored.
    const QJsonArray bands = obj.value(QLatin1String("EQ")).toArray();
    const int bandCount = qMin(bands.size(), Records::OutputBands);
    for (int i = 0; i < bandCount; ++i) {
        const QJsonObject band = bands.at(i).toObject();
        for (const Field &field : PresetFields::bandScalars())
            storeField(&record->EQ[i], field, JsonInt(band, field.key, 0));
    }
    for (const Field &field : PresetFields::outputScalars()) {
        if (PresetFields::isRead(field))
            storeField(record, field, JsonInt(obj, field.key, 0));
    }
    // A missing name gives an empty array, so the record's name bytes are kept.
    readBytes(record->name, PresetFields::ChannelNameSize, obj.value(QLatin1String("name")).toArray());
}

void JsonToSystem(System *record, const QJsonObject &obj)
{
    if (!record)
        return;
    for (const Field &field : PresetFields::systemScalars()) {
        if (PresetFields::isRead(field))
            storeField(record, field, JsonInt(obj, field.key, 0));
    }
    const QJsonArray names = obj.value(QLatin1String("UserGropName")).toArray();
    for (int group = 1; group <= Records::PresetGroups; ++group) {
        uint8_t *slot = Records::groupName(*record, group);
        // Each group name is cleared first, so a shorter array leaves zeros behind rather than the
        // old name, unlike channel names.
        std::memset(slot, 0, Records::GroupNameSize);
        // Group g takes entry g - 1. A missing entry gives an empty object, and the name stays all
        // zeros.
        readBytes(slot, Records::GroupNameSize,
                  names.at(group - 1).toObject().value(QLatin1String("name")).toArray());
    }
}

QJsonArray OutPutArrayFromRoot(const QJsonObject &root)
{
    const QJsonValue outPuts = root.value(QLatin1String("outPuts"));
    // The object form of a ".dspSingle" document.
    if (outPuts.isObject())
        return outPuts.toObject().value(QLatin1String("outPut")).toArray();
    const QJsonArray sets = outPuts.toArray();
    // The array form: the first entry's set. A first entry that is not an object gives an empty
    // array.
    if (!sets.isEmpty())
        return sets.first().toObject().value(QLatin1String("outPut")).toArray();
    // With neither form, JsonToOutputs is given nothing and changes no record.
    return {};
}

void JsonToOutputs(QMap<uint8_t, output *> &records, const QJsonArray &outputs)
{
    // At most OutputChannels elements are read, and a channel with no record in the map is
    // skipped.
    const int n = qMin(outputs.size(), int(Records::OutputChannels));
    for (int i = 0; i < n; ++i) {
        if (output *record = records.value(uint8_t(i), nullptr))
            JsonToOutput(record, outputs.at(i).toObject());
    }
}
