/*
 * Reads the kernel's cost counters for the running process. Processor time comes from the process
 * CPU clock, and voluntary context switches from getrusage. Per-thread switches come from parsing
 * /proc/self/task/<tid>/status. threadWakeUps walks the tasks, and its two variants differ only in
 * their filter, one by thread id and one by the thread name read from comm.
 */
#include "procUsage.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace ProcUsage {

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds combine into one double, so 2 s and 500000000 ns give 2.5.
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long long processWakeUps()
{
    rusage used {};
    getrusage(RUSAGE_SELF, &used);
    return used.ru_nvcsw;
}

long long threadWakeUps(const ThreadFilter &which)
{
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (which) {
            QFile comm(tasks.filePath(tid) + QStringLiteral("/comm"));
            // A thread whose comm cannot be opened, such as one that has just ended, is skipped,
            // as is one the filter rejects.
            if (!comm.open(QIODevice::ReadOnly) || !which(tid, comm.readAll().trimmed()))
                continue;
        }
        QFile status(tasks.filePath(tid) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            // A line reads like "voluntary_ctxt_switches:\t42", and the text after the colon is
            // summed; "nonvoluntary_ctxt_switches" does not match the prefix.
            if (line.startsWith("voluntary_ctxt_switches"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

long long mainThreadWakeUps()
{
    // The main thread's task id equals the process id.
    const QString self = QString::number(getpid());
    return threadWakeUps([&self](const QString &tid, const QByteArray &) { return tid == self; });
}

long long xEventThreadWakeUps()
{
    return threadWakeUps([](const QString &, const QByteArray &name) { return name.startsWith("QXcbEventQueue"); });
}

}
