#include "singletonapplication.h"

#include "modalbox.h"
#include "singleInstanceLock.h"

SingletonApplication::SingletonApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    auto lock = std::make_unique<SingleInstanceLock>(QStringLiteral("QuelmoAppMutex"));
    if (lock->tryLock()) {
        m_mutex = std::move(lock);
        return;
    }
    // No translator is installed yet: the box always shows the source texts.
    // Only a lock held by a running instance means one runs.
    ModalBox::critical(tr("错误"), lock->error().isEmpty() ? tr("该应用程序已在运行。") : lock->error());
}

SingletonApplication::~SingletonApplication()
{
    m_mutex.reset();
}
