#pragma once

#include <QThread>

#include <mutex>

// For a worker thread's start, under the lock that guards its running flag:
// false when it runs already. A loop told to stop from inside itself may
// still be on its way out, so any other caller first waits for it to end,
// with the lock released meanwhile.
inline bool mayStartWorker(QThread *worker, std::unique_lock<std::mutex> &lock, const bool &running)
{
    if (running)
        return false;
    if (QThread::currentThread() != worker) {
        lock.unlock();
        worker->wait();
        lock.lock();
        if (running)
            return false;
    }
    return true;
}
