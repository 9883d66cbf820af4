// The preset group buttons mark the device's current group, and none while
// the block that holds it could not be read; their names fit them, or show
// elided with the whole name as the tooltip.
#include "CustomToolButton.h"
#include "UserGroupNameDialog.h"
#include "deviceEditor.h"
#include "linkFixture.h"
#include "presetGroupButtons.h"
#include "quelmomain.h"
#include "sound_effect_save_dialog.h"
#include "userGroupName.h"
#include "warningguard.h"

#include <QGroupBox>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

class TestPresetGroupButtons : public QObject
{
    Q_OBJECT

    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<DeviceEditor> m_editor;

    // Returns the ids of the buttons whose type property is "selected", which is how the marked
    // group is read.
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
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        // The style sheet's padding and fonts decide what fits.
        applyLookAndLocale(*qApp);
    }

    void init()
    {
        simhid::reset();
        System device = simhid::systemRecord();
        // The device is set to report group 4, the one the buttons should mark once the block is
        // read.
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
        // The reply to a read of block SysData4 is resized to 2, for four matching frames, so the
        // first read reports the block unreadable.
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
        // While the block that holds the current group is unreadable, no button is marked.
        QCOMPARE(marked(*buttons), QList<int>());

        // Another read of the block, drained to its end, lets UpdateData mark group 4 alone.
        m_model->ReadSystemBlock(SysData4);
        QVERIFY(LinkFixture::drain(*m_model));
        buttons->UpdateData();
        QCOMPARE(marked(*buttons), QList<int>{4});
    }

    void namesFitOrElideWithTheirTooltip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        QTest::newRow("none: the default label") << QString() << true;
        QTest::newRow("short") << QStringLiteral("Rock") << true;
        QTest::newRow("six Han characters") << QStringLiteral("低音加强模式") << false;
        QTest::newRow("six wide letters") << QStringLiteral("WWWWWW") << false;
    }

    // Group 6 in the save dialog at its fixed size, with the name the device holds.
    void namesFitOrElideWithTheirTooltip()
    {
        QFETCH(QString, name);
        QFETCH(bool, fits);
        // The encoded name is padded with NUL bytes up to GroupNameSize before the device stores
        // it for group 6.
        const QByteArray stored = UserGroupName::encode(name);
        simhid::setGroupName(6, stored + QByteArray(Records::GroupNameSize - stored.size(), '\0'));
        m_model->ReadUserGroupNames();
        QVERIFY(LinkFixture::drain(*m_model));
        auto *dialog = new sound_effect_save_dialog(m_editor.get());
        dialog->UpdateData();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The last button is group 6's. With no name stored, its text is the default label.
        CustomToolButton *button = dialog->m_groupButtons.last();
        const QString whole = name.isEmpty() ? QStringLiteral("音效6") : name;
        QCOMPARE(button->text(), whole);

        // The shown text equals the whole name exactly when the row expects it to fit.
        QCOMPARE(button->shownText() == whole, fits);
        if (!fits) {
            // An elided name ends with an ellipsis and is drawn narrower than the button.
            QVERIFY(button->shownText().endsWith(QChar(0x2026)));
            QVERIFY(button->fontMetrics().horizontalAdvance(button->shownText()) < button->width());
        }
        // A tooltip event at the button's centre shows the whole name only for an elided label.
        QHelpEvent tip(QEvent::ToolTip, button->rect().center(), button->mapToGlobal(button->rect().center()));
        QApplication::sendEvent(button, &tip);
        if (fits)
            QVERIFY(!QToolTip::isVisible());
        else
            QTRY_COMPARE(QToolTip::text(), whole);
        // The tooltip is hidden so the next row starts without one.
        QToolTip::hideText();
        dialog->close();
    }
};

QTEST_MAIN(TestPresetGroupButtons)
#include "test_presetGroupButtons.moc"
