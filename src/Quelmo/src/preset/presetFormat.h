#pragma once

// Conversions between the device records and the JSON objects of the preset
// files (".dspSingle", ".dspAll"). The keys are the record field names.

#include "deviceRecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QVector>

#include <cstdint>

QJsonObject EqBandToJson(const EqBand &band);
// {} for a null record. "IN20VOL" is written as 0.
QJsonObject OutputToJson(const output *record);
// {} for a null record. "Pawss" is written as 0: the lock code stays out of files.
QJsonObject SystemToJson(const System *record);

// One scalar member: a number truncated toward zero; defaultValue when the
// member is missing, not a number or beyond 32 bits.
int JsonInt(const QJsonObject &obj, const char *key, int defaultValue);

// Fill a record over what it holds: members missing from the object read as
// 0, array tails missing from it keep their bytes. "IN20VOL" is never read.
void JsonToOutput(output *record, const QJsonObject &obj);
// As JsonToOutput; all six group names are overwritten. "Pawss" is never read.
void JsonToSystem(System *record, const QJsonObject &obj);

// The output objects of the live settings: "outPuts"."outPut" of a
// ".dspSingle" document, or the first entry's of a ".dspAll" one.
QJsonArray OutPutArrayFromRoot(const QJsonObject &root);
// Fills the existing records of channels 0, 1, ... from the array's elements.
void JsonToOutputs(QMap<uint8_t, output *> &records, const QJsonArray &outputs);

// The scalar members of each object kind, with where they sit in the record.
namespace PresetFields {

struct Field {
    const char *key;
    int offset; // in the record (or band)
    int width;  // bytes: 1, 2 or 4
};

const QVector<Field> &bandScalars();
const QVector<Field> &outputScalars(); // "IN20VOL" included
const QVector<Field> &systemScalars(); // the 48 of them, "Pawss" included
// False for "IN20VOL" and "Pawss": written, never read.
bool isRead(const Field &field);

constexpr int ChannelNameSize = 8;

}
