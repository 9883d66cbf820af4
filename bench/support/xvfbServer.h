#pragma once

#include <QProcess>
#include <QString>

// A virtual X server of the benchmark's own, so that what a run measures on
// X is not shared with anything else on the display. The display is the one
// QUELMO_BENCH_DISPLAY names (":57"), or the first free one.
class XvfbServer
{
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Empty when the server did not start (no Xvfb installed, display taken).
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
