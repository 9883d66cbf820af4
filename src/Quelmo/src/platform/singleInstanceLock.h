#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The per-user single-instance guard: a lock file in the user's runtime
// folder. A lock left by a run that crashed is taken over.
class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString &name);

    // False when another running instance holds the lock.
    bool tryLock();
    void unlock();
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};
