#pragma once

#include <QTemporaryDir>

namespace QuelmoTest {

// Points the per-user settings at a folder of the test's own, removed with
// this object, so that a test neither reads nor changes the user's. Hold it
// as a member of the test object; check isValid() in initTestCase().
class PrivateSettings
{
public:
    PrivateSettings();
    bool isValid() const { return m_folder.isValid(); }

private:
    QTemporaryDir m_folder;
};

}
