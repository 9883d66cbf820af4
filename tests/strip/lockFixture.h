#pragma once

// What the lock tests share: a connected window for each test, its message
// boxes collected instead of shown, and a master unlock code file of their
// own, emptied after each test.

#include "stripFixture.h"
#include "warningguard.h"

#include "encryption_dialog.h"
#include "masterUnlockCode.h"
#include "modalbox.h"

#include <QSettings>
#include <QTemporaryDir>

namespace StripTest {

class LockFixture : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<m_widget> w;
    QStringList hints;
    QTemporaryDir systemSettings;

    void enter(const QString& code) { emit w->m_encryptionDialog->sig_ClickOk(code); }

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        MasterUnlockCode::overrideFilePath(systemSettings.filePath("Quelmo.conf"));
    }

    void init()
    {
        hints.clear();
        ModalBox::setHook([this](QMessageBox& box) { hints.append(box.text()); });
        w = connectedWindow();
    }

    void cleanup()
    {
        w.reset();
        ModalBox::clearHook();
        QSettings(MasterUnlockCode::filePath(), QSettings::IniFormat).clear();
    }
};

}
