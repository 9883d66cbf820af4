// The preset group buttons mark the device's current group, and none while
// the block that holds it could not be read.
#include "CustomToolButton.h"
#include "UserGroupNameDialog.h"
#include "deviceEditor.h"
#include "linkFixture.h"
#include "presetGroupButtons.h"
#include "warningguard.h"

#include <QGroupBox>
#include <QSignalSpy>
#include <QtTest>

class TestPresetGroupButtons : public QObject
{
    Q_OBJECT

    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<DeviceEditor> m_editor;

    static QList<int> marked(const PresetGroupButtons &buttons)
    {
        QList<int> groups;
        for (const CustomToolButton *button : buttons.buttons()) {
            if (button->property("type").toString() == QLatin1String("selected"))
                groups.append(button->property("id").toInt());
        }
        return groups;
    }

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void init()
    {
        simhid::reset();
        System device = simhid::systemRecord();
        device.SEffect = 4;
        simhid::setSystemRecord(device);
        m_model = LinkFixture::connectedModel();
        QVERIFY(m_model);
        m_editor = std::make_unique<DeviceEditor>(m_model.get());
    }

    void cleanup()
    {
        m_editor.reset();
        m_model.reset();
    }

    void marksTheDevicesGroupOnlyOnceRead()
    {
        simhid::Fault fault;
        fault.kind = simhid::FaultKind::Resize;
        fault.size = 2;
        fault.times = 4;
        fault.frame.frameType = ReadFrame;
        fault.frame.channelId = SysData4;
        simhid::addFault(fault);
        QSignalSpy unreadable(m_model.get(), &MessageModel::sig_RecordUnreadable);
        m_model->ReadSystemBlock(SysData4);
        QVERIFY(unreadable.wait(10000));

        QGroupBox box;
        UserGroupNameDialog prompt;
        auto *buttons = new PresetGroupButtons(m_editor.get(), &prompt, &box);
        buttons->UpdateData();
        QCOMPARE(marked(*buttons), QList<int>());

        m_model->ReadSystemBlock(SysData4);
        QVERIFY(LinkFixture::drain(*m_model));
        buttons->UpdateData();
        QCOMPARE(marked(*buttons), QList<int>{4});
    }
};

QTEST_MAIN(TestPresetGroupButtons)
#include "test_presetGroupButtons.moc"
