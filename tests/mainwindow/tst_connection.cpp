#include "channel_volume_DoubleSpinBox_control.h"
#include "customprogressdialog.h"
#include "deviceEditor.h"
#include "deviceNotifier.h"
#include "m_widget.h"
#include "messageModel.h"
#include "modalbox.h"
#include "protocol.h"
#include "simhid.h"
#include "warningguard.h"

#include <QPushButton>
#include <QtTest>

#include <functional>
#include <utility>

namespace {

const QString SimulatedNode = QStringLiteral("/dev/hidraw-simulated");

// Read frames the device received, status polls left out.
QString read(uint8_t user, uint8_t type, uint8_t channel)
{
    return QStringLiteral("user %1 type %2 id %3").arg(user).arg(type).arg(channel);
}

QStringList readsReceived()
{
    QStringList reads;
    for (const simhid::LoggedFrame &f : simhid::frameLog()) {
        const QByteArray &b = f.frame;
        if (b.size() < 16 || uint8_t(b[Protocol::FrameTypeOffset]) != ReadFrame)
            continue;
        const uint8_t type = uint8_t(b[Protocol::DataTypeOffset]);
        const uint8_t id = uint8_t(b[Protocol::ChannelIdOffset]);
        if (type == SystemData && id == SysLightData)
            continue;
        reads << read(uint8_t(b[Protocol::UserIdOffset]), type, id);
    }
    return reads;
}

// Counts how often a widget was shown.
class ShowCounter : public QObject
{
public:
    int shows = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

}

// Connecting, the read-all, the link button's states and plugging.
class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
        ModalBox::setHook([this](QMessageBox &box) {
            m_boxes << box.windowTitle() + QLatin1Char('|') + box.text();
            if (m_whileBoxOpen)
                std::exchange(m_whileBoxOpen, nullptr)();
            box.button(QMessageBox::Ok)->click();
        });
    }

    void init()
    {
        simhid::reset();
        m_boxes.clear();
        m_whileBoxOpen = nullptr;
        m_window = new m_widget(1);
        m_model = m_window->findChild<MessageModel *>();
        QVERIFY(m_model);
        m_link = m_window->findChild<QPushButton *>(QStringLiteral("LinkButton"));
    }

    void cleanup()
    {
        delete m_window;
        QCOMPARE(simhid::misuses(), QStringList());
    }

    void connectReadsTheDeviceInOrder()
    {
        ShowCounter progressShows;
        m_window->m_progressDialog->installEventFilter(&progressShows);
        QVERIFY(m_window->ConnectDevice());

        QStringList expected = {read(0, SystemData, SysVersion), read(0, SystemData, SysData1),
                                read(0, SystemData, SysData3), read(0, SystemData, SysData4),
                                read(0, SystemData, SysData5)};
        for (uint8_t g = 1; g <= 6; ++g)
            expected << read(g, SystemData, SysUserGroupName);
        for (uint8_t ch = 0; ch < 10; ++ch)
            expected << read(0, OutputData, ch);
        expected << read(0, SystemData, SysData2);

        QTRY_COMPARE_WITH_TIMEOUT(readsReceived().size(), expected.size(), 10000);
        QCOMPARE(readsReceived(), expected);
        QCOMPARE(m_link->text(), QStringLiteral("已连接"));
        QVERIFY(m_link->isChecked() && m_link->isEnabled());
        QCOMPARE(progressShows.shows, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->m_progressDialog->isVisible(), 10000);
        QCOMPARE(m_window->m_progressDialog->m_taskTotal, 0);
        QCOMPARE(m_boxes, QStringList());
    }

    // Another model on the same USB id: told with the version text it sent
    // (without its padding), and the channels the window held from the unit
    // before show as unknown until the right device has been read again.
    void wrongVersionIsToldAndLeavesChannelsUnknown()
    {
        QVERIFY(m_window->ConnectDevice());
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->m_progressDialog->isVisible(), 10000);
        m_link->click();
        QVERIFY(!m_model->m_running);

        const QByteArray right = simhid::version();
        simhid::setVersion(QByteArray("OTHER-MODEL-0000\0\0\x01", 19));
        m_window->ConnectDevice();
        QTRY_VERIFY_WITH_TIMEOUT(!m_model->m_running, 10000);
        QCOMPARE(m_link->text(), QStringLiteral("未连接"));
        QVERIFY(!m_link->isChecked() && m_link->isEnabled());
        QVERIFY(!m_window->m_progressDialog->isVisible());
        QTRY_COMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first(), QStringLiteral("警告|所连接的设备不是本工具配置的型号（设备版本：“OTHER-MODEL-0000”）。"
                                                 "工具没有读取或更改它的设置，窗口中的通道显示为未知，直到读取到正确的设备。"));
        for (int c = 0; c < 10; ++c) {
            QVERIFY(m_window->m_editor->isOutputUnknown(c));
            QVERIFY(!m_window->m_volSpinBoxes()[c]->isEnabled());
            QVERIFY(m_window->m_volSpinBoxes()[c]->text().isEmpty());
        }
        // No edit of another unit's channel goes out.
        QVERIFY(!m_window->m_editor->setChannelLevel(0, 500));
        QTRY_COMPARE(m_boxes.size(), 2);
        QVERIFY(m_boxes.last().startsWith(QStringLiteral("警告|CH1 的设置未能从设备读取")));

        simhid::setVersion(right);
        QVERIFY(m_window->ConnectDevice());
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->m_progressDialog->isVisible(), 10000);
        for (int c = 0; c < 10; ++c) {
            QVERIFY(!m_window->m_editor->isOutputUnknown(c));
            QVERIFY(m_window->m_volSpinBoxes()[c]->isEnabled());
            QVERIFY(!m_window->m_volSpinBoxes()[c]->text().isEmpty());
        }
        QCOMPARE(m_boxes.size(), 2);
    }

    void buttonWithoutDeviceWarns()
    {
        simhid::unplug();
        m_link->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("警告|无法连接到设备!")});
        QCOMPARE(m_link->text(), QStringLiteral("未连接"));
        QVERIFY(!m_link->isChecked() && m_link->isEnabled());
    }

    void buttonConnectsAndDisconnects()
    {
        m_link->click();
        QVERIFY(m_model->m_running);
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
        m_link->click();
        // At once, before the link reports its end.
        QCOMPARE(m_link->text(), QStringLiteral("未连接"));
        QVERIFY(!m_link->isChecked());
        QVERIFY(!m_model->m_running);
        QCOMPARE(simhid::openHandleCount(), 0);
    }

    // A device this user may not open is told at start-up and on each
    // arrival, by one box at a time; the retries meanwhile tell nothing, and
    // access given later connects by itself.
    void deniedDeviceIsToldOncePerArrival()
    {
        const QString denied = QStringLiteral("警告|设备已接入，但当前用户没有访问权限。\n"
                                              "请以管理员身份安装 udev 规则（见 README：packaging/60-quelmo.rules），"
                                              "然后重新插拔设备。");
        auto *notifier = m_window->findChild<DeviceNotifier *>();
        simhid::setAccessDenied(true);
        // An arrival while the start-up box is open adds no second box.
        m_whileBoxOpen = [&] {
            emit notifier->deviceArrived(SimulatedNode, 0x0483, 0x5750);
            QCoreApplication::processEvents();
        };
        QVERIFY(!m_window->ConnectDevice());
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes, QStringList{denied}, 5000);
        QTest::qWait(1200);
        QCOMPARE(m_boxes.size(), 1);

        emit notifier->deviceArrived(SimulatedNode, 0x0483, 0x5750);
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes, (QStringList{denied, denied}), 5000);
        QCOMPARE(m_link->text(), QStringLiteral("未连接"));
        simhid::setAccessDenied(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 5000);
        QCOMPARE(m_boxes.size(), 2);
    }

    // A write that finds the device gone closes the link's side of it: the
    // button says so at once, with no removal notice (the device is still
    // enumerated), until the link has the device back.
    void writeFindingTheDeviceGoneShowsNotConnected()
    {
        QVERIFY(m_window->ConnectDevice());
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->m_progressDialog->isVisible(), 10000);
        simhid::Fault lost;
        lost.kind = simhid::FaultKind::FailWrite;
        lost.frame.channelId = SysLightData;
        simhid::addFault(lost);
        simhid::failNextOpens(4); // two seconds before the device opens again
        QTRY_COMPARE_WITH_TIMEOUT(simhid::faultsLeft(), 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("未连接"), 300);
        QVERIFY(!m_link->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
        QVERIFY(m_link->isChecked());
        QCOMPARE(m_boxes, QStringList());
    }

    // An edit queued behind a running read-all when the device is removed:
    // the read-all's loss needs no word (the reconnect reads everything
    // again), but the edit may not have reached the device, and that is told.
    void editBehindAnOperationAtARemovalIsTold()
    {
        QVERIFY(m_window->ConnectDevice());
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->m_editor->batchRunning(), 10000);
        simhid::FrameMatch outputReads;
        outputReads.frameType = ReadFrame;
        outputReads.dataType = OutputData;
        simhid::delayNextAnswers(500, 10, outputReads);
        m_window->m_editor->readAll();
        QTest::qWait(150);
        QVERIFY(m_window->m_editor->setChannelLevel(3, 433));
        simhid::unplug();
        emit m_window->findChild<DeviceNotifier *>()->deviceRemoved(SimulatedNode, 0x0483, 0x5750);
        // The level and, unless it went out before, the lock state the read-all's block 151 made the window write.
        QTRY_COMPARE(m_boxes.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^警告\\|设备已断开，最近的 [12] 项更改可能未到达设备。$"))
                     .match(m_boxes.first())
                     .hasMatch(),
                 qPrintable(m_boxes.first()));
        QTest::qWait(300);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(!m_window->m_editor->batchRunning());
    }

    void plugNotifications_data()
    {
        QTest::addColumn<quint16>("vendorId");
        QTest::addColumn<bool>("autoConnect");
        QTest::addColumn<bool>("starts");
        QTest::newRow("ours") << quint16(0x0483) << true << true;
        QTest::newRow("ours, auto-connect off") << quint16(0x0483) << false << false;
        QTest::newRow("other device") << quint16(0x046d) << true << false;
    }

    void plugNotifications()
    {
        QFETCH(quint16, vendorId);
        QFETCH(bool, autoConnect);
        QFETCH(bool, starts);
        auto *notifier = m_window->findChild<DeviceNotifier *>();
        QVERIFY(notifier);
        m_window->m_autoConnect = autoConnect;
        emit notifier->deviceArrived(SimulatedNode, vendorId, 0x5750);
        QCOMPARE(m_model->m_running, starts);
        if (!starts)
            return;
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
        emit notifier->deviceArrived(SimulatedNode, vendorId, 0x5750); // a second report changes nothing
        QCOMPARE(simhid::openHandleCount(), 1);

        m_window->m_autoConnect = false; // removal stops the link even so
        emit notifier->deviceRemoved(QStringLiteral("/dev/hidraw0"), 0x046d, 0xc52b);
        QVERIFY(m_model->m_running);
        emit notifier->deviceRemoved(SimulatedNode, vendorId, 0x5750);
        QVERIFY(!m_model->m_running);
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("未连接"), 10000);
        QVERIFY(!m_window->m_progressDialog->isVisible());
    }

    // Plugging is told with the node's path and the device's ids.
    void enumerationSeesPlugging()
    {
        DeviceNotifier notifier;
        QSignalSpy arrived(&notifier, &DeviceNotifier::deviceArrived);
        QSignalSpy removed(&notifier, &DeviceNotifier::deviceRemoved);
        QVERIFY(notifier.start());
        QVERIFY(!notifier.usesUdev());
        simhid::unplug();
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 10000);
        const QVariantList ours {SimulatedNode, quint16(0x0483), quint16(0x5750)};
        QCOMPARE(removed.first(), ours);
        simhid::plug();
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, 10000);
        QCOMPARE(arrived.first(), ours);
    }

    void laterArrivalConnectsAfterFailedStart()
    {
        QSignalSpy removed(m_window->findChild<DeviceNotifier *>(), &DeviceNotifier::deviceRemoved);
        simhid::unplug();
        QVERIFY(!m_window->ConnectDevice());
        QVERIFY(!m_model->m_running);
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 10000);
        simhid::plug();
        // No retry runs after the failed start: the arrival connects.
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
    }

    void deletingConnectedWindow()
    {
        QVERIFY(m_window->ConnectDevice());
        QTRY_COMPARE_WITH_TIMEOUT(m_link->text(), QStringLiteral("已连接"), 10000);
        // Mid-read as well as idle: answers still arrive while it goes.
        simhid::clearFrameLog();
        emit m_model->sig_UsbConnect();
        delete m_window;
        m_window = nullptr;
        QCOMPARE(simhid::openHandleCount(), 0);
        QTest::qWait(50);
    }

private:
    m_widget *m_window = nullptr;
    MessageModel *m_model = nullptr;
    QPushButton *m_link = nullptr;
    QStringList m_boxes;
    std::function<void()> m_whileBoxOpen; // run once, inside the next box
};

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
