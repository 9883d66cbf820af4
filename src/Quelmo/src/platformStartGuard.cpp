/*
 * Holds back Qt's log messages while the application object starts, so that a window system out of
 * reach ends the process with one short line on stderr instead of Qt's own output. The constructor
 * installs hold as the message handler. hold keeps every message and watches warnings for platform
 * plugins that were not found or failed to load. On a fatal message it prints a verdict and exits.
 * release, called after start-up or by the destructor, restores the previous handler and replays
 * the held messages to it in order. The state sits in file-level globals shared by every guard.
 */
#include "platformStartGuard.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The constructor keeps only the part of argv[0] after the last slash here, to prefix the fatal
// line.
const char *g_program = "quelmo";

struct Held
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
// The messages in the order they came; release takes them out and empties it.
QList<Held> g_held;
// Platforms asked for (-platform, QT_QPA_PLATFORM) that Qt could not find,
// and whether one it found failed to start: only then is the window system
// itself out of reach.
QStringList g_missing;
bool g_foundButFailed = false;

void notePlatformWarning(const QString &message)
{
    // The quoted plugin name becomes an entry of g_missing. A warning that a plugin was found but
    // could not load sets g_foundButFailed instead.
    static const QRegularExpression missing(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    if (const QRegularExpressionMatch match = missing.match(message); match.hasMatch())
        g_missing << match.captured(1);
    else if (message.contains(QLatin1String("Could not load the Qt platform plugin")))
        g_foundButFailed = true;
}

// Qt's fatal message lists the platforms it has plugins for.
QString availablePlatforms(const QString &fatal)
{
    static const QRegularExpression available(QStringLiteral("Available platform plugins are: ([^\n]*)\\."));
    const QRegularExpressionMatch match = available.match(fatal);
    // "none" when the fatal text carries no such list.
    return match.hasMatch() ? match.captured(1) : QStringLiteral("none");
}

}

PlatformStartGuard::PlatformStartGuard(const char *program)
{
    const char *slash = std::strrchr(program, '/');
    g_program = slash ? slash + 1 : program;
    // The handler that was in place before, kept so release can restore it and give it the held
    // messages.
    m_previous = qInstallMessageHandler(&PlatformStartGuard::hold);
}

PlatformStartGuard::~PlatformStartGuard()
{
    release();
}

void PlatformStartGuard::release()
{
    // The explicit call during start-up and the destructor's call both come here, so the messages
    // are replayed only once.
    if (m_released)
        return;
    m_released = true;
    qInstallMessageHandler(m_previous);
    // Taken out and emptied in one step; from here on new messages go straight to the restored
    // handler.
    const QList<Held> held = std::exchange(g_held, {});
    for (const Held &message : held) {
        // Only the category is kept while held, so the replayed context has no file, line or
        // function.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        m_previous(message.type, context, message.text);
    }
}

void PlatformStartGuard::hold(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        // The specific line is printed only when a requested platform was missing and none that
        // was found failed, e.g. "-platform foo". It lists the plugins named in the fatal text.
        // Otherwise the generic line is printed.
        if (!g_missing.isEmpty() && !g_foundButFailed)
            std::fprintf(stderr, "%s: there is no window system \"%s\" (-platform, QT_QPA_PLATFORM); the ones here are: %s\n",
                         g_program, qPrintable(g_missing.join(QStringLiteral("\", \""))),
                         qPrintable(availablePlatforms(message)));
        else
            std::fprintf(stderr,
                         "%s: no window system could be reached; it needs a graphical session "
                         "(or -platform offscreen)\n",
                         g_program);
        // Flushed by hand, because _Exit ends the process without flushing streams or running exit
        // handlers.
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtWarningMsg)
        notePlatformWarning(message);
    // A message without a category is stored under "default".
    g_held.append({type, QByteArray(context.category ? context.category : "default"), message});
}
