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
    // In the given folder instead of the runtime folder.
    SingleInstanceLock(const QString &name, const QString &folder);

    // False when the lock could not be taken: held by another running
    // instance when error() is empty, otherwise for the reason it tells.
    bool tryLock();
    void unlock();
    QString fileName() const { return m_fileName; }
    QString error() const { return m_error; }

private:
    // A lock file with no readable owner, or one written on another host
    // into this host's runtime folder, belongs to no running instance.
    bool ownerUnknown() const;

    QString m_fileName;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
};
