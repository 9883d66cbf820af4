#include "singleInstanceLock.h"

#include <QDir>
#include <QStandardPaths>

SingleInstanceLock::SingleInstanceLock(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_fileName = QDir(folder).filePath(name);
}

bool SingleInstanceLock::tryLock()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_fileName);
    // Only a lock whose owner process is gone is stale, however old it is:
    // the first instance may run for days.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

void SingleInstanceLock::unlock()
{
    if (m_lock)
        m_lock->unlock();
}
