#pragma once

#include <QtGlobal>

// Held while the application object is built. Qt ends the process with an
// abort when no window system can be reached (no display, a display that
// does not answer) or the platform asked for is not there; this says which
// in one line, naming the platforms there are, and exits with 1 instead. What
// Qt logs meanwhile is held, and passed on once the application stands.
class PlatformStartGuard
{
public:
    explicit PlatformStartGuard(const char *program);
    ~PlatformStartGuard();

    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;

    // The application stands: the held messages go out as usual.
    void release();

private:
    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QtMessageHandler m_previous = nullptr;
    bool m_released = false;
};
