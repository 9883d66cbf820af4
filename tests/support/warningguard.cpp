/*
 * Aborts the test program on Qt warnings that mean a signal was lost, after first handing each
 * message to the handler it replaced.
 */
#include "warningguard.h"

#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_previous = nullptr;

bool isLostSignalWarning(const QString &message)
{
    return message.contains(QLatin1String("Cannot queue arguments"))
        || message.contains(QLatin1String("QObject::connect: No such signal"))
        || message.contains(QLatin1String("QObject::connect: No such slot"));
}

void guard(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Chaining first lets the earlier handler, such as QTest's, record the warning before the
    // abort.
    if (g_previous)
        g_previous(type, context, message);
    if (type != QtDebugMsg && type != QtInfoMsg && isLostSignalWarning(message)) {
        std::fprintf(stderr, "FAIL! lost signal: %s\n", qPrintable(message));
        std::fflush(stderr);
        std::abort();
    }
}

}

void QuelmoTest::installWarningGuard()
{
    QtMessageHandler previous = qInstallMessageHandler(guard);
    // A second install returns guard itself; keeping the first predecessor stops guard from
    // calling itself endlessly.
    if (previous != guard)
        g_previous = previous;
}
