// The main window under device faults: each row runs one operation through
// the real window and its dialogs against the simulated device, with one
// fault aimed at one frame of it, and decides its outcome. Recovered: the
// device holds what the operation meant and the window shows what the
// device holds. Failed visibly: the window named the operation and why it
// stopped, and did not show it as done. Anything else is lost silently; an
// operation that never comes to rest has hung.
//
// The operations are split over several programs (QUELMO_FAULT_OPERATIONS)
// so that they run side by side.

#include "deviceFrames.h"
#include "stripFixture.h"
#include "warningguard.h"
#include "widgetDriving.h"

#include "CustomToolButton.h"
#include "Link_dialog.h"
#include "UserGroupNameDialog.h"
#include "deviceEditor.h"
#include "filechooser.h"
#include "firmware_update_dialog.h"
#include "messageSendingThread.h"
#include "modalbox.h"
#include "presetDocument.h"
#include "presetFormat.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "titleBar.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>

using namespace StripTest;
using DeviceFrames::bytesOf;
using DeviceFrames::match;

namespace {

// The operations a row can run. The order must match OperationNames, because faults_data() and the
// row's log line index that array by int(operation), and the integers listed in
// QUELMO_FAULT_OPERATIONS are read as these values.
enum class Operation {
    ReadAll, Edits, ImportSingle, ImportAll, ExportSingle, ExportAll, SaveGroup, RecallGroup, ChannelCopy,
    FactoryReset
};
// The window-level faults. Each is turned into one simulator fault by fault(). The order must
// match FaultNames. DeniedBrieflyGone must stay last, because faults_data() loops over the kinds
// up to it.
enum class FaultKind { Refused, Corrupt, NoAnswer, WrongSize, Unplug150, Unplug1100, UnplugAtWrite150, DeniedBrieflyGone };
// Hung is given only when run() reports that the operation never came to rest. judge() gives one
// of the other three.
enum class Outcome { Recovered, FailedVisibly, LostSilently, Hung };

// Ten names, indexed by int(Operation). They are used in row names and in the per-row log line.
const char *const OperationNames[] = {"read-all", "edits", "import .dspSingle", "import .dspAll",
                                      "export .dspSingle", "export .dspAll", "group save", "group recall",
                                      "channel copy", "factory reset"};
// Eight names, indexed by int(FaultKind). They make up the second half of each row name.
const char *const FaultNames[] = {"refused", "corrupt answer", "no answer", "wrong-size answer",
                                  "unplug, replug after 150 ms", "unplug, replug after 1.1 s",
                                  "unplug as its write begins, replug after 150 ms",
                                  "denied, gone for 700 ms, then allowed"};

// Gives the text used in the log and as the failure message of the row's QVERIFY2.
const char *name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Recovered: return "recovered";
    case Outcome::FailedVisibly: return "failed visibly";
    case Outcome::LostSilently: return "lost silently";
    case Outcome::Hung: return "hung";
    }
    // This is reached only for a value outside the enum, since every enumerator returns inside the
    // switch.
    return "?";
}

// Shortened for these rows; the tool's own value is pinned in the model tests.
constexpr std::chrono::milliseconds ShortTimeout(1000);
// Device group number, from 1 to 6. The save dialog's button is found at SavedGroup - 1, and the
// device's group 2 must afterwards hold the live records.
constexpr int SavedGroup = 2;
// The group whose records a recall copies to the live set. The import-all and export-all faults
// are also aimed at this group's frames.
constexpr int RecalledGroup = 3;
// Stored in the settings by initTestCase() under FactoryResetKey before any window is built.
constexpr uint8_t ResetKey = 0x5A;
// Typed into the group-name prompt. The device's slot must then equal it padded by slot().
const char *const SavedName = "Eve1";

// The frame of each operation that the fault is aimed at: channel 5's in
// the middle of a read or write of all ten.
simhid::FrameMatch target(Operation operation)
{
    // Channel index 4 is channel 5. ExportSingle shares ReadAll's target because its fault is
    // added before connecting and so lands in the connect read-all. Edits aims at channel 3's
    // level block, which typeLevels() changes. ChannelCopy aims at channel 2, the copy's
    // destination.
    switch (operation) {
    case Operation::ReadAll:
    case Operation::ExportSingle:
        return match(ReadFrame, OutputData, 4, {}, LiveUser);
    case Operation::Edits:
        return match(WriteFrame, OutputData, 2, OutputLevelBlock, LiveUser);
    case Operation::ImportSingle:
        return match(WriteFrame, OutputData, 4, WholeRecord, LiveUser);
    case Operation::ImportAll:
        return match(WriteFrame, OutputData, 4, WholeRecord, RecalledGroup);
    case Operation::ExportAll:
        return match(ReadFrame, OutputData, 4, ReadMark, RecalledGroup);
    case Operation::SaveGroup:
        return match(WriteFrame, OutputData, 4, WholeRecord, SavedGroup);
    case Operation::RecallGroup:
        return match(ReadFrame, OutputData, 4, WholeRecord, RecalledGroup);
    case Operation::ChannelCopy:
        return match(WriteFrame, OutputData, 1, 0, LiveUser);
    case Operation::FactoryReset:
        return match(WriteFrame, SystemData, SysFactoryReset);
    }
    // This is reached only for a value outside the enum. It returns an empty match.
    return {};
}

simhid::Fault fault(Operation operation, FaultKind kind)
{
    // The fault fields not set here keep simhid::Fault's defaults.
    simhid::Fault f;
    f.frame = target(operation);
    switch (kind) {
    case FaultKind::Refused:
        f.kind = simhid::FaultKind::Reject;
        // This is enough refusals to outlast every resend, so the frame is never accepted.
        f.times = 1000;
        break;
    case FaultKind::Corrupt:
        f.kind = simhid::FaultKind::CorruptChecksum;
        break;
    case FaultKind::NoAnswer:
        f.kind = simhid::FaultKind::Drop;
        break;
    case FaultKind::WrongSize:
        f.kind = simhid::FaultKind::Resize;
        // Every answer to the targeted frame is cut to 10 bytes, again 1000 times, so no resend is
        // answered at full size.
        f.size = 10;
        f.times = 1000;
        break;
    case FaultKind::Unplug150:
    case FaultKind::Unplug1100:
        f.kind = simhid::FaultKind::UnplugAfterSlice;
        // The device is pulled after slice 1 of the targeted frame has been written. It comes back
        // after replugMs.
        f.index = 1;
        // 1100 ms is longer than the hot-plug watch's once-a-second comparison, so the removal can
        // be seen. 150 ms is shorter, so it may pass unnoticed.
        f.replugMs = kind == FaultKind::Unplug150 ? 150 : 1100;
        break;
    case FaultKind::UnplugAtWrite150:
        f.kind = simhid::FaultKind::UnplugAtWrite;
        f.replugMs = 150;
        break;
    case FaultKind::DeniedBrieflyGone:
        // Scripted by the row itself, before the window connects.
        f.kind = simhid::FaultKind::Delay;
        // This fault is never added. faults() skips it for the denied row, and the read-all case
        // of run() adds no fault.
        f.times = 0;
        break;
    }
    return f;
}

// Settings that differ from channel to channel, group to group and from the
// factory's, each within its field's range.
output varied(int seed)
{
    // Starts from the factory record of channel seed % 10, then moves several fields by the seed.
    // For seed 13: channel 3's record, gain 113, delay 39, hFreq 53, EQ band 13 level 513, EQ band
    // 20 freq 1013, IN5VOL 13, and a name that starts with 'N'.
    output record = Records::factoryOutput(seed % 10);
    record.gain = uint16_t(100 + seed);
    record.delay = uint16_t(seed * 3);
    record.hFreq = uint16_t(40 + seed);
    // Indices wrap at 31, the number of EQ bands.
    record.EQ[seed % 31].level = uint16_t(500 + seed);
    record.EQ[(seed + 7) % 31].freq = uint16_t(1000 + seed);
    // The largest seed used is 209, which still fits in uint8_t.
    record.IN5VOL = uint8_t(seed);
    record.name[0] = uint8_t('A' + seed % 26);
    return record;
}

QByteArray slot(const char *text)
{
    // Pads with zero bytes to the slot size. leftJustified does not truncate by default, so a
    // longer text would keep its full length.
    return QByteArray(text).leftJustified(Records::GroupNameSize, '\0');
}

void prepareVariedDevice()
{
    // Every row starts from the same device, whatever earlier rows left on it.
    simhid::reset();
    for (int c = 0; c < 10; ++c) {
        // The live set uses seeds 0 to 9, and group g uses seeds 10g to 10g + 9. No two sets are
        // equal, so a recall or save that copied the wrong set is caught.
        simhid::setOutputRecord(c, varied(c));
        for (int g = 1; g <= 6; ++g)
            simhid::setOutputRecord(c, varied(10 * g + c), g);
    }
    System system = Records::factorySystem();
    system.mainVol = 90;
    // Mute starts on. The mute checks compare against this starting value, held in
    // Row::systemBefore.
    system.MainvolMuteFlg = 1;
    system.SEffect = 1;
    system.CEffect = 1;
    simhid::setSystemRecord(system);
    // Only slots 2 and 4 are named. SavedGroup is 2, so a save must overwrite an existing name.
    simhid::setGroupName(2, slot("Rock"));
    simhid::setGroupName(4, slot("Jazz"));
}

QVector<output> deviceOutputs(int group = 0)
{
    QVector<output> records;
    for (int c = 0; c < 10; ++c)
        records << simhid::outputRecord(c, group);
    return records;
}

// The device's settings as a preset file would hold them.
QJsonArray deviceSet(int group)
{
    // Built through OutputToJson so it can be compared directly with the "outPut" arrays of an
    // exported file.
    QJsonArray set;
    for (int c = 0; c < 10; ++c) {
        const output record = simhid::outputRecord(c, group);
        set.append(OutputToJson(&record));
    }
    return set;
}

// Totals reported by cleanupTestCase(). Hung rows count only in tried.
struct Figures {
    int tried = 0;
    int recovered = 0;
    int failed = 0;
    int lost = 0;
};

}

// One window per row, built in faults() and destroyed in cleanup(). The message-box and
// file-chooser hooks installed once in initTestCase() feed m_boxes and read m_chosenFile.
class TestWindowFaultTable : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    // Holds the settings file, the import file and the export files for every row.
    QTemporaryDir m_dir;
    // Each shown message box as "title|text", appended by the ModalBox hook and cleared at the
    // start of each row.
    QStringList m_boxes;
    // Returned by the FileChooser hook for every request. It names the file to import or the
    // export destination.
    QString m_chosenFile;
    Figures m_figures;

    // What a row saw and holds at its end.
    struct Row {
        // Set by faults() from the row's data columns.
        Operation operation = Operation::ReadAll;
        FaultKind kind = FaultKind::Refused;
        // The device's system record before the window connects. The mute checks compare against
        // its MainvolMuteFlg.
        System systemBefore {};
        // The device's live records before the window connects. Expected results for edits, save
        // and copy are built from them.
        QVector<output> liveBefore;
        PresetDocument::Content imported; // what an import means to put on the device
        // The index in m_boxes where this row's message boxes begin.
        int boxesFrom = 0;
    };

    MessageModel *model() const { return w->m_model; }

    // The model must be running and the link button must carry exactly the text compared here.
    // Either alone is not enough.
    bool linkUp() const { return model()->m_running && w->ui.LinkButton->text() == QStringLiteral("已连接"); }

    // The operation and the window have come to rest: the device is back
    // where it was unplugged, and the link is either down or connected,
    // idle, with no batch and no progress shown.
    bool waitForRest(bool unplugged)
    {
        // One 40-second limit covers both the replug wait and the settle loop. If it runs out,
        // run() reports the row as Hung.
        QElapsedTimer timer;
        timer.start();
        const int limit = 40000;
        // Waits until the fault has fired and the device is back. It then waits past one hot-plug
        // comparison, so the window has had the chance to notice the unplug and replug.
        if (unplugged) {
            while ((simhid::faultsLeft() > 0 || !simhid::isPlugged()) && timer.elapsed() < limit)
                QTest::qWait(20);
            // The hot-plug watch compares the devices once a second.
            QTest::qWait(1300);
        }
        while (timer.elapsed() < limit) {
            QTest::qWait(20);
            // A shown progress dialog or a running editor batch means the operation is still under
            // way, whatever the link state.
            if (w->m_progressDialog->isVisible() || w->m_editor->batchRunning())
                continue;
            if (!model()->m_running) {
                // A stop is confirmed 300 ms later, so a model that restarts while reconnecting is
                // not taken as having come to rest.
                QTest::qWait(300);
                if (!model()->m_running && !w->m_progressDialog->isVisible())
                    return true;
                continue;
            }
            // While reconnecting or with frames still queued, the loop keeps waiting.
            if (!linkUp() || model()->m_queue.size() > 0)
                continue;
            // Quiet for up to 3 s by settle(), and then still with no queue, batch or progress,
            // counts as at rest.
            if (settle(3000) && model()->m_queue.size() == 0 && !w->m_editor->batchRunning()
                && !w->m_progressDialog->isVisible())
                return true;
        }
        return false;
    }

    // Runs the menu's modal dialog; `use` gets it once it is shown, and it is
    // closed afterwards.
    template <typename Dialog>
    bool inDialog(QAction *action, const std::function<void(Dialog *)> &use)
    {
        // The dialog is handed to use() while still open. Every caller waits for rest inside
        // use(), so the operation runs and finishes with the dialog shown, and the dialog is
        // closed only afterwards.
        return QuelmoTest::whenModal<Dialog>([action] { action->trigger(); }, [&use](Dialog *dialog) {
            use(dialog);
            dialog->close();
        });
    }

    static void answerNamePrompt(const QString &text)
    {
        // This runs from the event loop, so it can be queued before the button that opens the
        // prompt is pressed.
        QTimer::singleShot(0, [text] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *prompt = qobject_cast<UserGroupNameDialog *>(widget); prompt && prompt->isVisible()) {
                    prompt->lineEdit->setText(text);
                    prompt->pushButtonOk->click();
                    return;
                }
            }
            // No prompt is shown yet, so the lookup is queued again. It keeps retrying on each
            // pass until a visible prompt appears.
            answerNamePrompt(text);
        });
    }

    QString writeDocument(PresetDocument::Kind kind, const System &system, const QJsonArray &outPuts)
    {
        // Single and all documents go to separate fixed names in the temporary directory,
        // overwritten by each import row.
        const QString path = m_dir.filePath(kind == PresetDocument::Kind::Single ? "in.dspSingle" : "in.dspAll");
        QFile file(path);
        // The document is built with an empty name string from the given system record and output
        // sets.
        const QByteArray text = PresetDocument::text(PresetDocument::build(kind, QString(), &system, outPuts));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // A file to import, holding settings other than the device's; what it
    // means for the device is read over the records the tool holds.
    void prepareImport(Row &row)
    {
        // ImportAll writes a document of all sets. ImportSingle writes only the live set.
        const bool all = row.operation == Operation::ImportAll;
        const PresetDocument::Kind kind = all ? PresetDocument::Kind::All : PresetDocument::Kind::Single;
        System system = row.systemBefore;
        // The volume, effect indices and group 1's name all differ from the device's starting
        // values, so an import that skipped the system record is seen.
        system.mainVol = 33;
        system.SEffect = 5;
        system.CEffect = 5;
        std::memcpy(Records::groupName(system, 1), slot("Pop").constData(), Records::GroupNameSize);
        QJsonArray live;
        for (int c = 0; c < 10; ++c) {
            // Seeds 200 to 209 differ from every set the device holds.
            const output record = varied(200 + c);
            live.append(OutputToJson(&record));
        }
        QJsonArray outPuts;
        if (all) {
            // The all document holds seven sets: the live set first, then groups 1 to 6 with seeds
            // 100 + 10g + c. Group 1 therefore gets seeds 110 to 119.
            outPuts.append(live);
            for (int g = 1; g <= 6; ++g) {
                QJsonArray set;
                for (int c = 0; c < 10; ++c) {
                    const output record = varied(100 + 10 * g + c);
                    set.append(OutputToJson(&record));
                }
                outPuts.append(set);
            }
        } else {
            outPuts = live;
        }
        m_chosenFile = writeDocument(kind, system, outPuts);
        QFile file(m_chosenFile);
        file.open(QIODevice::ReadOnly);
        // Reading starts from the records the tool holds, so `imported` is what the file means
        // when laid over them. That is the state the device must end in.
        row.imported.live = row.liveBefore;
        row.imported.system = row.systemBefore;
        QCOMPARE(PresetDocument::read(file.readAll(), kind, row.imported), PresetDocument::Status::Ok);
    }

    void typeLevels()
    {
        // The window must be active for the typed keys to reach the spin boxes.
        QApplication::setActiveWindow(w.get());
        for (int c = 0; c < 4; ++c) {
            QDoubleSpinBox *box = w->m_volSpinBoxes()[c];
            box->setFocus();
            box->selectAll();
            // Channels 1 to 4 get -5, -15, -25 and -35. deviceHoldsWhatWasMeant() expects gains of
            // 550, 450, 350 and 250 for them, so -5 must come out as 550.
            QTest::keyClicks(box, QByteArray::number(-5 - 10 * c));
            // Return commits the typed value, which sends the edit.
            QTest::keyClick(box, Qt::Key_Return);
        }
    }

    // The status poll sent last is answered only after the operation has
    // started, as when the user starts it while a poll is on its way.
    static void holdThePoll()
    {
        // Only the next status read is held, for 300 ms.
        simhid::Fault hold;
        hold.kind = simhid::FaultKind::Delay;
        hold.ms = 300;
        hold.frame = match(ReadFrame, SystemData, SysLightData);
        simhid::addFault(hold);
        // faultsLeft() falls to 0 once the held poll has been matched. From then on there is at
        // most 300 ms for the caller to add its fault and start the operation. Not seeing a poll
        // only logs a warning.
        if (!QTest::qWaitFor([] { return simhid::faultsLeft() == 0; }, 5000))
            qWarning("no status poll was sent");
    }

    // Starts the operation through the window and waits until it has come to rest.
    bool run(Row &row, const simhid::Fault &f)
    {
        // DeniedBrieflyGone is counted with the unplugs because faults() pulls the device for 700
        // ms in that row. waitForRest() must then wait for the replug and the hot-plug watch.
        const bool unplugs = row.kind == FaultKind::Unplug150 || row.kind == FaultKind::Unplug1100
            || row.kind == FaultKind::UnplugAtWrite150 || row.kind == FaultKind::DeniedBrieflyGone;
        bool rested = false;
        // rested stays false if the case never calls rest(). That happens for the exports when the
        // connect read-all never came to rest.
        const auto rest = [&] { rested = waitForRest(unplugs); };
        TitleBar *bar = w->m_titleBar;
        switch (row.operation) {
        case Operation::ReadAll:
            // The connection, and the fault aimed at its read-all, was started by faults(). Only
            // the wait is left.
            rest();
            break;
        case Operation::Edits:
            // The fault is added after connecting, so only the edit frames can meet it.
            simhid::addFault(f);
            typeLevels();
            rest();
            break;
        case Operation::ImportSingle:
        case Operation::ImportAll:
            // The file must exist before the dialog asks for it, because the FileChooser hook
            // returns m_chosenFile.
            prepareImport(row);
            inDialog<sound_effect_call_dialog>(bar->m_presetRecallAction, [&](sound_effect_call_dialog *d) {
                holdThePoll();
                simhid::addFault(f);
                // pressed is emitted directly rather than clicked, so the operation starts inside
                // the open dialog.
                emit d->pushButton_12->pressed();
                rest();
            });
            break;
        case Operation::ExportSingle:
        case Operation::ExportAll:
            // The single file holds the records read when connecting, where its fault was.
            rest();
            if (!rested)
                break;
            // The export destination is set before the dialog opens so the file-chooser hook
            // returns it. faults() removed both names at row start.
            m_chosenFile = m_dir.filePath(row.operation == Operation::ExportAll ? "out.dspAll" : "out.dspSingle");
            inDialog<sound_effect_save_dialog>(bar->m_presetSaveAction, [&](sound_effect_save_dialog *d) {
                // Only the all export reads the groups again and adds a fault here. The single
                // export writes records already read while connecting.
                if (row.operation == Operation::ExportAll) {
                    holdThePoll();
                    simhid::addFault(f);
                    d->AllcheckBox->setChecked(true);
                }
                emit d->pushButton_12->pressed();
                rest();
            });
            break;
        case Operation::SaveGroup:
            inDialog<sound_effect_save_dialog>(bar->m_presetSaveAction, [&](sound_effect_save_dialog *d) {
                holdThePoll();
                simhid::addFault(f);
                // Queued before the press so it answers the name prompt the press opens.
                answerNamePrompt(QString::fromLatin1(SavedName));
                // The group buttons are zero-based, so SavedGroup 2 is button index 1.
                emit d->m_groupButtons[SavedGroup - 1]->pressed();
                rest();
            });
            break;
        case Operation::RecallGroup:
            inDialog<sound_effect_call_dialog>(bar->m_presetRecallAction, [&](sound_effect_call_dialog *d) {
                holdThePoll();
                simhid::addFault(f);
                emit d->m_groupButtons[RecalledGroup - 1]->pressed();
                rest();
            });
            break;
        case Operation::ChannelCopy: {
            // CH1 a front left tweeter, CH2 the right one: the copy goes from CH1 to CH2.
            w->m_channelTypes()[0] = 1;
            w->m_channelTypes()[1] = 7;
            holdThePoll();
            simhid::addFault(f);
            // Queued with the link dialog as context, so the two clicks run once jointButton's
            // click has opened it.
            QTimer::singleShot(0, w->m_linkDialog, [this] {
                // The checkbox is clicked before the Yes button, and the copy starts from that
                // confirmation.
                QTest::mouseClick(w->m_linkDialog->m_ui.checkBox, Qt::LeftButton);
                QTest::mouseClick(w->m_linkDialog->m_ui.btn_Yes, Qt::LeftButton);
            });
            QTest::mouseClick(w->ui.jointButton, Qt::LeftButton);
            rest();
            break;
        }
        case Operation::FactoryReset:
            inDialog<firmware_update_dialog>(bar->m_firmwareUpdateAction, [&](firmware_update_dialog *d) {
                holdThePoll();
                simhid::addFault(f);
                // The reset goes ahead only with ResetKey, which initTestCase() stored in the
                // settings.
                emit d->factorySettingButton->pressed();
                rest();
            });
            break;
        }
        return rested;
    }

    // This row's message boxes, in the order they were shown.
    QStringList boxesOf(const Row &row) const { return m_boxes.mid(row.boxesFrom); }

    // The window named the operation and why it stopped.
    bool told(const Row &row) const
    {
        // A box counts as telling only if it contains one of the operation's words and also one of
        // the reason words. A box giving only a reason, or only a name, is not enough.
        QStringList names;
        switch (row.operation) {
        case Operation::ReadAll: names << "读取设备设置"; break;
        case Operation::Edits: names << "最近的"; break;
        case Operation::ImportSingle:
        case Operation::ImportAll: names << "音效导入"; break;
        // The single export may be named by its own words or by the read-all's, since its fault
        // lands on the connect read-all.
        case Operation::ExportSingle: names << "单组音效文件" << "读取设备设置"; break;
        case Operation::ExportAll: names << "多组音效"; break;
        // The second phrase lets a save that stored the records but not everything count as told.
        case Operation::SaveGroup: names << "音效保存" << "已保存，但不含"; break;
        case Operation::RecallGroup: names << "音效调用"; break;
        case Operation::ChannelCopy: names << "联调复制"; break;
        case Operation::FactoryReset: names << "恢复出厂设置"; break;
        }
        const QStringList reasons {"断开", "停止应答", "未能", "未保存", "不完整", "不含"};
        for (const QString &box : boxesOf(row)) {
            const auto contains = [&box](const QString &word) { return box.contains(word); };
            if (std::any_of(names.begin(), names.end(), contains)
                && std::any_of(reasons.begin(), reasons.end(), contains))
                return true;
        }
        return false;
    }

    // The window shows what the device holds, but for records it said it could not read.
    bool showsTheDevice() const
    {
        // Only records the model has not marked unknown are compared, byte for byte against the
        // device's live set.
        for (int c = 0; c < 10; ++c) {
            if (model()->isRecordUnknown(OutputData, uint8_t(c)))
                continue;
            if (bytesOf(*model()->m_outputMap[uint8_t(c)]) != bytesOf(simhid::outputRecord(c))) {
                qInfo("CH%d shown is not the device's", c + 1);
                return false;
            }
        }
        const System device = simhid::systemRecord();
        // The system record is compared block by block, over each block's own offset and size. An
        // unknown block is skipped without affecting the others.
        for (ChannelId block : {SysData1, SysData2, SysData3, SysData4, SysData5}) {
            const Records::SystemBlock b = Records::systemBlock(block);
            if (model()->isRecordUnknown(SystemData, block))
                continue;
            if (std::memcmp(reinterpret_cast<const char *>(model()->m_system) + b.offset,
                            reinterpret_cast<const char *>(&device) + b.offset, size_t(b.size))
                != 0) {
                qInfo("system block %d shown is not the device's", int(block));
                return false;
            }
        }
        return true;
    }

    bool sameOutputs(const QVector<output> &a, const QVector<output> &b) const
    {
        // Compares only the first ten records, so both vectors must hold at least ten.
        for (int c = 0; c < 10; ++c) {
            if (bytesOf(a[c]) != bytesOf(b[c])) {
                qInfo("CH%d differs", c + 1);
                return false;
            }
        }
        return true;
    }

    std::optional<QJsonObject> exportedFile() const
    {
        QFile file(m_chosenFile);
        // No file means no export was written. faults() removes old export files, so a file left
        // by an earlier row cannot count.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Unparsable text gives an empty object. That object then fails every comparison in
        // fileHoldsTheDevice().
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    bool fileHoldsTheDevice(const Row &row) const
    {
        const std::optional<QJsonObject> root = exportedFile();
        if (!root)
            return false;
        const System system = simhid::systemRecord();
        // The file's system object must equal the device's, as converted by SystemToJson.
        if (root->value("system").toObject() != SystemToJson(&system)) {
            qInfo("the file's system settings are not the device's");
            return false;
        }
        if (row.operation == Operation::ExportSingle)
            return root->value("outPuts").toObject().value("outPut").toArray() == deviceSet(0);
        const QJsonArray sets = root->value("outPuts").toArray();
        // An all file has seven sets: index 0 is the live set and 1 to 6 are the groups.
        if (sets.size() != 7)
            return false;
        for (int g = 0; g <= 6; ++g) {
            if (sets[g].toObject().value("outPut").toArray() != deviceSet(g)) {
                qInfo("the file's set %d is not the device's", g);
                return false;
            }
        }
        return true;
    }

    // What the operation meant is on the device.
    bool deviceHoldsWhatWasMeant(const Row &row) const
    {
        const System system = simhid::systemRecord();
        // True when the mute flag ended where it started. The operations that may mute while
        // running must restore it.
        const bool muteBack = system.MainvolMuteFlg == row.systemBefore.MainvolMuteFlg;
        switch (row.operation) {
        case Operation::ReadAll:
            return linkUp() && showsTheDevice();
        case Operation::Edits:
            for (int c = 0; c < 4; ++c) {
                // Each of channels 1 to 4 must differ from its starting record only in gain.
                output meant = row.liveBefore[c];
                meant.gain = uint16_t(550 - 100 * c);
                if (bytesOf(simhid::outputRecord(c)) != bytesOf(meant)) {
                    qInfo("CH%d holds gain %d", c + 1, simhid::outputRecord(c).gain);
                    return false;
                }
            }
            return true;
        case Operation::ImportSingle:
            // Only the live set and the mute flag are checked. The single import's system changes
            // are not compared here.
            return sameOutputs(deviceOutputs(), row.imported.live) && muteBack;
        case Operation::ImportAll:
            for (int g = 1; g <= 6; ++g) {
                if (!sameOutputs(deviceOutputs(g), row.imported.groups[g - 1]))
                    return false;
            }
            // The whole system record must match what the file means, including the changed
            // volume, effect indices and group 1's name.
            if (bytesOf(system) != bytesOf(row.imported.system)) {
                qInfo("the device's system settings are not the file's: %s, meant %s", bytesOf(system).toHex().constData(),
                      bytesOf(row.imported.system).toHex().constData());
                return false;
            }
            return sameOutputs(deviceOutputs(), row.imported.live);
        case Operation::ExportSingle:
        case Operation::ExportAll:
            return fileHoldsTheDevice(row) && muteBack;
        case Operation::SaveGroup:
            // A save must copy the live set to group 2 and leave the live set as it was. It must
            // also set the slot's name and move both effect indices to the saved group.
            return sameOutputs(deviceOutputs(SavedGroup), row.liveBefore) && sameOutputs(deviceOutputs(), row.liveBefore)
                && simhid::groupName(SavedGroup) == slot(SavedName) && system.SEffect == SavedGroup
                && system.CEffect == SavedGroup;
        case Operation::RecallGroup:
            // The live set must now equal the recalled group's stored set on the device.
            return sameOutputs(deviceOutputs(), deviceOutputs(RecalledGroup)) && system.SEffect == RecalledGroup
                && muteBack;
        case Operation::ChannelCopy: {
            // The copy takes CH1's high- and low-pass fields and all 31 EQ bands into CH2. Every
            // other CH2 field stays as it was, and CH1 is left unchanged.
            const output &from = row.liveBefore[0];
            output meant = row.liveBefore[1];
            meant.hFreq = from.hFreq;
            meant.hFilter = from.hFilter;
            meant.hLevel = from.hLevel;
            meant.lFreq = from.lFreq;
            meant.lFilter = from.lFilter;
            meant.lLevel = from.lLevel;
            for (int b = 0; b < 31; ++b) {
                meant.EQ[b].level = from.EQ[b].level;
                meant.EQ[b].freq = from.EQ[b].freq;
                meant.EQ[b].bw = from.EQ[b].bw;
            }
            return bytesOf(simhid::outputRecord(1)) == bytesOf(meant)
                && bytesOf(simhid::outputRecord(0)) == bytesOf(from) && muteBack;
        }
        case Operation::FactoryReset:
            // A resend of the reset is allowed: it resets again.
            if (simhid::factoryResetCount() < 1)
                return false;
            // All ten live records must be back at factory values. The groups and the system
            // record are not checked.
            for (int c = 0; c < 10; ++c) {
                if (bytesOf(simhid::outputRecord(c)) != bytesOf(Records::factoryOutput(c)))
                    return false;
            }
            return true;
        }
        return false;
    }

    bool mutes(Operation operation) const
    {
        // For these operations, judge() requires the mute flag to end where it started, or to be
        // told as left on.
        return operation == Operation::ImportSingle || operation == Operation::ImportAll
            || operation == Operation::RecallGroup || operation == Operation::ChannelCopy
            || operation == Operation::ExportAll;
    }

    Outcome judge(const Row &row)
    {
        // Computed once, before any checks that might log, so every branch of the judgement sees
        // the same link state.
        const bool up = linkUp();
        const bool meant = deviceHoldsWhatWasMeant(row);
        // With the link down the window shows nothing to compare, so the device check does not
        // apply.
        const bool shown = !up || showsTheDevice();
        if (!told(row))
            return meant && shown ? Outcome::Recovered : Outcome::LostSilently;
        // Told it stopped, yet shown as done: a file written that is not the device's.
        const bool exports = row.operation == Operation::ExportSingle || row.operation == Operation::ExportAll;
        if (exports && exportedFile() && !fileHoldsTheDevice(row))
            return Outcome::LostSilently;
        if (!shown)
            return Outcome::LostSilently;
        // The operation's own mute is undone once the device is back, or the message says it stays.
        if (mutes(row.operation) && simhid::systemRecord().MainvolMuteFlg != row.systemBefore.MainvolMuteFlg) {
            const QStringList boxes = boxesOf(row);
            // The word searched for is the one a box must contain to say that mute stays on.
            const bool toldMuted = std::any_of(boxes.begin(), boxes.end(),
                                               [](const QString &box) { return box.contains("静音"); });
            if (up || !toldMuted)
                return Outcome::LostSilently;
        }
        // The row was told, shows the device, and did not leave mute on unreported. This holds
        // even if the device did receive everything.
        return Outcome::FailedVisibly;
    }

private slots:
    void initTestCase()
    {
        // Installed once, for the whole run.
        QuelmoTest::installWarningGuard();
        // User-scope settings go into the temporary directory, so the rows never read or write the
        // user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue("FactoryResetKey", ResetKey);
        // Records every box shown, then presses its first Yes or Accept button. A box with neither
        // is recorded without being pressed.
        ModalBox::setHook([this](QMessageBox &box) {
            m_boxes.append(box.windowTitle() + QLatin1Char('|') + box.text());
            for (QAbstractButton *button : box.buttons()) {
                const QMessageBox::ButtonRole role = box.buttonRole(button);
                if (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole) {
                    button->click();
                    return;
                }
            }
        });
        // Every file request, for import or export, is answered with m_chosenFile.
        FileChooser::setHook([this](const FileChooser::Request &) { return m_chosenFile; });
    }

    void cleanupTestCase()
    {
        ModalBox::clearHook();
        FileChooser::clearHook();
        qInfo("window fault table: %d tried, %d recovered, %d failed visibly, %d lost silently", m_figures.tried,
              m_figures.recovered, m_figures.failed, m_figures.lost);
    }

    void cleanup()
    {
        // The window is destroyed first, so any device traffic from its teardown is included in
        // the misuse check.
        w.reset();
        QCOMPARE(simhid::misuses(), QStringList());
    }

    void faults_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("kind");
        // Each test program gets its own list of Operation values from QUELMO_FAULT_OPERATIONS, so
        // several can run side by side.
        const QList<int> operations {QUELMO_FAULT_OPERATIONS};
        for (int operation : operations) {
            // For the read-all this gives eight rows. Every other operation gets seven.
            for (int kind = 0; kind <= int(FaultKind::DeniedBrieflyGone); ++kind)
                // A denied device is a state of the connection: the read-all after it is what it reaches.
                if (kind != int(FaultKind::DeniedBrieflyGone) || operation == int(Operation::ReadAll))
                    QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(OperationNames[operation]),
                                                                      QLatin1String(FaultNames[kind]))))
                    << operation << kind;
        }
    }

    void faults()
    {
        // The integers are the Operation and FaultKind values that faults_data() stored.
        QFETCH(int, operation);
        QFETCH(int, kind);
        Row row;
        row.operation = Operation(operation);
        row.kind = FaultKind(kind);
        // The device is reset before the window exists, so liveBefore and systemBefore are the
        // device's starting values.
        prepareVariedDevice();
        m_boxes.clear();
        // Export files from earlier rows are removed, so exportedFile() sees only this row's
        // output.
        QFile::remove(m_dir.filePath("out.dspSingle"));
        QFile::remove(m_dir.filePath("out.dspAll"));
        m_chosenFile.clear();
        row.systemBefore = simhid::systemRecord();
        row.liveBefore = deviceOutputs();

        w = std::make_unique<m_widget>(1);
        // Shortened to ShortTimeout so dropped answers are given up on within the rows' waits.
        model()->link()->sender()->setResponseTimeout(ShortTimeout);
        w->show();
        const simhid::Fault f = fault(row.operation, row.kind);
        // Read-all and single-export faults must be in place before connecting, because they are
        // aimed at the connect read-all.
        const bool faultOnConnect = row.operation == Operation::ReadAll || row.operation == Operation::ExportSingle;
        if (faultOnConnect) {
            if (row.kind != FaultKind::DeniedBrieflyGone)
                simhid::addFault(f);
        } else {
            w->ConnectDevice();
            awaitReadAll(w.get());
            // Every other row first proves a clean connection, with no boxes and, for the reset
            // row, no reset yet. Only then is its fault added.
            QVERIFY2(linkUp() && showsTheDevice(), "the window connects without a fault");
            QCOMPARE(m_boxes, QStringList());
            if (row.operation == Operation::FactoryReset)
                QCOMPARE(simhid::factoryResetCount(), 0);
        }
        if (row.kind == FaultKind::DeniedBrieflyGone) {
            // Retried while denied; gone for less than the hot-plug watch's
            // once-a-second look may see, and back; then access is given.
            simhid::setAccessDenied(true);
            // While access is denied the connection must fail. Then the device is pulled for 700
            // ms, and access is restored only after 1.5 s, once it is back.
            QVERIFY(!w->ConnectDevice());
            simhid::unplug(700);
            QTest::qWait(1500);
            simhid::setAccessDenied(false);
        } else if (faultOnConnect) {
            // The fault added above meets the read-all that this connection starts.
            w->ConnectDevice();
        }

        // A row that never comes to rest is not judged. It is recorded as Hung.
        const Outcome outcome = run(row, f) ? judge(row) : Outcome::Hung;
        ++m_figures.tried;
        m_figures.recovered += outcome == Outcome::Recovered;
        m_figures.failed += outcome == Outcome::FailedVisibly;
        m_figures.lost += outcome == Outcome::LostSilently;
        qInfo("%s: %s; told: %s", OperationNames[operation], name(outcome),
              qPrintable(boxesOf(row).join(QStringLiteral(" / "))));
        QVERIFY2(outcome == Outcome::Recovered || outcome == Outcome::FailedVisibly, name(outcome));
        // One operation, one message: a batch's loss is not told again as unsent edits.
        if (row.operation != Operation::Edits && row.operation != Operation::ExportSingle) {
            // A denied device is told once per arrival the hot-plug watch sees.
            QStringList warnings = boxesOf(row).filter(QStringLiteral("警告|"));
            warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                          [](const QString &box) { return box.contains(QStringLiteral("没有访问权限")); }),
                           warnings.end());
            QVERIFY2(warnings.size() <= 1, qPrintable(warnings.join(QStringLiteral(" / "))));
        }
    }
};

// A full application is created because the rows drive real widgets.
QTEST_MAIN(TestWindowFaultTable)
#include "tst_windowFaultTable.moc"
