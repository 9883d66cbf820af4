#pragma once

// An edit layer with no window: a model connected to a freshly reset
// simulated device and an editor on it for each test, and a check after
// each that the link never misused a handle.

#include "deviceEditor.h"
#include "deviceFrames.h"
#include "linkFixture.h"
#include "messageModel.h"
#include "simhid.h"
#include "warningguard.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class EditorFixture : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<DeviceEditor> m_editor;

    DeviceFrames::Ended readAll()
    {
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        m_editor->readAll();
        DeviceFrames::Ended end;
        if (!DeviceFrames::waitForEnd(ended, &end))
            end.message = QStringLiteral("no end");
        return end;
    }

protected slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void init()
    {
        simhid::reset();
        m_model = LinkFixture::connectedModel();
        QVERIFY(m_model);
        m_editor = std::make_unique<DeviceEditor>(m_model.get());
        simhid::clearFrameLog();
    }

    void cleanup()
    {
        m_editor.reset();
        m_model.reset();
        QCOMPARE(simhid::misuses(), QStringList());
    }
};
