// The title bar on its own against the simulated device: its connect
// button's look, the main controls shown from the device's reports and
// edited to it, the hold of the status display after an edit, and its menus.

#include "editorFixture.h"
#include "stripFixture.h"

#include "CustomComboBox.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "quelmoConstants.h"
#include "titleBar.h"

#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <functional>

using namespace StripTest;

namespace {

// The title bar alone in a window of its own, in a frame as in the window.
struct Bar {
    explicit Bar(DeviceEditor *editor, int language = 1) : bar(editor, QFont(), QFont(), QFont(), language, &frame)
    {
        // Laid out as in the window: a control outside its root is never painted.
        (new QVBoxLayout(&host))->addWidget(&frame);
        (new QVBoxLayout(&frame))->addWidget(bar.widget());
        // The window holds the focus, not the main-volume box, whose cursor
        // would blink.
        host.setFocus();
        host.show();
        if (!QTest::qWaitForWindowExposed(&host))
            qWarning("the title bar's window was not exposed");
    }

    template <typename T>
    T *find(const char *name) const
    {
        return host.findChild<T *>(QLatin1String(name));
    }
    QSlider *slider() const { return find<QSlider>("Main_Vol_Slider"); }
    main_channel_volume_DoubleSpinBox_control *volumeBox() const
    {
        return find<main_channel_volume_DoubleSpinBox_control>("Main_Vol_SpinBox");
    }
    QPushButton *mute() const { return find<QPushButton>("MainMuteButton"); }
    CustomComboBox *source() const { return find<CustomComboBox>("Main_Sour_comboBox"); }

    QWidget host;
    QWidget frame {&host};
    TitleBar bar;
};

using Action = std::function<void(Bar &)>;

// Main volume 80, main mute on, source coaxial (4).
System deviceSystem()
{
    System s = Records::factorySystem();
    s.mainVol = 80;
    s.MainvolMuteFlg = 0;
    s.inputSource = 4;
    return s;
}

Write system144(const std::function<void(System &)> &change)
{
    System s = deviceSystem();
    change(s);
    return {SystemData, SysData1, 0, block144(s)};
}

// Counts the paint events of some widgets.
struct PaintCounter : QObject {
    explicit PaintCounter(const QList<QWidget *> &widgets)
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

}

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(StripTest::Write)
Q_DECLARE_METATYPE(QList<StripTest::Write>)
Q_DECLARE_METATYPE(LinkState)

class TestTitleBar : public EditorFixture
{
    Q_OBJECT

    // The device's main controls, read into the editor the title bar shows.
    bool readDevice()
    {
        simhid::setSystemRecord(deviceSystem());
        return readAll().done && settle();
    }

private slots:
    void linkStateLook_data()
    {
        QTest::addColumn<LinkState>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::newRow("disconnected") << LinkState::Disconnected << "未连接" << true << false;
        QTest::newRow("connecting") << LinkState::Connecting << "连接中..." << false << false;
        QTest::newRow("connected") << LinkState::Connected << "已连接" << true << true;
    }

    void linkStateLook()
    {
        QFETCH(LinkState, state);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        Bar t(m_editor.get());
        t.bar.showLinkState(LinkState::Connected);
        t.bar.showLinkState(state);
        auto *link = t.find<QPushButton>("LinkButton");
        QCOMPARE(link->text(), text);
        QCOMPARE(link->isEnabled(), enabled);
        QCOMPARE(link->isChecked(), checked);
    }

    void languageMenuMarksTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("checked");
        QTest::newRow("1") << 1 << QStringLiteral("简体中文");
        QTest::newRow("2") << 2 << QStringLiteral("繁体中文");
        QTest::newRow("3") << 3 << QStringLiteral("English");
        QTest::newRow("7") << 7 << QStringLiteral("简体中文");
    }

    void languageMenuMarksTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, checked);
        Bar t(m_editor.get(), language);
        QStringList marked;
        for (QAction *action : qAsConst(t.bar.m_languageActions))
            if (action->isChecked())
                marked << action->text();
        QCOMPARE(marked, QStringList{checked});
    }

    // The menus are the window's, on their buttons; the settings actions go
    // with the title bar.
    void menusBelongToTheWindow()
    {
        {
            Bar t(m_editor.get());
            QCOMPARE(t.bar.m_soundEffectMenu->parent(), &t.host);
            QCOMPARE(t.bar.m_settingsMenu->parent(), &t.host);
            QCOMPARE(t.find<QPushButton>("FileButton")->menu(), t.bar.m_soundEffectMenu);
            QCOMPARE(t.find<QPushButton>("SetUpButton")->menu(), t.bar.m_settingsMenu);
            QCOMPARE(g_settingsActions.size(), 5);
            QCOMPARE(t.bar.jointButton(), t.find<QPushButton>("jointButton"));
            QCOMPARE(t.bar.widget(), t.find<QWidget>("TitleBar"));
        }
        QVERIFY(g_settingsActions.isEmpty());
    }

    void showsTheDevicesMainControls()
    {
        Bar t(m_editor.get());
        QVERIFY(readDevice());
        QCOMPARE(t.slider()->value(), 80);
        QVERIFY(t.mute()->isChecked());
        QCOMPARE(t.mute()->text(), QString("\ue747"));
        QCOMPARE(t.source()->currentOriginalIndex(), 4);
        // Showing what the device holds writes none of it back.
        QCOMPARE(writesSince(0), QList<Write>{});
    }

    void edits_data()
    {
        QTest::addColumn<Action>("edit");
        QTest::addColumn<QList<Write>>("expected");

        QTest::newRow("main volume") << Action([](Bar &t) { t.slider()->setValue(100); })
                                     << QList<Write>{system144([](System &s) { s.mainVol = 100; })};
        QTest::newRow("main mute off") << Action([](Bar &t) { QTest::mouseClick(t.mute(), Qt::LeftButton); })
                                       << QList<Write>{system144([](System &s) { s.MainvolMuteFlg = 1; })};
        QTest::newRow("main source") << Action([](Bar &t) { t.source()->setCurrentOriginalIndex(1); })
                                     << QList<Write>{system144([](System &s) { s.inputSource = 1; })};

        // Unchanged values send nothing.
        QTest::newRow("same main volume") << Action([](Bar &t) { t.slider()->setValue(80); }) << QList<Write>{};
        QTest::newRow("same main source") << Action([](Bar &t) { t.source()->setCurrentOriginalIndex(4); })
                                          << QList<Write>{};
    }

    void edits()
    {
        QFETCH(Action, edit);
        QFETCH(QList<Write>, expected);
        Bar t(m_editor.get());
        QVERIFY(readDevice());
        const int from = logSize();
        edit(t);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), expected);
    }

    void mainVolumeAboveTheSliderIsNotWrittenBack()
    {
        Bar t(m_editor.get());
        QVERIFY(readDevice());
        System s = simhid::systemRecord();
        s.mainVol = 132;
        simhid::setSystemRecord(s);
        const int from = logSize();
        m_model->ReadSystemBlock(SysData1);
        QVERIFY(settle());
        QCOMPARE(t.slider()->value(), 120);
        QVERIFY(writesSince(from).isEmpty());
        QCOMPARE(m_model->m_system->mainVol, 132);
    }

    // The same for a volume turned up on the device itself, seen by the status poll.
    void deviceVolumeAboveTheSliderIsNotWrittenBack()
    {
        Bar t(m_editor.get());
        QVERIFY(readDevice());
        t.slider()->setValue(60);
        QVERIFY(settle());
        QTRY_VERIFY_WITH_TIMEOUT(!t.bar.m_statusTimer.isActive(), 5000);
        const int from = logSize();
        simhid::setDeviceVolume(132);
        QTRY_COMPARE_WITH_TIMEOUT(t.slider()->value(), 120, 10000);
        QVERIFY(settle());
        QVERIFY(writesSince(from).isEmpty());
        QCOMPARE(m_model->m_system->mainVol, 132);
        QCOMPARE(simhid::systemRecord().mainVol, 132);
    }

    // An idle title bar repaints nothing when the device reports what is
    // shown, also with the factory volume above the slider's end.
    void unchangedStatusRepaintsNoMainControl()
    {
        Bar t(m_editor.get());
        QVERIFY(readDevice());
        simhid::setDeviceVolume(132);
        QTRY_COMPARE_WITH_TIMEOUT(t.slider()->value(), 120, 10000);
        QVERIFY(settle());
        PaintCounter paints(QList<QWidget *>{t.slider(), t.volumeBox(), t.mute(), t.source()});
        const int from = logSize();
        QTRY_VERIFY_WITH_TIMEOUT(pollsSince(from) >= 5, 10000);
        QCoreApplication::processEvents();
        QCOMPARE(paints.count, 0);

        simhid::setDeviceVolume(100);
        QTRY_COMPARE_WITH_TIMEOUT(t.slider()->value(), 100, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 5000);
    }

    void statusPollShowsDeviceChanges()
    {
        Bar t(m_editor.get());
        QVERIFY(readDevice());
        simhid::setDeviceVolume(50);
        simhid::setDeviceMute(false);
        simhid::setDeviceSource(2);
        QTRY_COMPARE_WITH_TIMEOUT(t.slider()->value(), 50, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!t.mute()->isChecked(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(t.source()->currentOriginalIndex(), 2, 10000);

        // The shown changes ran the title-bar handlers, whose writes go first.
        QVERIFY(settle());
        simhid::setDeviceVolume(40);
        QTRY_COMPARE_WITH_TIMEOUT(t.slider()->value(), 40, 10000);
    }

    void statusIsHeldForASecondAfterAnEdit_data()
    {
        QTest::addColumn<Action>("edit");
        QTest::addColumn<Write>("written");
        QTest::newRow("main volume") << Action([](Bar &t) { t.slider()->setValue(60); })
                                     << system144([](System &s) { s.mainVol = 60; });
        QTest::newRow("main mute") << Action([](Bar &t) { QTest::mouseClick(t.mute(), Qt::LeftButton); })
                                   << system144([](System &s) { s.MainvolMuteFlg = 1; });
    }

    void statusIsHeldForASecondAfterAnEdit()
    {
        QFETCH(Action, edit);
        QFETCH(Write, written);
        Bar t(m_editor.get());
        QVERIFY(readDevice());
        const int from = logSize();
        edit(t);
        const int volume = t.slider()->value();
        const bool muted = t.mute()->isChecked();

        // A status answer right after the edit, well within the second.
        LightData status {};
        status.mainVol = 20;
        status.MainvolMuteFlg = muted ? 1 : 0;
        status.inputSource = 1;
        emit m_model->Sig_LightDataValueChange(&status);
        QCOMPARE(t.slider()->value(), volume);
        QCOMPARE(t.mute()->isChecked(), muted);
        QCOMPARE(t.source()->currentOriginalIndex(), 4);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{written});

        // The first answer after the hold is shown.
        QTRY_VERIFY_WITH_TIMEOUT(!t.bar.m_statusTimer.isActive(), 5000);
        emit m_model->Sig_LightDataValueChange(&status);
        QCOMPARE(t.slider()->value(), 20);
        QCOMPARE(t.source()->currentOriginalIndex(), 1);
    }

    void statusWaitsForTheDevicesBlock144()
    {
        // A title bar recognising a device ignores status answers until that
        // device's block 144 is in, so built-in defaults are never written
        // back. A model of its own, not linked: no real status comes in.
        MessageModel model(QString::fromLatin1(Quelmo::DeviceModel));
        DeviceEditor editor(&model);
        Bar t(&editor);
        model.LoadDefaultData();
        const int shownVolume = t.slider()->value();
        emit model.sig_UsbConnect();
        LightData status {};
        status.mainVol = 10;
        status.MainvolMuteFlg = 1;
        status.inputSource = 3;
        emit model.Sig_LightDataValueChange(&status);
        QCOMPARE(t.slider()->value(), shownVolume);
        QCOMPARE(t.source()->currentOriginalIndex(), 2);

        emit model.sig_SystemData1ValueChange(model.m_system);
        emit model.Sig_LightDataValueChange(&status);
        QCOMPARE(t.slider()->value(), 10);
        QCOMPARE(t.source()->currentOriginalIndex(), 3);

        // A link that ends and reopens may reach another device: its status
        // waits for its block 144 again. (The mute the status changed holds
        // the display first.)
        QTRY_VERIFY(!t.bar.m_statusTimer.isActive());
        emit model.sig_UsbDisconnect();
        status.mainVol = 30;
        emit model.Sig_LightDataValueChange(&status);
        QCOMPARE(t.slider()->value(), 10);
        emit model.sig_SystemData1ValueChange(model.m_system);
        emit model.Sig_LightDataValueChange(&status);
        QCOMPARE(t.slider()->value(), 30);
    }
};

QTEST_MAIN(TestTitleBar)
#include "tst_titleBar.moc"
