#include "singleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

}

SingleInstanceLock::SingleInstanceLock(const QString &name) : SingleInstanceLock(name, runtimeFolder())
{
}

SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder)
    : m_fileName(QDir(folder).filePath(name))
{
}

bool SingleInstanceLock::ownerUnknown() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock->getLockInfo(&pid, &host, &application))
        return true;
    return !host.isEmpty() && host != QSysInfo::machineHostName();
}

bool SingleInstanceLock::tryLock()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_error.clear();
    // A folder or other non-file in its place holds nobody's lock, and
    // reading a pipe there would block.
    const QFileInfo inPlace(m_fileName);
    if (inPlace.exists() && !inPlace.isFile()) {
        m_error = inPlace.isDir()
            ? QCoreApplication::translate("SingleInstanceLock", "锁文件 %1 的位置上是一个文件夹，无法创建锁文件。")
                  .arg(m_fileName)
            : QCoreApplication::translate("SingleInstanceLock", "锁文件 %1 的位置上不是普通文件，无法创建锁文件。")
                  .arg(m_fileName);
        return false;
    }
    m_lock = std::make_unique<QLockFile>(m_fileName);
    // Only a lock whose owner process is gone is stale, however old it is:
    // the first instance may run for days.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // An empty file is what a kill between creating and writing it leaves.
    if (m_lock->error() == QLockFile::LockFailedError && ownerUnknown() && m_lock->removeStaleLockFile()
        && m_lock->tryLock(0))
        return true;
    switch (m_lock->error()) {
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    case QLockFile::PermissionError:
        m_error = QCoreApplication::translate("SingleInstanceLock", "没有权限创建锁文件 %1。").arg(m_fileName);
        break;
    case QLockFile::UnknownError:
        m_error = QCoreApplication::translate("SingleInstanceLock", "无法创建锁文件 %1：文件夹不存在、已满或不可写。")
                      .arg(m_fileName);
        break;
    }
    return false;
}

void SingleInstanceLock::unlock()
{
    if (m_lock)
        m_lock->unlock();
}
