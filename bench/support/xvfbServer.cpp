/*
 * Starts Xvfb as a child process and waits up to ten seconds for it to write its display number on
 * standard output. The destructor stops the process. An empty display() marks a failure to start
 * or to read the number.
 */
#include "xvfbServer.h"

#include <QDeadlineTimer>
#include <QStringList>

XvfbServer::XvfbServer()
{
    QStringList arguments;
    const QString wanted = qEnvironmentVariable("QUELMO_BENCH_DISPLAY");
    if (!wanted.isEmpty())
        arguments << wanted;
    // The server writes its display number to standard output once it takes connections.
    arguments << QStringLiteral("-displayfd") << QStringLiteral("1") << QStringLiteral("-screen")
              << QStringLiteral("0") << QStringLiteral("1600x1000x24") << QStringLiteral("-nolisten")
              << QStringLiteral("tcp");
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(QStringLiteral("Xvfb"), arguments);
    if (!m_process.waitForStarted(5000))
        return;
    QByteArray number;
    const QDeadlineTimer deadline(10000);
    // Output may arrive in pieces, so reading gathers it until a newline, the process exits or the
    // deadline passes.
    while (!number.contains('\n') && m_process.state() == QProcess::Running && !deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        number += m_process.readAllStandardOutput();
    }
    bool ok = false;
    // For example, "57\n" trims to 57 and gives ":57".
    const int n = number.trimmed().toInt(&ok);
    if (ok)
        m_display = QStringLiteral(":%1").arg(n);
}

XvfbServer::~XvfbServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // terminate asks the process to end; if it has not finished after five seconds, kill forces
    // it, and the last wait reaps it.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}
