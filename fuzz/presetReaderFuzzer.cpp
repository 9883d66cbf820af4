// Feeds arbitrary bytes through the preset reader's checks and converters.
// A document is either refused with the records untouched, or taken; what
// was taken must write out as a document that reads back to the same records.

#include "presetDocument.h"
#include "presetFormat.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using PresetDocument::Content;
using PresetDocument::Kind;
using PresetDocument::Status;

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

template<typename Record>
bool same(const Record &a, const Record &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same(const QVector<output> &a, const QVector<output> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i]))
            return false;
    }
    return true;
}

bool same(const Content &a, const Content &b)
{
    if (!same(a.live, b.live) || !same(a.system, b.system) || a.groups.size() != b.groups.size())
        return false;
    for (int g = 0; g < a.groups.size(); ++g) {
        if (!same(a.groups[g], b.groups[g]))
            return false;
    }
    return true;
}

// Records the documents are read over, with the two members files do not
// carry set so that a change to them shows.
Content base()
{
    Content content;
    for (int c = 0; c < Records::OutputChannels; ++c) {
        output record = Records::factoryOutput(c);
        record.IN20VOL = uint8_t(0xA0 + c);
        content.live.append(record);
    }
    content.system = Records::factorySystem();
    content.system.Pawss = 0x5A5A5A5A;
    return content;
}

QJsonArray toJson(const QVector<output> &set)
{
    QJsonArray array;
    for (const output &record : set)
        array.append(OutputToJson(&record));
    return array;
}

QByteArray documentOf(const Content &content, Kind kind)
{
    QJsonArray outPuts = toJson(content.live);
    if (kind == Kind::All) {
        outPuts = QJsonArray {};
        outPuts.append(toJson(content.live));
        for (const QVector<output> &group : content.groups)
            outPuts.append(toJson(group));
    }
    return PresetDocument::text(PresetDocument::build(kind, QString(), &content.system, outPuts));
}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(silence);
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the kind of import (the file's suffix); the rest is the file.
    const Kind kind = (data[0] & 1) ? Kind::All : Kind::Single;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), int(size - 1));

    const Content before = base();
    Content content = before;
    const Status status = PresetDocument::read(text, kind, content);
    if (status != Status::Ok) {
        if (!same(content, before))
            std::abort(); // a refused document changed records
        return 0;
    }
    if (content.live.size() != Records::OutputChannels
        || content.groups.size() != (kind == Kind::All ? Records::PresetGroups : 0))
        std::abort();
    if (kind == Kind::Single && !same(content.system, before.system))
        std::abort(); // a single import never takes the system record
    if (content.system.Pawss != before.system.Pawss)
        std::abort();
    for (int c = 0; c < Records::OutputChannels; ++c) {
        if (content.live[c].IN20VOL != before.live[c].IN20VOL)
            std::abort();
    }

    // What was taken writes out as a document that reads back the same.
    Content again = before;
    if (PresetDocument::read(documentOf(content, kind), kind, again) != Status::Ok || !same(again, content))
        std::abort();
    return 0;
}
