#include "platformStartGuard.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

const char *g_program = "quelmo";

struct Held
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<Held> g_held;

}

PlatformStartGuard::PlatformStartGuard(const char *program)
{
    const char *slash = std::strrchr(program, '/');
    g_program = slash ? slash + 1 : program;
    m_previous = qInstallMessageHandler(&PlatformStartGuard::hold);
}

PlatformStartGuard::~PlatformStartGuard()
{
    release();
}

void PlatformStartGuard::release()
{
    if (m_released)
        return;
    m_released = true;
    qInstallMessageHandler(m_previous);
    const QList<Held> held = std::exchange(g_held, {});
    for (const Held &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        m_previous(message.type, context, message.text);
    }
}

void PlatformStartGuard::hold(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s: no window system could be reached; it needs a graphical session "
                     "(or -platform offscreen)\n",
                     g_program);
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held.append({type, QByteArray(context.category ? context.category : "default"), message});
}
