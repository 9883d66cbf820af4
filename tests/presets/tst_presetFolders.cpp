// Where the preset dialogs' file dialogs open: the folder of the last preset
// file chosen, remembered in the settings, else the home folder.
#include "deviceEditor.h"
#include "filechooser.h"
#include "messageModel.h"
#include "modalbox.h"
#include "sound_effect_call_dialog.h"
#include "sound_effect_save_dialog.h"
#include "warningguard.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestPresetFolders : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test. QSettings::setPath only affects QSettings objects created after
    // it, so it comes before anything reads the remembered folder. The settings and HOME then both
    // point into temporary folders, which are removed with the test object.
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settingsDir.isValid() && m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // The hook passed here does nothing with the QMessageBox it is given.
        ModalBox::setHook([](QMessageBox &) {});
        m_model = std::make_unique<MessageModel>(QStringLiteral("NVX-462-24BD-K7"));
        m_model->LoadDefaultData();
        m_editor = std::make_unique<DeviceEditor>(m_model.get());
    }

    // Runs before each test. It drops the remembered folder so every test starts with none, then
    // installs a file-chooser hook that logs each request and answers with m_chosen. The folders
    // test treats an empty answer as a cancelled dialog.
    void init()
    {
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).remove(QStringLiteral("PresetFolder"));
        m_requests.clear();
        m_chosen.clear();
        FileChooser::setHook([this](const FileChooser::Request &request) {
            m_requests.append(request);
            return m_chosen;
        });
    }

    // Removes the hook after each test; init installs it again before the next one.
    void cleanup() { FileChooser::clearHook(); }

    // Saving and importing share one remembered folder; a cancelled dialog
    // keeps it, a folder that has gone falls back to home.
    void dialogsOpenInTheLastPresetFolder()
    {
        // On Unix QDir::homePath follows HOME, so this must equal the temporary home set in
        // initTestCase.
        const QString home = QDir::homePath();
        QCOMPARE(home, m_home.path());
        QVERIFY(QDir(home).mkpath(QStringLiteral("presets")));
        const QString presets = QDir(home).filePath(QStringLiteral("presets"));

        saveToComputer();
        // Nothing is remembered yet, so the first save dialog opens in home.
        QCOMPARE(m_requests.last().directory, home);

        // Trace: this save writes presets/car.dspSingle and remembers presets. The cancelled
        // import and the next save both still open there. Once the folder is deleted, the import
        // falls back to home.
        m_chosen = QDir(presets).filePath(QStringLiteral("car.dspSingle"));
        saveToComputer();
        QVERIFY(QFileInfo::exists(m_chosen));
        m_chosen.clear();
        importFromComputer();
        QCOMPARE(m_requests.last().directory, presets);
        saveToComputer();
        QCOMPARE(m_requests.last().directory, presets);

        QVERIFY(QDir(presets).removeRecursively());
        importFromComputer();
        QCOMPARE(m_requests.last().directory, home);
        // Five requests in all, three saves and two imports, one for each call above.
        QCOMPARE(m_requests.size(), 5);
    }

    // A remembered folder that has gone is not offered as the file's name:
    // Return in the save dialog with no name typed writes nothing.
    void missingFolderIsNotAFileName()
    {
        // With no hook, the real QFileDialog is shown and its own widgets can be inspected.
        FileChooser::clearHook();
        const QString gone = QDir(m_home.path()).filePath(QStringLiteral("Desktop"));
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue(QStringLiteral("PresetFolder"), gone);
        QString directory;
        QString typed;
        // A zero-delay timer fires only once an event loop runs. That loop is the modal dialog's,
        // started inside saveToComputer, so the active modal widget is the file dialog.
        QTimer::singleShot(0, this, [&] {
            auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(fileDialog);
            directory = fileDialog->directory().absolutePath();
            auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            typed = name->text();
            QTest::keyClick(name, Qt::Key_Return);
            // Return on an empty name may leave the dialog open; rejecting it lets saveToComputer
            // return instead of waiting forever.
            if (fileDialog->isVisible())
                fileDialog->reject();
        });
        saveToComputer();
        QCOMPARE(directory, m_home.path());
        QCOMPARE(typed, QString());
        // No file appeared in home, so pressing Return wrote nothing.
        QCOMPARE(QDir(m_home.path()).entryList(QDir::Files), QStringList());
    }

private:
    // The dialog lives only for this call. pressed is emitted straight on pushButton_12, so
    // whatever is connected to it runs without the dialog being shown.
    void saveToComputer()
    {
        sound_effect_save_dialog dialog(m_editor.get());
        dialog.singleCheckBox->setChecked(true);
        emit dialog.pushButton_12->pressed();
    }

    void importFromComputer()
    {
        sound_effect_call_dialog dialog(m_editor.get());
        emit dialog.pushButton_12->pressed();
    }

    QTemporaryDir m_settingsDir;
    QTemporaryDir m_home;
    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<DeviceEditor> m_editor;
    // The path the hook hands back to the dialog under test; left empty, the dialog behaves as
    // cancelled.
    QString m_chosen;
    QList<FileChooser::Request> m_requests;
};

QTEST_MAIN(TestPresetFolders)
#include "tst_presetFolders.moc"
