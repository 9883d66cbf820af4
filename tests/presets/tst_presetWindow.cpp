// The preset dialogs opened from the main window's file menu, against the
// simulated device through the real link threads.

#include "stripFixture.h"
#include "warningguard.h"
#include "widgetDriving.h"

#include "CustomToolButton.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "filechooser.h"
#include "modalbox.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"

#include <QCheckBox>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>

using namespace StripTest;

namespace {

// Runs the menu entry; its modal dialog is handed to `use` once shown.
template<typename Dialog>
void runFromMenu(m_widget *window, int entry, std::function<void(Dialog *)> use)
{
    // The entry number is a position in the sound-effect menu's action list. menuOpensTheDialogs
    // checks that the menu has exactly two actions: 0 opens the recall dialog and 1 opens the save
    // dialog.
    QVERIFY(QuelmoTest::whenModal<Dialog>([&] { window->m_soundEffectMenu()->actions().at(entry)->trigger(); }, use));
}

}

class TestPresetWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    // One temporary folder holds both the settings file and the export target, so neither is left
    // behind after the run.
    QTemporaryDir m_dir;
    // Texts of the message boxes shown during the current test. It is cleared in init, so each
    // test counts only its own boxes.
    QStringList m_boxes;

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        // The file dialogs remember their folder in the settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
    }

    void init()
    {
        m_boxes.clear();
        // The hook is installed before the window is built, so a box shown while connecting is
        // recorded too.
        ModalBox::setHook([this](QMessageBox &box) { m_boxes.append(box.text()); });
        w = connectedWindow();
    }

    void cleanup()
    {
        // The window is destroyed before the hooks are cleared, so anything it shows while closing
        // still reaches the test's hooks.
        w.reset();
        ModalBox::clearHook();
        FileChooser::clearHook();
    }

    void menuOpensTheDialogs()
    {
        QCOMPARE(w->m_soundEffectMenu()->actions().size(), 2);
        runFromMenu<sound_effect_call_dialog>(w.get(), 0, [](sound_effect_call_dialog *d) {
            QCOMPARE(d->windowTitle(), QString("音效调用"));
            QCOMPARE(d->m_groupButtons.at(2)->text(), QString("音效3"));
            d->close();
        });
        runFromMenu<sound_effect_save_dialog>(w.get(), 1, [](sound_effect_save_dialog *d) {
            QCOMPARE(d->windowTitle(), QString("音效保存"));
            QVERIFY(d->singleCheckBox->isChecked());
            d->close();
        });
    }

    // Closed midway, an export leaves the live records and the window as they
    // were, and the next edit writes the live settings, not a group's.
    void exportClosedMidway()
    {
        // Each of the ten device records gets its own gain, 50 to 59. For example, channel 3 gets
        // 53, so values leaking in from a wrong record would show.
        for (int c = 0; c < 10; ++c) {
            output group = Records::factoryOutput(c);
            group.gain = uint16_t(50 + c);
            simhid::setOutputRecord(c, group, 2);
        }
        // Raw bytes of the model's live records are saved before the export, so a change to any
        // field is caught, not just to the gain.
        QVector<QByteArray> liveBefore;
        for (int c = 0; c < 10; ++c)
            liveBefore.append(QByteArray(reinterpret_cast<const char *>(w->m_model->m_outputMap[c]), sizeof(output)));
        const QString path = m_dir.filePath("closed.dspAll");
        // The chooser hook returns a fixed path without showing a dialog. Later the test checks
        // that no file was written there.
        FileChooser::setHook([&](const FileChooser::Request &) { return path; });

        int answers = 0;
        runFromMenu<sound_effect_save_dialog>(w.get(), 1, [&](sound_effect_save_dialog *d) {
            // The dialog is closed from within the model's answer signal when the fourteenth
            // output answer arrives, while the export is still running.
            connect(w->m_model, &MessageModel::sig_ReceivedOutPutData, d, [&answers, d](uint8_t) {
                if (++answers == 14)
                    d->close();
            });
            d->AllcheckBox->setChecked(true);
            // The export starts from the button's pressed signal while the check box is set.
            emit d->pushButton_12->pressed();
        });
        QVERIFY(settle());
        // Exactly one message box was shown across the interrupted export.
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(w->m_model->m_storeIntoModel);
        QVERIFY(w->m_progressDialog->isHidden());
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(w->m_model->m_outputMap[c]), sizeof(output)),
                     liveBefore[c]);
            // Each volume box shows the device's own gain, not a value taken from the export.
            QCOMPARE(int(w->m_volSpinBoxes()[c]->value()), deviceGain(c));
        }

        // The log position is taken only after settling, so the writes counted are only those
        // caused by the edit.
        const int from = logSize();
        QDoubleSpinBox *box = w->m_volSpinBoxes()[4];
        box->setFocus();
        box->selectAll();
        // Typing -30 and pressing Return commits one value, and the record then holds gain 300.
        QTest::keyClicks(box, "-30");
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(settle());
        const QList<Write> writes = writesSince(from);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().block, int(OutputLevelBlock));
        // The expected record is the live one from before the export with only the gain changed.
        // Any group data mixed into the write would break the payload comparison.
        output expected;
        std::memcpy(&expected, liveBefore[4].constData(), sizeof expected);
        expected.gain = 300;
        QCOMPARE(writes.first().payload, levelBlock(expected));
        // The simulated device's stored record confirms the write arrived.
        QCOMPARE(int(simhid::outputRecord(4).gain), 300);
    }
};

QTEST_MAIN(TestPresetWindow)
#include "tst_presetWindow.moc"
