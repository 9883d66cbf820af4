#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// What this process and its threads cost, as the kernel counts it: the
// figures the idle benchmarks set beside their peers.
namespace ProcUsage {

// Processor time of all threads so far, those already ended included.
double processCpuSeconds();

// Voluntary context switches of all threads so far, those already ended
// included: each a thread that went to sleep and so needed a wake-up.
// Preemptions by other processes are not wake-ups and are left out.
long long processWakeUps();

using ThreadFilter = std::function<bool(const QString &tid, const QByteArray &name)>;

// Voluntary context switches of the live threads the filter takes (all
// without one), read from /proc/self/task.
long long threadWakeUps(const ThreadFilter &which = {});

// Those of the process's main (GUI) thread, and of Qt's X event reader.
long long mainThreadWakeUps();
long long xEventThreadWakeUps();

}
