#pragma once

// Preset documents: assembling and writing them, and reading them back with
// every check done before a record changes.

#include "deviceRecords.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace PresetDocument {

enum class Kind {
    Single, // ".dspSingle": the live settings
    All,    // ".dspAll": the live settings and the six groups
};

QString suffix(Kind kind); // without the dot

// Files larger than this are refused unread.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// The document root. "outPuts" is, for Single, the ten output objects of
// the live settings; for All, seven arrays of ten: the live settings, then
// groups 1 to 6.
QJsonObject build(Kind kind, const QString &mcuVersion, const System *system, const QJsonArray &outPuts);
// Indented text: four spaces per level, members sorted by key, integers only.
QByteArray text(const QJsonObject &root);

enum class Status {
    Ok,
    Empty,         // "Unable to read file or file is empty"
    ParsingFailed, // "Parsing failed": no JSON object, or not the shape of the kind
    ModelMismatch, // "Model mismatch"
};

// The records a document fills, and over which it is read. Members a file
// does not carry keep what they hold here: "IN20VOL" and "Pawss".
struct Content {
    QVector<output> live;            // ten channels
    System system {};                // read from ".dspAll" only
    QVector<QVector<output>> groups; // ".dspAll": six groups of ten
};

// Checks what the kind reads of the document and only then fills content:
// the live outputs and, for All, the system record and the six groups, each
// group taken over the live records of the same channels (so they keep its
// "IN20VOL"). On any status but Ok content is left as it was.
Status read(const QByteArray &text, Kind kind, Content &content);

enum class FileStatus { Ok, Unreadable, TooLarge, NotRegular };
FileStatus readFile(const QString &path, QByteArray *text);
// Replaces the file only once the whole text is on disk; an error leaves
// the old file as it was and tells why.
bool writeFile(const QString &path, const QByteArray &text, QString *error);

}
