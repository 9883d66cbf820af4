// Feeds arbitrary input reports into the message model's receive path:
// reassembly, checksum, decoding into the records, acknowledgement.

#include "messageModel.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

constexpr size_t ReportSize = 64;

MessageModel *g_model = nullptr;

void silence(QtMsgType, const QMessageLogContext &, const QString &) {}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(silence);
    new QCoreApplication(*argc, *argv);
    g_model = new MessageModel(QStringLiteral("NVX-462-24BD-K7"));
    g_model->LoadDefaultData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks where output and input answers go; the rest is cut
    // into reports as the transport delivers them, the last one zero-padded.
    g_model->m_storeIntoModel = (data[0] & 1) != 0;
    g_model->slot_UsbDisconnect(); // a fresh assembler for every input
    for (size_t at = 1; at < size; at += ReportSize) {
        const size_t n = std::min(ReportSize, size - at);
        QByteArray report(reinterpret_cast<const char *>(data + at), int(n));
        report.append(QByteArray(int(ReportSize - n), '\0'));
        g_model->slot_UsbReceiveData(report);
    }
    return 0;
}
