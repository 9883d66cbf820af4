// Source volume, source selection, power-on source, advanced, about,
// remote-output delay and channel-type reset dialogs.
#include "CustomComboBox.h"
#include "about_dialog.h"
#include "advanced_dialog.h"
#include "audio_source_volume_dialog.h"
#include "custom_audio_source_dialog.h"
#include "default_audio_source_dialog.h"
#include "editorFixture.h"
#include "rem_delay_dialog.h"
#include "reset_dialog.h"
#include "warningguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One write of a System block as seen on the link: the block id comes from the frame's channel-id
// byte, and the payload is the frame's payload bytes.
struct SystemWrite {
    int block;
    QByteArray payload;
};

// System writes the device received after the first `from` frames.
QVector<SystemWrite> systemWritesSince(int from)
{
    QVector<SystemWrite> writes;
    // Frames are the requests the link has sent so far. Callers note requestFrames().size() before
    // acting, so starting at `from` keeps only the frames their own action caused.
    const QVector<QByteArray> frames = LinkFixture::requestFrames();
    for (int i = from; i < frames.size(); ++i) {
        const QByteArray &f = frames[i];
        // Only write frames of the system data type count. The channel-id byte names the block,
        // and lengthField gives how many payload bytes follow PayloadOffset.
        if (uint8_t(f[Protocol::FrameTypeOffset]) == WriteFrame && uint8_t(f[Protocol::DataTypeOffset]) == SystemData)
            writes.append({uint8_t(f[Protocol::ChannelIdOffset]), f.mid(Protocol::PayloadOffset, Protocol::lengthField(f))});
    }
    return writes;
}

// Copies one block's worth (Records::BlockSize bytes) of the in-memory record, starting at byte
// `offset`, so a write's payload can be compared with what the model holds. The tests pair offset
// 0 with SysData1, 32 with SysData3 and 48 with SysData5.
QByteArray systemBytes(const System &system, int offset)
{
    return QByteArray(reinterpret_cast<const char *>(&system) + offset, Records::BlockSize);
}

// Finds a named descendant and stops the whole run with qFatal if it is absent. Callers can
// therefore use the result without a null check.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

using DialogFactory = std::function<QDialog *(DeviceEditor *)>;

}

// Registers the factory type so that a QTest data column can carry it.
Q_DECLARE_METATYPE(DialogFactory)

class TestSystemDialogs : public EditorFixture
{
    Q_OBJECT

private slots:
    // The dialogs start from the factory's system settings.
    void init()
    {
        // The record is reset only when the base init did not already fail the test.
        EditorFixture::init();
        if (!QTest::currentTestFailed())
            *m_model->m_system = Records::factorySystem();
    }

    // Each dialog shows the record, clamped where a control cannot hold the
    // value, and sends nothing until the user changes something.
    void openingShowsTheRecordAndSendsNothing_data()
    {
        // Each row has a dialog factory, the System field to preset, the raw value stored there,
        // and the text the dialog is expected to show for it.
        QTest::addColumn<DialogFactory>("open");
        QTest::addColumn<QByteArray>("field"); // name of the System field the row sets
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");

        // Each factory builds a parentless dialog for the given editor with the test's font.
        // advanced_dialog takes the font twice.
        const DialogFactory delay = [this](DeviceEditor *m) { return new rem_delay_dialog(m_font, m, nullptr); };
        const DialogFactory volume = [this](DeviceEditor *m) {
            return new audio_source_volume_dialog(m_font, m, nullptr);
        };
        const DialogFactory advanced = [this](DeviceEditor *m) {
            return new advanced_dialog(m_font, m_font, m, nullptr);
        };
        const DialogFactory bootSource = [this](DeviceEditor *m) {
            return new default_audio_source_dialog(m_font, m, nullptr);
        };
        const DialogFactory sources = [this](DeviceEditor *m) {
            return new custom_audio_source_dialog(m_font, m, nullptr);
        };
        // The range rows show the clamp: a stored delay of 3 shows as 10 and 80 shows as 60, so
        // the control spans 10..60. A volume of 150 shows as 100.
        QTest::newRow("delay 35") << delay << QByteArray("Remoutdelay") << 35 << "35";
        QTest::newRow("delay below range") << delay << QByteArray("Remoutdelay") << 3 << "10";
        QTest::newRow("delay above range") << delay << QByteArray("Remoutdelay") << 80 << "60";
        QTest::newRow("volume 42") << volume << QByteArray("BTVOL") << 42 << "42";
        QTest::newRow("volume above range") << volume << QByteArray("BTVOL") << 150 << "100";
        // A noise gate of 9 has no item and shows empty text. A boot source of 7 is expected to
        // show the named item instead.
        QTest::newRow("noise gate off") << advanced << QByteArray("noisegateT") << 0 << "关闭";
        QTest::newRow("noise gate 5") << advanced << QByteArray("noisegateT") << 5 << "等级5";
        QTest::newRow("noise gate above range") << advanced << QByteArray("noisegateT") << 9 << "";
        QTest::newRow("boot source OTG") << bootSource << QByteArray("Bootsource") << 4 << "OTG PLAY";
        QTest::newRow("boot source unknown") << bootSource << QByteArray("Bootsource") << 7 << "高电平";
        // 0x55 has bits 0, 2, 4 and 6 set. The string lists checkBox_1,2,3,4,6,7, and box n stands
        // for bit n-1, so boxes 1, 3 and 7 are checked. Bit 4 belongs to the hidden checkBox_5,
        // which is not listed.
        QTest::newRow("sources 0x55") << sources << QByteArray("Sourbit") << 0x55 << "1,0,1,0,0,1";
    }

    void openingShowsTheRecordAndSendsNothing()
    {
        QFETCH(DialogFactory, open);
        QFETCH(QByteArray, field);
        QFETCH(int, stored);
        QFETCH(QString, shown);

        System &system = *m_model->m_system;
        // The row's field name picks which byte of the live record to preset, so every row must
        // use one of these five keys.
        const QMap<QByteArray, uint8_t *> fields = {
            {"Remoutdelay", &system.Remoutdelay}, {"BTVOL", &system.BTVOL},
            {"noisegateT", &system.noisegateT},   {"Bootsource", &system.Bootsource},
            {"Sourbit", &system.Sourbit}};
        *fields.value(field) = uint8_t(stored);
        // A full copy taken before opening lets the test prove that no byte of the record changed,
        // even when the shown value was clamped.
        const System before = system;
        const int from = LinkFixture::requestFrames().size();

        // The QPointer becomes null once the dialog deletes itself, and the close check below
        // waits for exactly that.
        QPointer<QDialog> dialog = open(m_editor.get());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // shownValue reads the control's displayed text, so a clamped value compares in its shown
        // form, for example stored 80 against "60".
        QCOMPARE(shownValue(dialog), shown);
        dialog->close();
        QTRY_VERIFY(dialog.isNull()); // deletes itself on close

        // Draining lets every queued request reach the device before the writes are counted, so a
        // write scheduled while the dialog opened would still appear.
        QVERIFY(LinkFixture::drain(*m_model));
        QCOMPARE(systemWritesSince(from).size(), 0);
        QCOMPARE(LinkFixture::bytes(&system, sizeof system), LinkFixture::bytes(&before, sizeof before));
    }

    // While its block cannot be read a dialog shows no value and takes no
    // edit, whether it opens so or the block turns unknown while it is open;
    // it shows the device's value once a read succeeds.
    void unknownBlockShowsNothingUntilRead_data()
    {
        QTest::addColumn<DialogFactory>("open");
        QTest::addColumn<int>("block");
        QTest::addColumn<QString>("shown");
        // Each row pairs a dialog with the System block it depends on and the text expected once
        // the device's value arrives. SysData1 holds the delay and the noise gate, SysData3 the
        // volumes, and SysData5 the boot source and source bits.
        QTest::newRow("remote delay") << DialogFactory([this](DeviceEditor *m) {
            return new rem_delay_dialog(m_font, m, nullptr);
        }) << int(SysData1) << "35";
        QTest::newRow("noise gate") << DialogFactory([this](DeviceEditor *m) {
            return new advanced_dialog(m_font, m_font, m, nullptr);
        }) << int(SysData1) << "等级5";
        QTest::newRow("source volumes") << DialogFactory([this](DeviceEditor *m) {
            return new audio_source_volume_dialog(m_font, m, nullptr);
        }) << int(SysData3) << "42";
        QTest::newRow("power-on source") << DialogFactory([this](DeviceEditor *m) {
            return new default_audio_source_dialog(m_font, m, nullptr);
        }) << int(SysData5) << "OTG PLAY";
        QTest::newRow("custom sources") << DialogFactory([this](DeviceEditor *m) {
            return new custom_audio_source_dialog(m_font, m, nullptr);
        }) << int(SysData5) << "1,0,1,0,0,1";
    }

    void unknownBlockShowsNothingUntilRead()
    {
        QFETCH(DialogFactory, open);
        QFETCH(int, block);
        QFETCH(QString, shown);
        // The simulated device gets the values the first test shows, while the model keeps the
        // factory record from init, so the text after the read reflects the device.
        System device = simhid::systemRecord();
        device.Remoutdelay = 35;
        device.noisegateT = 5;
        device.BTVOL = 42;
        device.Bootsource = 4;
        device.Sourbit = 0x55;
        simhid::setSystemRecord(device);
        // The block is made unreadable before the dialog exists, so the dialog opens with the
        // block unknown.
        QVERIFY(makeUnreadable(block));
        const int from = LinkFixture::requestFrames().size();

        // The dialog is never closed here, so the unique_ptr deletes it when the scope ends.
        std::unique_ptr<QDialog> dialog(open(m_editor.get()));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        verifyShowsUnknown(dialog.get());

        // After makeUnreadable has drained, this read is expected to succeed and fill the dialog.
        m_model->ReadSystemBlock(ChannelId(block));
        QVERIFY(LinkFixture::drain(*m_model));
        QCOMPARE(shownValue(dialog.get()), shown);
        // Every visible input control must be enabled again after the read. Hidden controls are
        // skipped because some dialogs hide unused entries.
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            const bool offered = qobject_cast<QAbstractSpinBox *>(control) || qobject_cast<QAbstractSlider *>(control)
                || qobject_cast<QComboBox *>(control) || qobject_cast<QCheckBox *>(control);
            if (offered && !control->isHidden())
                QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        }

        // Making the block unreadable a second time, with the dialog open, must blank the dialog
        // again.
        QVERIFY(makeUnreadable(block));
        verifyShowsUnknown(dialog.get());
        // Neither the unknown state nor the refill may send any write.
        QCOMPARE(systemWritesSince(from).size(), 0);
    }

    void remoteDelayWritesEachChange()
    {
        m_model->m_system->Remoutdelay = 80; // shown as 60
        QPointer<QDialog> dialog = new rem_delay_dialog(m_font, m_editor.get(), nullptr);
        auto *slider = child<QSlider>(dialog, "horizontalSlider");
        auto *box = child<QSpinBox>(dialog, "spinBox");
        const int from = LinkFixture::requestFrames().size();

        box->setValue(60); // what it shows already: no change
        // Setting the box to the value it already shows is no change, so the stored out-of-range
        // 80 stays untouched.
        QCOMPARE(m_model->m_system->Remoutdelay, uint8_t(80));
        // The box and the slider are linked both ways: a box value moves the slider, and each
        // slider step moves the box and the record.
        box->setValue(20);
        QCOMPARE(slider->value(), 20);
        // Five single steps from 20 reach 25, one unit per step, and each step is a separate
        // change.
        for (int step = 0; step < 5; ++step)
            slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(box->value(), 25);
        QCOMPARE(m_model->m_system->Remoutdelay, uint8_t(25));
        QVERIFY(LinkFixture::drain(*m_model));

        // Queued writes of block 144 replace each other; the last one is 25.
        const QVector<SystemWrite> writes = systemWritesSince(from);
        // There is one write for 20 and one per step, so at most six. There are fewer when queued
        // writes replace each other, but never none.
        QVERIFY(!writes.isEmpty() && writes.size() <= 6);
        for (const SystemWrite &w : writes)
            QCOMPARE(w.block, int(SysData1));
        // The last write carries the record from byte 0 onward, which is SysData1 as the model now
        // holds it.
        QCOMPARE(writes.last().payload, systemBytes(*m_model->m_system, 0));
        QCOMPARE(simhid::systemRecord().Remoutdelay, uint8_t(25));
        delete dialog;
    }

    void sourceVolumeBoxMovesSliderAndWrites()
    {
        QPointer<QDialog> dialog = new audio_source_volume_dialog(m_font, m_editor.get(), nullptr);
        dialog->show();
        // Entries 2 and 6 are hidden: label, spin box and slider alike.
        for (const char *hidden : {"label_2", "spinBox_2", "verticalSlider_2", "label_6", "spinBox_6", "verticalSlider_6"})
            QVERIFY2(child<QWidget>(dialog, hidden)->isHidden(), hidden);
        // The font passed to the constructor reaches the spin boxes.
        QCOMPARE(child<QSpinBox>(dialog, "spinBox_3")->font().pointSize(), m_font.pointSize());
        const int from = LinkFixture::requestFrames().size();

        auto *box = child<QSpinBox>(dialog, "spinBox_3");
        // Typing replaces the selection, so the value goes through the key events as a user would:
        // first 5, then 55.
        box->selectAll();
        QTest::keyClicks(box, "55");
        QCOMPARE(child<QSlider>(dialog, "verticalSlider_3")->value(), 55);
        QCOMPARE(m_model->m_system->BTVOL, uint8_t(55));
        // The link also works from the slider side: slider 5 drives box 5 and PlayerVOL.
        child<QSlider>(dialog, "verticalSlider_5")->setValue(7);
        QCOMPARE(child<QSpinBox>(dialog, "spinBox_5")->value(), 7);
        QCOMPARE(m_model->m_system->PlayerVOL, uint8_t(7));
        QVERIFY(LinkFixture::drain(*m_model));

        const QVector<SystemWrite> writes = systemWritesSince(from);
        QVERIFY(!writes.isEmpty());
        for (const SystemWrite &w : writes)
            QCOMPARE(w.block, int(SysData3));
        // Both volumes live in the block that starts at byte 32, which is SysData3.
        QCOMPARE(writes.last().payload, systemBytes(*m_model->m_system, 32));
        QCOMPARE(simhid::systemRecord().BTVOL, uint8_t(55));
        QCOMPARE(simhid::systemRecord().PlayerVOL, uint8_t(7));
        delete dialog;
    }

    void sourceSelectionTogglesOneBit_data()
    {
        // stored is the Sourbit byte before the click, box is the check box clicked, and expected
        // is the byte afterwards.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("expected");
        QTest::newRow("uncheck optical") << 0x7F << QByteArray("checkBox_4") << 0x77;
        // Bit 7 has no check box and must survive the toggle of bit 3: 0xFF becomes 0xF7.
        QTest::newRow("bit 7 kept") << 0xFF << QByteArray("checkBox_4") << 0xF7;
        QTest::newRow("check OTG") << 0x00 << QByteArray("checkBox_7") << 0x40;
    }

    void sourceSelectionTogglesOneBit()
    {
        QFETCH(int, stored);
        QFETCH(QByteArray, box);
        QFETCH(int, expected);
        m_model->m_system->Sourbit = uint8_t(stored);
        QPointer<QDialog> dialog = new custom_audio_source_dialog(m_font, m_editor.get(), nullptr);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // checkBox_5, which would stand for bit 4, stays hidden.
        QVERIFY(child<QCheckBox>(dialog, "checkBox_5")->isHidden());
        const int from = LinkFixture::requestFrames().size();

        child<QCheckBox>(dialog, box.constData())->click();
        QCOMPARE(m_model->m_system->Sourbit, uint8_t(expected));
        QVERIFY(LinkFixture::drain(*m_model));
        const QVector<SystemWrite> writes = systemWritesSince(from);
        // One click gives exactly one write, of SysData5.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].block, int(SysData5));
        QCOMPARE(writes[0].payload, systemBytes(*m_model->m_system, 48));
        delete dialog;
    }

    void bootSourceAndNoiseGateWriteTheChosenItem()
    {
        m_model->m_system->Bootsource = 4;
        // A noise gate of 9 has no combo item, so the advanced dialog starts out showing nothing.
        m_model->m_system->noisegateT = 9;
        const int from = LinkFixture::requestFrames().size();

        QPointer<QDialog> boot = new default_audio_source_dialog(m_font, m_editor.get(), nullptr);
        auto *bootCombo = child<CustomComboBox>(boot, "comboBox");
        bootCombo->setCurrentIndex(4); // what it shows already
        bootCombo->setCurrentIndex(5); // "关闭"
        QCOMPARE(m_model->m_system->Bootsource, uint8_t(5));
        // Each dialog is deleted before the drain, which shows that its write is already queued
        // when the dialog goes.
        delete boot;

        QPointer<QDialog> advanced = new advanced_dialog(m_font, m_font, m_editor.get(), nullptr);
        child<QComboBox>(advanced, "comboBox_2")->setCurrentIndex(3);
        QCOMPARE(m_model->m_system->noisegateT, uint8_t(3));
        delete advanced;

        QVERIFY(LinkFixture::drain(*m_model));
        const QVector<SystemWrite> writes = systemWritesSince(from);
        // The writes arrive in edit order: the boot source block first, then SysData1.
        QCOMPARE(writes.size(), 2);
        QCOMPARE(writes[0].block, int(SysData5));
        QCOMPARE(writes[0].payload, systemBytes(*m_model->m_system, 48));
        QCOMPARE(writes[1].block, int(SysData1));
        QCOMPARE(writes[1].payload, systemBytes(*m_model->m_system, 0));
    }

    void aboutShowsBothVersions()
    {
        // A second model built from this string leaves the device-version label of its about
        // dialog empty.
        MessageModel unrecognised(QStringLiteral("NVX-462-24BD-K7"));
        const DeviceEditor unrecognisedEditor(&unrecognised);
        std::unique_ptr<QDialog> before(new about_dialog(&unrecognisedEditor, nullptr));
        QCOMPARE(child<QLabel>(before.get(), "label_6")->text(), QString());

        std::unique_ptr<QDialog> about(new about_dialog(m_editor.get(), nullptr));
        // label_5 holds the program's own version, and label_6 holds the version the simulated
        // device reports.
        QCOMPARE(child<QLabel>(about.get(), "label_5")->text(), QStringLiteral("Quelmo-PC-V1.0.3"));
        QCOMPARE(child<QLabel>(about.get(), "label_6")->text(), QString::fromLatin1(simhid::version()));
        QVERIFY(!child<QLabel>(about.get(), "label_4")->text().isEmpty());
        QVERIFY(about->testAttribute(Qt::WA_DeleteOnClose));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(about->minimumSize(), about->maximumSize());
    }

    // The reset dialog emits exactly one of its signals, or none, and goes.
    void resetDialogEmitsOneSignalOrNone_data()
    {
        // action names the push button to click, or escape or close. defaults and clears are the
        // expected emit counts.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("defaults");
        QTest::addColumn<int>("clears");
        QTest::newRow("默认") << "pushButton" << 1 << 0;
        QTest::newRow("清空") << "pushButton_2" << 0 << 1;
        QTest::newRow("取消") << "pushButton_3" << 0 << 0;
        QTest::newRow("Escape") << "escape" << 0 << 0;
        QTest::newRow("window close") << "close" << 0 << 0;
    }

    void resetDialogEmitsOneSignalOrNone()
    {
        QFETCH(QString, action);
        QFETCH(int, defaults);
        QFETCH(int, clears);
        // The QPointer lets the test see the dialog delete itself after exec returns.
        QPointer<reset_dialog> dialog = new reset_dialog(nullptr);
        QSignalSpy defaultSpy(dialog.data(), &reset_dialog::sig_channelTypeDefault);
        QSignalSpy clearSpy(dialog.data(), &reset_dialog::sig_clearChannelType);
        // exec blocks in its own event loop, so the action is queued to run inside it. Because the
        // dialog is the timer's context object, the action is dropped if the dialog is already
        // gone.
        QTimer::singleShot(0, dialog, [&] {
            if (action == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (action == QLatin1String("close"))
                dialog->close();
            else
                QTest::mouseClick(child<QPushButton>(dialog, action.toLatin1().constData()), Qt::LeftButton);
        });
        dialog->exec();
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(defaultSpy.count(), defaults);
        QCOMPARE(clearSpy.count(), clears);
    }

private:
    // The block's reads keep being answered short, as often as the link asks.
    bool makeUnreadable(int block)
    {
        // Up to four replies to reads of this block are cut to two bytes.
        simhid::Fault fault;
        fault.kind = simhid::FaultKind::Resize;
        fault.size = 2;
        fault.times = 4;
        fault.frame.frameType = ReadFrame;
        fault.frame.channelId = uint8_t(block);
        simhid::addFault(fault);
        // The spy is created before the read so that the sig_RecordUnreadable caused by the read
        // is caught. The wait allows up to ten seconds.
        QSignalSpy unreadable(m_model.get(), &MessageModel::sig_RecordUnreadable);
        m_model->ReadSystemBlock(ChannelId(block));
        // Returns false if the signal times out or the link does not drain.
        return unreadable.wait(10000) && LinkFixture::drain(*m_model);
    }

    static void verifyShowsUnknown(QDialog *dialog)
    {
        // Counts the controls that were checked, so a dialog that offers none fails instead of
        // passing on no checks.
        int offered = 0;
        for (QSpinBox *box : dialog->findChildren<QSpinBox *>()) {
            if (box->isHidden())
                continue;
            ++offered;
            QVERIFY(!box->isEnabled());
            QCOMPARE(box->text(), QString());
        }
        for (QSlider *slider : dialog->findChildren<QSlider *>())
            QVERIFY(slider->isHidden() || !slider->isEnabled());
        for (QComboBox *combo : dialog->findChildren<QComboBox *>()) {
            ++offered;
            QVERIFY(!combo->isEnabled());
            QCOMPARE(combo->currentText(), QString());
        }
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
            if (box->isHidden())
                continue;
            ++offered;
            QVERIFY(!box->isEnabled());
            // An unknown bit shows as partially checked, neither on nor off.
            QCOMPARE(box->checkState(), Qt::PartiallyChecked);
        }
        QVERIFY(offered > 0);
    }

    static QString shownValue(QDialog *dialog)
    {
        // For the delay dialog, the box text counts only while it agrees with the dialog's slider;
        // otherwise an empty string results.
        if (auto *box = dialog->findChild<QSpinBox *>(QStringLiteral("spinBox")))
            return box->text() == QString::number(dialog->findChild<QSlider *>()->value()) ? box->text() : QString();
        // For the volume dialog, box and slider 3 carry BTVOL and must agree.
        if (auto *box = dialog->findChild<QSpinBox *>(QStringLiteral("spinBox_3"))) {
            const auto *slider = dialog->findChild<QSlider *>(QStringLiteral("verticalSlider_3"));
            return box->value() == slider->value() ? box->text() : QString();
        }
        // For the combo dialogs, the current item's text is the shown value.
        if (auto *combo = dialog->findChild<QComboBox *>())
            return combo->currentText();
        // Otherwise it is the source dialog: the six visible check boxes in order, 1 for checked
        // and 0 for unchecked, joined by commas.
        QStringList states;
        for (const char *name : {"checkBox_1", "checkBox_2", "checkBox_3", "checkBox_4", "checkBox_6", "checkBox_7"})
            states << QString::number(child<QCheckBox>(dialog, name)->isChecked());
        return states.join(',');
    }

    // The font handed to every dialog. The volume test checks that its point size, 16, reaches the
    // spin boxes.
    QFont m_font = QFont(QStringLiteral("Microsoft YaHei"), 16);
};

// QTEST_MAIN builds the application and runs each private slot as a test, with init called before
// each one.
QTEST_MAIN(TestSystemDialogs)
#include "tst_systemDialogs.moc"
