#pragma once

#include <QApplication>

#include <memory>

class SingleInstanceLock;

// The application object; it takes the single-instance lock "QuelmoAppMutex"
// as it is built and tells the user when another instance already runs, or
// why the lock could not be taken.
class SingletonApplication : public QApplication
{
    Q_OBJECT

public:
    SingletonApplication(int &argc, char **argv);
    ~SingletonApplication() override;

    // True when the lock was not taken; the user has been told and the
    // program is to end with exit code 1.
    bool anotherInstanceRunning() const { return !m_mutex; }

private:
    std::unique_ptr<SingleInstanceLock> m_mutex;
};
