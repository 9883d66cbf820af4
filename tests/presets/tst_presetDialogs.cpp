// The preset dialogs against the simulated device, through the real link
// threads: groups on the device, preset files out and back in.
#include "CustomToolButton.h"
#include "UserGroupNameDialog.h"
#include "customprogressdialog.h"
#include "deviceFrames.h"
#include "filechooser.h"
#include "linkFixture.h"
#include "messageModel.h"
#include "modalbox.h"
#include "presetDocument.h"
#include "presetFormat.h"
#include "simhid.h"
#include "deviceEditor.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "warningguard.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

// Builds an output record unique to the seed: factory values of channel seed % 10 with gain,
// delay, hFreq, one EQ level, IN5VOL and the first name letter derived from it. For seed 23: gain
// 123, delay 69, hFreq 63, band 23 at 523, IN5VOL 23, name starting 'X'.
output patterned(int seed)
{
    output record = Records::factoryOutput(seed % 10);
    record.gain = uint16_t(100 + seed);
    record.delay = uint16_t(seed * 3);
    record.hFreq = uint16_t(40 + seed);
    record.EQ[seed % 31].level = uint16_t(500 + seed);
    record.IN5VOL = uint8_t(seed);
    record.name[0] = uint8_t('A' + seed % 26);
    return record;
}

using DeviceFrames::bytes;

// The whole record as raw bytes, so a mismatch anywhere in it fails one QCOMPARE.
QByteArray outputBytes(const output &record)
{
    return bytes(&record, sizeof record);
}

// Pads the name with NULs to Records::GroupNameSize bytes, the form a slot holds it in; names must
// not be longer than that size.
QByteArray slot(const char *name)
{
    QByteArray bytes(name);
    return bytes + QByteArray(Records::GroupNameSize - bytes.size(), '\0');
}

// Live settings and six groups that all differ; names on groups 2 and 4;
// the device's current group is 3.
void prepareDevice()
{
    // Clears the simulated device first, so no test sees records or names left by another.
    simhid::reset();
    for (int c = 0; c < 10; ++c) {
        simhid::setOutputRecord(c, patterned(c));
        // Group g of channel c gets seed 10 * g + c, while live channel c gets seed c; for
        // example, group 2, channel 0 holds patterned(20).
        for (int g = 1; g <= 6; ++g)
            simhid::setOutputRecord(c, patterned(10 * g + c), g);
    }
    System system = Records::factorySystem();
    system.SEffect = 3;
    system.mainVol = 90;
    simhid::setSystemRecord(system);
    simhid::setGroupName(2, slot("Rock"));
    simhid::setGroupName(4, slot("Jazz"));
}

// Tally of the write frames in a frame log, split by kind.
struct Writes {
    int groupOutputs = 0; // whole records written to a group
    int liveOutputs = 0;
    int names = 0;
    int total = 0;
};

// Skips every frame that is not a write. Each write counts in total; whole output records count as
// group writes when the user id is nonzero, else as live writes; a write of the group-name system
// block counts as a name. A partial output write counts only in total.
Writes writesIn(const QVector<QByteArray> &frames)
{
    Writes w;
    for (const QByteArray &f : frames) {
        if (uint8_t(f[Protocol::FrameTypeOffset]) != WriteFrame)
            continue;
        ++w.total;
        const int user = uint8_t(f[Protocol::UserIdOffset]);
        if (uint8_t(f[Protocol::DataTypeOffset]) == OutputData && Protocol::lengthField(f) == sizeof(output))
            ++(user ? w.groupOutputs : w.liveOutputs);
        if (uint8_t(f[Protocol::ChannelIdOffset]) == SysUserGroupName && uint8_t(f[Protocol::DataTypeOffset]) == SystemData)
            ++w.names;
    }
    return w;
}

// Counts read frames for output data with a nonzero user id, that is reads of stored group
// records, not of the live ones.
int groupReadsIn(const QVector<QByteArray> &frames)
{
    int n = 0;
    for (const QByteArray &f : frames)
        n += uint8_t(f[Protocol::FrameTypeOffset]) == ReadFrame && uint8_t(f[Protocol::UserIdOffset]) != 0
            && uint8_t(f[Protocol::DataTypeOffset]) == OutputData;
    return n;
}

// Typed as a keyboard would, any character.
void type(QWidget *widget, const QString &text)
{
    // Only key presses are sent, with key code 0 and the character as text, so the line edit's own
    // input filtering sees each character just as typing would give it.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Answers the group name prompt once it is shown: with a name, or with
// Escape when the name is null.
void answerNamePrompt(const QString &name)
{
    // A zero timer runs the lambda inside the event loop of the modal prompt the caller is about
    // to open. If no prompt is visible yet, it posts itself again and looks once more.
    QTimer::singleShot(0, [name] {
        UserGroupNameDialog *prompt = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<UserGroupNameDialog *>(w); d && d->isVisible())
                prompt = d;
        }
        if (!prompt) {
            answerNamePrompt(name);
            return;
        }
        if (name.isNull()) {
            QTest::keyClick(prompt, Qt::Key_Escape);
            return;
        }
        // A name is set and OK clicked, so the dialog's own checks on the name still run.
        prompt->lineEdit->setText(name);
        prompt->pushButtonOk->click();
    });
}

}

class TestPresetDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        // The file dialogs remember their folder in the settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
    }

    void init()
    {
        prepareDevice();
        m_boxes.clear();
        m_answer = QMessageBox::YesRole;
        // Records each box as "title|text" and clicks the buttons whose role is m_answer, along
        // with any AcceptRole button, so boxes never block.
        ModalBox::setHook([this](QMessageBox &box) {
            m_boxes.append(box.windowTitle() + QLatin1Char('|') + box.text());
            for (QAbstractButton *button : box.buttons()) {
                if (box.buttonRole(button) == m_answer || box.buttonRole(button) == QMessageBox::AcceptRole)
                    button->click();
            }
        });
        m_chosen.clear();
        m_requests.clear();
        // Records every file request and answers it with m_chosen, an empty string unless the test
        // sets one.
        FileChooser::setHook([this](const FileChooser::Request &request) {
            m_requests.append(request);
            return m_chosen;
        });
        // A new progress dialog each test; editor() makes it follow each DeviceEditor it builds.
        m_progress = std::make_unique<CustomProgressDialog>(QStringLiteral("正在处理"), 0, 100);
    }

    void cleanup()
    {
        // The editor goes before the model it was built with, so it never outlives it.
        m_editor.reset();
        m_model.reset();
        m_progress.reset();
        ModalBox::clearHook();
        FileChooser::clearHook();
        QCOMPARE(simhid::misuses(), QStringList());
    }

    void storeAGroupAndNameIt()
    {
        connectDevice();
        sound_effect_save_dialog *dialog = saveDialog();
        // Six group buttons: group 2 shows its stored name, unnamed group 1 the default "音效1", and
        // group 3 is selected as the device's SEffect says.
        QCOMPARE(dialog->m_groupButtons.size(), 6);
        QCOMPARE(dialog->m_groupButtons[1]->text(), QString("Rock"));
        QCOMPARE(dialog->m_groupButtons[0]->text(), QString("音效1"));
        QCOMPARE(selected(dialog->m_groupButtons), 3);

        // A dismissed prompt sends nothing and changes nothing.
        simhid::clearFrameLog();
        // A null name makes the helper press Escape on the prompt.
        answerNamePrompt(QString());
        emit dialog->m_groupButtons[4]->pressed();
        QVERIFY(settle());
        QCOMPARE(writesIn(LinkFixture::requestFrames()).total, 0);
        QCOMPARE(selected(dialog->m_groupButtons), 3);

        answerNamePrompt(QStringLiteral("A1"));
        emit dialog->m_groupButtons[4]->pressed();
        // The progress dialog is already up right after the press, before the queued frames are
        // answered.
        QVERIFY(m_progress->isVisible());
        QVERIFY(settle());
        QVERIFY(m_progress->isHidden());
        // Button index 4 is group 5; it now holds the live records patterned(c) and the new name.
        for (int c = 0; c < 10; ++c)
            QCOMPARE(outputBytes(simhid::outputRecord(c, 5)), outputBytes(patterned(c)));
        QCOMPARE(simhid::groupName(5), slot("A1"));
        QCOMPARE(int(simhid::systemRecord().SEffect), 5);
        QCOMPARE(int(simhid::systemRecord().CEffect), 5);
        QCOMPARE(dialog->m_groupButtons[4]->text(), QString("A1"));
        QCOMPARE(selected(dialog->m_groupButtons), 5);

        // A cancelled box keeps the name; a confirmed one clears it, and only it.
        m_answer = QMessageBox::NoRole;
        emit dialog->m_groupButtons[1]->sig_deleteClicked();
        QVERIFY(settle());
        QCOMPARE(simhid::groupName(2), slot("Rock"));
        QCOMPARE(dialog->m_groupButtons[1]->text(), QString("Rock"));
        m_answer = QMessageBox::YesRole;
        emit dialog->m_groupButtons[1]->sig_deleteClicked();
        QVERIFY(settle());
        QCOMPARE(simhid::groupName(2), QByteArray(16, '\0'));
        QCOMPARE(dialog->m_groupButtons[1]->text(), QString("音效2"));
        // Clearing the name leaves the group's records alone: channel 0 of group 2 is still
        // patterned(20).
        QCOMPARE(outputBytes(simhid::outputRecord(0, 2)), outputBytes(patterned(20)));
        dialog->close();
    }

    // Button index 1 recalls group 2: the model's ten live outputs become patterned(20 + c), one
    // change signal per channel.
    void recallAGroup()
    {
        connectDevice();
        sound_effect_call_dialog *dialog = callDialog();
        QSignalSpy shown(m_model.get(), &MessageModel::sig_OutputData1ValueChange);
        emit dialog->m_groupButtons[1]->pressed();
        QVERIFY(m_progress->isVisible());
        QVERIFY(settle());
        QVERIFY(m_progress->isHidden());
        QCOMPARE(shown.count(), 10);
        for (int c = 0; c < 10; ++c)
            QCOMPARE(outputBytes(*m_model->m_outputMap[c]), outputBytes(patterned(20 + c)));
        QCOMPARE(int(simhid::systemRecord().SEffect), 2);
        QCOMPARE(int(simhid::systemRecord().MainvolMuteFlg), 1);
        QCOMPARE(selected(dialog->m_groupButtons), 2);
        dialog->close();
    }

    // Every device action tells the user while the device is not connected
    // and changes nothing, the name slots included.
    void deviceActionsNeedTheLink()
    {
        // A model with factory data and no link; the editor is reset first so editor() builds one
        // for this model.
        m_editor.reset();
        m_model = std::make_unique<MessageModel>(QStringLiteral("NVX-462-24BD-K7"));
        m_model->LoadDefaultData();
        std::memcpy(Records::groupName(*m_model->m_system, 2), slot("Rock").constData(), 16);
        const QByteArray systemBefore = bytes(m_model->m_system, sizeof(System));
        m_chosen = writeFile("offline.dspAll", allDocument());

        // Six actions: recall to group, read, delete, export all, recall, import. Each should end
        // in one "not connected" box.
        sound_effect_save_dialog *save = saveDialog();
        sound_effect_call_dialog *call = callDialog();
        emit save->m_groupButtons[1]->pressed();
        emit save->m_groupButtons[1]->sig_readClicked();
        emit save->m_groupButtons[1]->sig_deleteClicked();
        save->AllcheckBox->setChecked(true);
        emit save->pushButton_12->pressed();
        emit call->m_groupButtons[1]->pressed();
        emit call->pushButton_12->pressed();

        QCOMPARE(m_boxes.size(), 6);
        for (const QString &box : qAsConst(m_boxes))
            QVERIFY2(box.contains("设备未连接"), qPrintable(box));
        // The import asks for a file before checking the link, and it is the only action that
        // does.
        QVERIFY(m_requests.size() == 1 && !m_requests.first().save); // only the import asked for a file
        QCOMPARE(bytes(m_model->m_system, sizeof(System)), systemBefore);
        QCOMPARE(save->m_groupButtons[1]->text(), QString("Rock"));
        QVERIFY(m_model->m_storeIntoModel);
        save->close();
        call->close();
    }

    // The live settings out to a file and back; the name gets its suffix.
    void singleFileRoundTrip()
    {
        // m_chosen has no suffix; the export must add ".dspSingle" to it.
        connectDevice();
        const QString path = m_dir.filePath("live");
        m_chosen = path;
        sound_effect_save_dialog *save = saveDialog();
        emit save->pushButton_12->pressed();
        QVERIFY(m_requests.last().save && m_requests.last().filter == "*.dspSingle");
        QVERIFY(QFileInfo::exists(path + ".dspSingle"));
        save->close();

        // The device changes; the import brings back what was saved.
        for (int c = 0; c < 10; ++c)
            simhid::setOutputRecord(c, patterned(90 + c));
        simhid::clearFrameLog();
        m_chosen = path + ".dspSingle";
        sound_effect_call_dialog *call = callDialog();
        emit call->pushButton_12->pressed();
        QVERIFY(m_progress->isVisible());
        QVERIFY(settle());
        QVERIFY2(m_progress->isHidden(), "the progress dialog reaches 100 %");
        // Exactly ten whole live records are written, one per channel.
        QCOMPARE(writesIn(LinkFixture::requestFrames()).liveOutputs, 10);
        for (int c = 0; c < 10; ++c) {
            output expected = patterned(c);
            expected.IN20VOL = patterned(90 + c).IN20VOL; // the file does not carry it
            QCOMPARE(outputBytes(simhid::outputRecord(c)), outputBytes(expected));
        }
        QCOMPARE(int(simhid::systemRecord().MainvolMuteFlg), 1);
        QVERIFY(m_boxes.isEmpty());
        call->close();
    }

    // Files written with no device (factory values, main volume 132) and
    // from a device whose groups were never written (zeros) import again.
    void filesOfEveryOriginImport()
    {
        {
            // A model with factory values and no link, in its own scope so it and its editor go
            // before the test connects; the test's own editor and model are dropped too.
            MessageModel offline(QStringLiteral("NVX-462-24BD-K7"));
            offline.LoadDefaultData();
            DeviceEditor offlineEditor(&offline);
            m_editor.reset();
            m_model.reset();
            auto *save = new sound_effect_save_dialog(&offlineEditor);
            save->ExportSingleToFile(m_dir.filePath("factory.dspSingle"));
            delete save;
        }
        // Every group record on the device is zeroed before the all-groups export.
        output zeros;
        std::memset(&zeros, 0, sizeof zeros);
        for (int g = 1; g <= 6; ++g) {
            for (int c = 0; c < 10; ++c)
                simhid::setOutputRecord(c, zeros, g);
        }
        connectDevice();
        m_chosen = m_dir.filePath("zeros.dspAll");
        sound_effect_save_dialog *save = saveDialog();
        save->AllcheckBox->setChecked(true);
        emit save->pushButton_12->pressed();
        QVERIFY(settle());
        // QTRY because the export ends only once all its reads have been answered.
        QTRY_VERIFY(QFileInfo::exists(m_chosen));
        save->close();

        // Channel 0 of every group changes, so a zero read back after importing zeros.dspAll shows
        // its group records were written.
        for (int g = 1; g <= 6; ++g)
            simhid::setOutputRecord(0, patterned(7), g);
        for (const QString &name : {QString("factory.dspSingle"), QString("zeros.dspAll")}) {
            m_chosen = m_dir.filePath(name);
            sound_effect_call_dialog *call = callDialog();
            emit call->pushButton_12->pressed();
            QVERIFY(settle());
            QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(';')));
            call->close();
            if (name.endsWith("Single")) {
                QCOMPARE(simhid::outputRecord(3).hFreq, Records::factoryOutput(3).hFreq);
                QCOMPARE(simhid::outputRecord(8).EQ[0].freq, Records::factoryOutput(8).EQ[0].freq);
            }
        }
        // Group 4, channel 0 is zero again: written from zeros.dspAll, not the patterned(7) set
        // above.
        QCOMPARE(int(simhid::outputRecord(0, 4).gain), 0);
        QCOMPARE(int(simhid::outputRecord(0, 4).EQ[5].freq), 0);
    }

    // Everything out to a ".dspAll" and back: the live settings, the six
    // groups and their names; the device's lock code stays its own.
    void allGroupsFileRoundTrip()
    {
        connectDevice();
        m_chosen = m_dir.filePath("all.dspAll");
        sound_effect_save_dialog *save = saveDialog();
        save->AllcheckBox->setChecked(true);
        emit save->pushButton_12->pressed();
        // While the export runs, its button and the group buttons are disabled and the progress
        // dialog is shown.
        QVERIFY(!save->pushButton_12->isEnabled());
        QVERIFY(!save->m_groupButtons[0]->isEnabled());
        QVERIFY(m_progress->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_chosen), 20000);
        QVERIFY(save->pushButton_12->isEnabled());
        QVERIFY(m_model->m_storeIntoModel);
        QVERIFY(settle());
        QVERIFY(m_progress->isHidden());
        save->close();

        // The file holds the live set and each group as the device returned it.
        QFile file(m_chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Set 0 is the live set and sets 1 to 6 the groups, so channel 7's gain in set g is
        // patterned(10 * g + 7).gain.
        const QJsonArray sets = QJsonDocument::fromJson(file.readAll()).object().value("outPuts").toArray();
        QCOMPARE(sets.size(), 7);
        for (int g = 0; g <= 6; ++g) {
            const QJsonArray set = sets[g].toObject().value("outPut").toArray();
            QCOMPARE(set.size(), 10);
            QCOMPARE(set[7].toObject().value("gain").toInt(), patterned(10 * g + 7).gain);
        }

        // Another state on the device, a lock code on it; then the import.
        for (int c = 0; c < 10; ++c) {
            simhid::setOutputRecord(c, patterned(200 + c));
            for (int g = 1; g <= 6; ++g)
                simhid::setOutputRecord(c, patterned(100 + c), g);
        }
        for (int g = 1; g <= 6; ++g)
            simhid::setGroupName(g, slot("X"));
        System other = simhid::systemRecord();
        other.mainVol = 12;
        other.Pawss = 123456;
        simhid::setSystemRecord(other);
        // The model's copy gets the same lock code, as it would after reading the device.
        m_model->m_system->Pawss = 123456; // as the lock state read from the device
        simhid::clearFrameLog();
        sound_effect_call_dialog *call = callDialog();
        emit call->pushButton_12->pressed();
        QVERIFY(m_progress->isVisible());
        QVERIFY(settle());
        QVERIFY2(m_progress->isHidden(), "the progress dialog reaches 100 %");
        const Writes writes = writesIn(LinkFixture::requestFrames());
        QCOMPARE(writes.liveOutputs, 10);
        // 10 live writes, 6 groups of 10 whole records, and one name write per group.
        QCOMPARE(writes.groupOutputs, 60);
        QCOMPARE(writes.names, 6);

        for (int c = 0; c < 10; ++c) {
            output live = patterned(c);
            live.IN20VOL = patterned(200 + c).IN20VOL;
            QCOMPARE(outputBytes(simhid::outputRecord(c)), outputBytes(live));
            for (int g = 1; g <= 6; ++g) {
                output group = patterned(10 * g + c);
                // Group records are expected to carry the live IN20VOL, patterned(200 + c)'s, not
                // a value from the file.
                group.IN20VOL = live.IN20VOL;
                QCOMPARE(outputBytes(simhid::outputRecord(c, g)), outputBytes(group));
            }
        }
        QCOMPARE(simhid::groupName(2), slot("Rock"));
        QCOMPARE(simhid::groupName(4), slot("Jazz"));
        // Group 1 had no name in the file, so its "X" is replaced by an empty slot.
        QCOMPARE(simhid::groupName(1), QByteArray(16, '\0'));
        const System system = simhid::systemRecord();
        // mainVol comes from the file (90, not 12); the lock code stays the device's.
        QCOMPARE(int(system.mainVol), 90);
        QCOMPARE(int(system.MainvolMuteFlg), 1);
        QCOMPARE(system.Pawss, 123456u);
        QCOMPARE(call->m_groupButtons[3]->text(), QString("Jazz"));
        QCOMPARE(call->m_groupButtons[0]->text(), QString("音效1"));
        call->close();
    }

    // An export that cannot finish leaves no file, the live records as they
    // were and storing switched back on; its remaining reads are not sent.
    void unfinishedExport_data()
    {
        QTest::addColumn<bool>("closeTheDialog");
        QTest::newRow("dialog closed after group 2, channel 4") << true;
        QTest::newRow("device unplugged after group 2, channel 4") << false;
    }

    void unfinishedExport()
    {
        QFETCH(bool, closeTheDialog);
        connectDevice();
        QVector<QByteArray> liveBefore;
        for (int c = 0; c < 10; ++c)
            liveBefore.append(outputBytes(*m_model->m_outputMap[c]));
        m_chosen = m_dir.filePath(closeTheDialog ? "closed.dspAll" : "unplugged.dspAll");
        sound_effect_save_dialog *save = saveDialog();
        QPointer<sound_effect_save_dialog> alive(save);
        // The fourteenth output answer on channel index 3 is group 1's ten channels plus four of
        // group 2, so the stop lands on group 2, channel 4.
        int answers = 0;
        QObject::connect(m_model.get(), &MessageModel::sig_ReceivedOutPutData, save, [&](uint8_t channel) {
            if (++answers == 10 + 4 && channel == 3) {
                if (closeTheDialog)
                    save->close();
                else
                    simhid::unplug();
            }
        });
        simhid::clearFrameLog();
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        save->AllcheckBox->setChecked(true);
        emit save->pushButton_12->pressed();
        if (closeTheDialog) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.isEmpty(), 20000);
            QVERIFY2(m_boxes.last().contains("多组音效文件未保存"), qPrintable(m_boxes.last()));
        } else {
            // The window shows the batch's message: which operation stopped and how far it got.
            QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 20000);
            // Argument 0 is whether the batch succeeded, argument 1 the message shown; 60 is six
            // groups of ten reads.
            const QString told = ended.last().at(1).toString();
            QVERIFY2(!ended.last().at(0).toBool() && told.startsWith("多组音效导出已中断：设备在 60 次读取中完成")
                         && told.contains("文件未保存"),
                     qPrintable(told));
        }
        QVERIFY(m_model->m_storeIntoModel);
        // The QPointer is null exactly when the dialog was closed, so closing destroyed it.
        QVERIFY(alive.isNull() == closeTheDialog);
        if (closeTheDialog) {
            QVERIFY(settle());
            // What was still queued of the export (its mute restored) went out.
            QTRY_VERIFY(m_progress->isHidden());
            // No more than one group read beyond the fourteen answered may have gone out.
            QVERIFY(groupReadsIn(LinkFixture::requestFrames()) <= 15);
        } else {
            QVERIFY(m_progress->isHidden());
            QVERIFY(alive->pushButton_12->isEnabled());
            QVERIFY(alive->m_groupButtons[0]->isEnabled());
            alive->close();
        }
        // No file is written, and the model's live records match those read at connection.
        QVERIFY(!QFileInfo::exists(m_chosen));
        for (int c = 0; c < 10; ++c)
            QCOMPARE(outputBytes(*m_model->m_outputMap[c]), liveBefore[c]);
    }

    // Bad files are refused before anything is sent.
    void refusedImports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("warning");
        // _data runs before init, so the device is prepared here for allDocument to read.
        prepareDevice();
        const QByteArray valid = allDocument();
        QTest::newRow("empty") << "e.dspAll" << QByteArray() << "Prompt|Unable to read file or file is empty";
        QTest::newRow("truncated") << "t.dspAll" << valid.left(valid.size() - 40) << "Prompt|Parsing failed";
        QTest::newRow("other model") << "m.dspAll" << QByteArray(valid).replace("\"Quelmo\"", "\"Other\"")
                                     << "Prompt|Model mismatch";
        QTest::newRow("value wider than its field") << "w.dspAll"
            << QByteArray(valid).replace("\"mainVol\": 90", "\"mainVol\": 65536") << "Prompt|Parsing failed";
        // A suffix in capitals or none at all is refused as unrecognised.
        QTest::newRow("suffix in capitals") << "c.DSPALL" << valid << "无法识别";
        QTest::newRow("no suffix") << "nosuffix" << valid << "无法识别";
    }

    void refusedImports()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, warning);
        connectDevice();
        const QByteArray systemBefore = bytes(m_model->m_system, sizeof(System));
        m_chosen = writeFile(name, text);
        simhid::clearFrameLog();
        sound_effect_call_dialog *call = callDialog();
        emit call->pushButton_12->pressed();
        // One box and no writes, and the model's system record is unchanged byte for byte.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().contains(warning), qPrintable(m_boxes.first()));
        QVERIFY(settle());
        QCOMPARE(writesIn(LinkFixture::requestFrames()).total, 0);
        QCOMPARE(bytes(m_model->m_system, sizeof(System)), systemBefore);
        call->close();
    }

    void tooLargeAFileIsNotRead()
    {
        connectDevice();
        QFile big(m_dir.filePath("big.dspSingle"));
        // One byte over PresetDocument::MaxFileSize; resize makes the file without writing its
        // contents.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(PresetDocument::MaxFileSize + 1));
        big.close();
        m_chosen = big.fileName();
        sound_effect_call_dialog *call = callDialog();
        emit call->pushButton_12->pressed();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes.first().contains("16 MB"));
        call->close();
    }

    // A named pipe chosen as the file is refused, never opened: opening it
    // would wait for a writer for ever.
    void aPipeIsNotOpened()
    {
        connectDevice();
        const QString pipe = m_dir.filePath("pipe.dspSingle");
        // The FIFO, mode 0600, gets the suffix an import expects, so only its file type can refuse
        // it.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        m_chosen = pipe;
        simhid::clearFrameLog();
        sound_effect_call_dialog *call = callDialog();
        emit call->pushButton_12->pressed();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("提示|“%1”不是普通文件，未导入。").arg(pipe)});
        QVERIFY(settle());
        QCOMPARE(writesIn(LinkFixture::requestFrames()).total, 0);
        call->close();
    }

    void failedSaveIsTold()
    {
        connectDevice();
        // The folder does not exist, so the save fails.
        m_chosen = m_dir.filePath("missing/folder/live.dspSingle");
        sound_effect_save_dialog *save = saveDialog();
        emit save->pushButton_12->pressed();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().contains("无法保存文件"), qPrintable(m_boxes.first()));
        save->close();
    }

    void namePrompt()
    {
        UserGroupNameDialog prompt;
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        // Space and comma are dropped and input stops at six characters, giving "Ab1低音炮".
        type(prompt.lineEdit, QStringLiteral("Ab1 低,音炮前声场"));
        QCOMPARE(prompt.lineEdit->text(), QStringLiteral("Ab1低音炮"));
        prompt.lineEdit->clear();
        type(prompt.lineEdit, QStringLiteral("abcdefg"));
        QCOMPARE(prompt.lineEdit->text(), QStringLiteral("abcdef"));
        // Return accepts the prompt: the name is kept and the prompt hidden.
        QTest::keyClick(prompt.lineEdit, Qt::Key_Return);
        QCOMPARE(prompt.m_name, QStringLiteral("abcdef"));
        QVERIFY(prompt.isHidden());

        // A new showing starts empty; OK with nothing typed gives no name.
        prompt.show();
        QVERIFY(prompt.m_name.isEmpty());
        prompt.lineEdit->clear();
        prompt.pushButtonOk->click();
        QVERIFY(prompt.m_name.isEmpty());
        prompt.show();
        prompt.lineEdit->setText("A1");
        prompt.pushButtonCancel->click();
        QVERIFY(prompt.m_name.isEmpty() && prompt.lineEdit->text().isEmpty());

        // A Han character GBK cannot hold is refused with a word, not stored as "?".
        m_boxes.clear();
        prompt.show();
        const QString outsideGbk = QString::fromUcs4(U"\U00020000");
        // setText is used here and the text is kept as set; the check comes only at OK.
        prompt.lineEdit->setText(QStringLiteral("低") + outsideGbk);
        QCOMPARE(prompt.lineEdit->text(), QStringLiteral("低") + outsideGbk);
        prompt.pushButtonOk->click();
        QCOMPARE(m_boxes, QStringList{QStringLiteral("提示|组名不能含有字符“%1”，请换用其他字符。").arg(outsideGbk)});
        QVERIFY(prompt.m_name.isEmpty());
        QVERIFY(prompt.isVisible());
        prompt.lineEdit->setText(QStringLiteral("低音"));
        prompt.pushButtonOk->click();
        QCOMPARE(prompt.m_name, QStringLiteral("低音"));
    }

    void groupButtonMenu()
    {
        CustomToolButton button;
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QStringList texts;
        // The zero timer runs inside the context menu's own event loop; it reads the actions and
        // closes the menu.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *action : menu->actions())
                texts << action->text();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&button, &event);
        QCOMPARE(texts, (QStringList {"删除音效", "读取音效", "写入音效"}));
        QSignalSpy write(&button, &CustomToolButton::sig_writeClicked);
        button.m_writeAction->trigger();
        QCOMPARE(write.count(), 1);
    }

private:
    // Replaces the model with a newly linked one, resetting the editor first, then queues the
    // reads the main window makes and waits for every answer.
    void connectDevice()
    {
        m_editor.reset();
        m_model = LinkFixture::connectedModel();
        QVERIFY(m_model);
        // What the main window reads when the device is recognised.
        for (ChannelId block : {SysData1, SysData3, SysData4, SysData5})
            m_model->ReadSystemBlock(block);
        m_model->ReadUserGroupNames();
        for (uint8_t c = 0; c < 10; ++c)
            m_model->ReadOutput(c);
        m_model->ReadSystemBlock(SysData2);
        QVERIFY(LinkFixture::drain(*m_model));
    }

    // Everything queued so far has been answered.
    bool settle()
    {
        // Fails when the queue is not answered; processEvents then delivers signals queued from
        // the link thread.
        if (!LinkFixture::drain(*m_model))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    // The editor of the model the test holds, with the progress dialog following it.
    DeviceEditor *editor()
    {
        // The editor is rebuilt when the model has changed, judged by pointer, because tests
        // replace m_model.
        if (!m_editor || m_editorModel != m_model.get()) {
            m_editor = std::make_unique<DeviceEditor>(m_model.get());
            m_editorModel = m_model.get();
            m_progress->follow(m_editor.get());
        }
        return m_editor.get();
    }

    sound_effect_save_dialog *saveDialog()
    {
        auto *dialog = new sound_effect_save_dialog(editor());
        dialog->UpdateData();
        dialog->show();
        return dialog;
    }

    sound_effect_call_dialog *callDialog()
    {
        auto *dialog = new sound_effect_call_dialog(editor());
        dialog->UpdateData();
        dialog->show();
        return dialog;
    }

    // 1-based index of the only button whose "type" property is "selected", 0 if none, -1 if more
    // than one; selected(buttons) is 3 when only index 2 has it.
    static int selected(const QList<CustomToolButton *> &buttons)
    {
        int found = 0;
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->property("type").toString() == "selected") {
                if (found)
                    return -1;
                found = i + 1;
            }
        }
        return found;
    }

    // Stops the whole test run when the file cannot be written in full.
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // The device's state as a ".dspAll" document.
    QByteArray allDocument()
    {
        QJsonArray sets;
        // g = 0 reads the live records, 1 to 6 the groups, in the order the export writes them.
        for (int g = 0; g <= 6; ++g) {
            QJsonArray set;
            for (int c = 0; c < 10; ++c) {
                const output record = simhid::outputRecord(c, g);
                set.append(OutputToJson(&record));
            }
            sets.append(set);
        }
        const System system = simhid::systemRecord();
        return PresetDocument::text(PresetDocument::build(PresetDocument::Kind::All, QString(), &system, sets));
    }

    // Holds written files, the FIFO and the settings for the whole test case.
    QTemporaryDir m_dir;
    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<DeviceEditor> m_editor;
    // The model m_editor was made for.
    const MessageModel *m_editorModel = nullptr;
    std::unique_ptr<CustomProgressDialog> m_progress;
    QStringList m_boxes;
    // Role the box hook clicks; init resets it to YesRole.
    QMessageBox::ButtonRole m_answer = QMessageBox::YesRole;
    QString m_chosen;
    QList<FileChooser::Request> m_requests;
};

QTEST_MAIN(TestPresetDialogs)
#include "tst_presetDialogs.moc"
