// Firmware update and factory reset against the simulated device.
#include "deviceEditor.h"
#include "firmware_update_dialog.h"
#include "linkFixture.h"
#include "modalbox.h"
#include "warningguard.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <memory>

namespace {

constexpr int ChunkSize = 48;
const QString Completed = QStringLiteral("固件更新完毕!");
const QString TimedOut = QStringLiteral("更新超时请重试!");
const QString Unplugged = QStringLiteral("设备已断开,固件更新失败!");
const QString Failed = QStringLiteral("固件更新失败,请重试!");

QByteArray image(int size)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 151) ^ (i >> 4) ^ 0x5C);
    return bytes;
}

int frameCount(int size)
{
    return 3 + (size + ChunkSize - 1) / ChunkSize;
}

// Firmware frames the device received, oldest first.
QVector<QByteArray> firmwareFrames()
{
    QVector<QByteArray> frames;
    for (const QByteArray &f : LinkFixture::requestFrames()) {
        const int id = uint8_t(f[Protocol::ChannelIdOffset]);
        if (uint8_t(f[Protocol::DataTypeOffset]) == SystemData && id >= DspUpgradeStart1)
            frames << f;
    }
    return frames;
}

// Hint boxes the dialog ran, answered with their first button; the factory
// reset question is answered with `resetAnswer` ("是", "否" or nothing).
struct Boxes {
    QStringList texts;
    // The icon and the buttons of each box.
    QList<QMessageBox::Icon> icons;
    QList<QList<QMessageBox::StandardButton>> buttons;
    QString resetAnswer = QStringLiteral("是");
    std::function<void()> onBusy;
};

void answer(Boxes *boxes)
{
    ModalBox::setHook([boxes](QMessageBox &box) {
        boxes->texts << box.text();
        boxes->icons << box.icon();
        QList<QMessageBox::StandardButton> standard;
        for (QAbstractButton *button : box.buttons())
            standard << box.standardButton(button);
        boxes->buttons << standard;
        if (box.text() == QStringLiteral("正在更新固件,请等待!") && boxes->onBusy)
            boxes->onBusy();
        for (QAbstractButton *button : box.buttons()) {
            if (box.text() != QStringLiteral("是否恢复出厂设置?") || button->text() == boxes->resetAnswer) {
                button->click();
                return;
            }
        }
    });
}

using Fault = std::function<void()>;

}

Q_DECLARE_METATYPE(Fault)

class TestFirmwareDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settingsDir.isValid() && m_files.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    }

    void init()
    {
        simhid::reset();
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue("FactoryResetKey", 0x5A);
        m_model = LinkFixture::connectedModel();
        QVERIFY(m_model);
        m_autoConnect = true;
        m_boxes = Boxes();
        answer(&m_boxes);
        m_editor = std::make_unique<DeviceEditor>(m_model.get());
        m_dialog = new firmware_update_dialog(m_editor.get(), &m_autoConnect, nullptr);
        m_dialog->show();
    }

    void cleanup()
    {
        delete m_dialog;
        m_editor.reset();
        m_model.reset();
        ModalBox::clearHook();
        QCOMPARE(simhid::misuses(), QStringList());
    }

    void form()
    {
        QCOMPARE(m_dialog->objectName(), QStringLiteral("firmware_update_dialog"));
        QCOMPARE(m_dialog->size(), QSize(500, 260));
        QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
        QVERIFY(m_dialog->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(m_dialog->updateButton->text(), QStringLiteral("更新"));
        QCOMPARE(m_dialog->fileButton->text(), QStringLiteral("文件浏览"));
        QCOMPARE(m_dialog->factorySettingButton->text(), QStringLiteral("是"));
        QCOMPARE(m_dialog->progressBar->value(), 0);
    }

    // Every size arrives byte-exact in the family the suffix selects, and
    // the update ends with the main link stopped and auto-connect restored.
    void imageArrivesByteExact_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("dsp");
        for (int size : {1, 47, 48, 49, 4321}) {
            QTest::addRow("dsp %d", size) << "dsp" << size << true;
            QTest::addRow("contr %d", size) << "contr" << size << false;
        }
        QTest::newRow("DSP in capitals") << "DSP" << 100 << true;
    }

    void imageArrivesByteExact()
    {
        QFETCH(QString, suffix);
        QFETCH(int, size);
        QFETCH(bool, dsp);
        const QByteArray file = image(size);
        const simhid::Firmware family = dsp ? simhid::Firmware::Dsp : simhid::Firmware::Ctrl;
        simhid::clearFrameLog();

        startWith(file, suffix);
        QVERIFY(m_dialog->isUpdating());
        QVERIFY(!m_autoConnect);
        QVERIFY(!m_model->m_running);
        QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.texts.isEmpty(), 60000);

        QCOMPARE(m_boxes.texts, QStringList{Completed});
        QCOMPARE(simhid::firmwareImage(family), file);
        QVERIFY(simhid::firmwareFinished(family));
        const QVector<QByteArray> frames = firmwareFrames();
        QCOMPARE(frames.size(), frameCount(size));
        const int base = dsp ? DspUpgradeStart1 : CtrlUpgradeStart1;
        QCOMPARE(int(uint8_t(frames.first()[Protocol::ChannelIdOffset])), base);
        QCOMPARE(int(uint8_t(frames.last()[Protocol::ChannelIdOffset])), base + 3);
        QCOMPARE(m_dialog->progressBar->value(), 100);
        QVERIFY(!m_dialog->isUpdating());
        QVERIFY(m_autoConnect);
        QVERIFY(!m_model->m_running);
        QTRY_COMPARE(simhid::openHandleCount(), 0);
    }

    void progressFollowsTheFrames()
    {
        // 96 bytes: 5 frames, so the bar is at (5 - remaining) * 20 %.
        startWith(image(96), "dsp");
        QList<int> values;
        connect(m_dialog->progressBar, &QProgressBar::valueChanged, this, [&](int v) { values << v; });
        QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.texts.isEmpty(), 30000);
        QCOMPARE(values, (QList<int>{20, 40, 60, 80, 100}));
    }

    // Files that cannot be sent whole are refused before anything is
    // stopped or sent.
    void unusableFileIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message"); // %1: the file's path
        QTest::newRow("empty") << "empty.dsp" << "固件文件为空,未进行更新!";
        QTest::newRow("missing") << "missing.dsp" << "文件打开失败,请检查路径是否正确？";
        QTest::newRow("folder") << "folder.dsp" << "“%1”不是普通文件,未进行更新!";
        QTest::newRow("named pipe") << "pipe.dsp" << "“%1”不是普通文件,未进行更新!";
        QTest::newRow("above 16 MiB") << "huge.dsp" << "固件文件大于 16 MB,不是固件,未进行更新!";
        const QString notFirmware = QStringLiteral("“%1”不是固件文件(.dsp 或 .contr),未进行更新!");
        QTest::newRow("text file") << "notes.txt" << notFirmware;
        QTest::newRow("single preset") << "preset.dspSingle" << notFirmware;
        QTest::newRow("no suffix") << "firmware" << notFirmware;
    }

    void unusableFileIsRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFile(m_files.filePath("empty.dsp")).open(QIODevice::WriteOnly);
        QDir(m_files.path()).mkpath("folder.dsp");
        const QByteArray pipe = QFile::encodeName(m_files.filePath("pipe.dsp"));
        QVERIFY(QFile::exists(pipe) || ::mkfifo(pipe.constData(), 0600) == 0);
        // Sparse: only its size may be looked at.
        QFile huge(m_files.filePath("huge.dsp"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(16 * 1024 * 1024 + 1));
        huge.close();
        for (const char *name : {"notes.txt", "preset.dspSingle", "firmware"}) {
            QFile other(m_files.filePath(QString::fromLatin1(name)));
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write(image(7680)) == 7680);
        }
        simhid::clearFrameLog();

        m_dialog->lineEdit->setText(m_files.filePath(path));
        QTest::mousePress(m_dialog->updateButton, Qt::LeftButton);
        QCOMPARE(m_boxes.texts, QStringList{message.contains("%1") ? message.arg(m_files.filePath(path)) : message});
        QVERIFY(!m_dialog->isUpdating());
        QVERIFY(m_model->m_running);
        QVERIFY(LinkFixture::drain(*m_model));
        QVERIFY(firmwareFrames().isEmpty());
    }

    // One table of device faults during a transfer: every row ends either in
    // an intact image reported as done or in a failure the dialog shows;
    // never in a wrong image reported as done.
    void transferUnderFaults_data()
    {
        using simhid::FaultKind;
        QTest::addColumn<int>("afterChunks");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("outcomes"); // the texts the row may end with
        // Faults aimed at a data chunk, or at the named command.
        const auto at = [](FaultKind kind, ChannelId id = CtrlUpgradeData, int index = 0, int replugMs = -1,
                           int size = 0) {
            return Fault([=] {
                simhid::Fault fault;
                fault.kind = kind;
                fault.frame.channelId = id;
                fault.index = index;
                fault.replugMs = replugMs;
                fault.size = size;
                simhid::addFault(fault);
            });
        };
        const QStringList done{Completed};
        // An unplug is seen by the reader as a lost device, by the sender as
        // writes that keep failing, or by the link as a reopened device.
        const QStringList lost{Unplugged, TimedOut, Failed};
        QTest::newRow("refused chunk") << 10 << at(FaultKind::Reject) << done;
        QTest::newRow("refused start") << -1 << at(FaultKind::Reject, CtrlUpgradeStart1) << done;
        QTest::newRow("refused finish") << 10 << at(FaultKind::Reject, CtrlUpgradeFinish) << done;
        // Every firmware frame fits one report, so a failed write sent nothing:
        // the link reopens the device and sends the frame again.
        QTest::newRow("failed write") << 10 << Fault([] { simhid::failNextWrites(1); }) << done;
        // A reopen seen while a retry is on its way also ends the transfer.
        QTest::newRow("writes keep failing") << 10 << Fault([] { simhid::failNextWrites(50); })
                                             << QStringList{TimedOut, Failed};
        QTest::newRow("duplicated answer") << 10 << at(FaultKind::Duplicate) << done;
        QTest::newRow("corrupt answer") << 10 << at(FaultKind::CorruptChecksum) << QStringList{Failed};
        QTest::newRow("corrupt finish answer") << 10 << at(FaultKind::CorruptChecksum, CtrlUpgradeFinish)
                                               << QStringList{Failed};
        QTest::newRow("oversized answer") << 10 << at(FaultKind::Resize, CtrlUpgradeData, 0, -1, 1100)
                                          << QStringList{Failed};
        // Which of the reader and the sender sees it first depends on the load.
        QTest::newRow("unplug after a chunk") << 10 << Fault([] { simhid::unplug(); })
                                              << QStringList{Unplugged, TimedOut};
        QTest::newRow("unplug once the chunk arrived") << 10 << at(FaultKind::UnplugAfterSlice, CtrlUpgradeData, 1)
                                                       << lost;
        QTest::newRow("unplug and replug before the answer")
            << 10 << at(FaultKind::UnplugAfterReport, CtrlUpgradeData, 0, 200) << lost;
        QTest::newRow("answer never comes") << 10 << at(FaultKind::Drop) << QStringList{TimedOut};
        // Gone as a chunk's write begins: nothing of it went out. Back in time,
        // the transfer goes on; never back, the failed writes end it.
        const auto goneAtWrite = [](int skip, int replugMs) {
            return Fault([=] {
                simhid::Fault fault;
                fault.kind = FaultKind::UnplugAtWrite;
                fault.frame.channelId = CtrlUpgradeData;
                fault.skip = skip;
                fault.replugMs = replugMs;
                simhid::addFault(fault);
            });
        };
        const int chunks = (3000 + 47) / 48;
        QTest::newRow("gone at a chunk's write, never back") << -1 << goneAtWrite(49, -1) << QStringList{TimedOut};
        QTest::newRow("gone at the last chunk's write, back after 700 ms")
            << -1 << goneAtWrite(chunks - 1, 700) << done;
        QTest::newRow("gone after the answer before the last chunk, back after 700 ms") << -1 << Fault([=] {
            simhid::Fault fault;
            fault.kind = FaultKind::UnplugAfterReport;
            fault.index = 99;
            fault.frame.channelId = CtrlUpgradeData;
            fault.skip = chunks - 2;
            fault.replugMs = 700;
            simhid::addFault(fault);
        }) << done;
    }

    void transferUnderFaults()
    {
        QFETCH(int, afterChunks);
        QFETCH(Fault, fault);
        QFETCH(QStringList, outcomes);
        const QByteArray file = image(3000);
        if (afterChunks < 0)
            fault();
        startWith(file, "contr");
        if (afterChunks >= 0) {
            QTRY_VERIFY(simhid::firmwareChunks(simhid::Firmware::Ctrl) >= afterChunks);
            fault();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.texts.isEmpty(), 30000);

        QCOMPARE(m_boxes.texts.size(), 1);
        QVERIFY2(outcomes.contains(m_boxes.texts.first()), qPrintable(m_boxes.texts.first()));
        if (m_boxes.texts.first() == Completed) {
            QCOMPARE(simhid::firmwareImage(simhid::Firmware::Ctrl), file);
            QVERIFY(simhid::firmwareFinished(simhid::Firmware::Ctrl));
        }
        QVERIFY(!m_dialog->isUpdating());
        QVERIFY(m_autoConnect);
        QVERIFY(!m_model->m_running);
        // The dialog can be closed again.
        QPointer<firmware_update_dialog> dialog = m_dialog;
        dialog->close();
        QTRY_VERIFY(dialog.isNull());
        QTRY_COMPARE(simhid::openHandleCount(), 0);
    }

    // A failed attempt leaves nothing behind that could count for the next.
    void retryAfterFailureSendsTheWholeImage()
    {
        const QByteArray file = image(2000);
        startWith(file, "dsp");
        QTRY_VERIFY(simhid::firmwareChunks(simhid::Firmware::Dsp) >= 5);
        simhid::unplug();
        QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.texts.isEmpty(), 30000);
        QVERIFY(m_boxes.texts != QStringList{Completed});
        QVERIFY(!m_dialog->isUpdating());

        simhid::plug();
        m_boxes.texts.clear();
        QTest::mousePress(m_dialog->updateButton, Qt::LeftButton);
        QVERIFY(m_dialog->isUpdating());
        QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.texts.isEmpty(), 30000);
        QCOMPARE(m_boxes.texts, QStringList{Completed});
        QCOMPARE(simhid::firmwareImage(simhid::Firmware::Dsp), file);
    }

    void unreachableDeviceThenRetry()
    {
        const QByteArray file = image(200);
        simhid::failNextOpens(1000);
        startWith(file, "dsp");
        QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("设备连接失败!")});
        QVERIFY(!m_dialog->isUpdating());
        QVERIFY(m_autoConnect);
        QVERIFY(!m_model->m_running); // the main link stays stopped

        simhid::failNextOpens(0);
        m_boxes.texts.clear();
        QTest::mousePress(m_dialog->updateButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.texts.isEmpty(), 30000);
        QCOMPARE(m_boxes.texts, QStringList{Completed});
        QCOMPARE(simhid::firmwareImage(simhid::Firmware::Dsp), file);
    }

    // While updating, every button, the close button and Escape answer with
    // the busy box, and the dialog stays.
    void busyWhileUpdating()
    {
        startWith(image(4000), "dsp");
        QStringList busy;
        m_boxes.onBusy = [&] { busy << QStringLiteral("busy"); };
        QPointer<firmware_update_dialog> dialog = m_dialog;
        QVERIFY(!dialog->close());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::mousePress(dialog->fileButton, Qt::LeftButton);
        QTest::mouseRelease(dialog->fileButton, Qt::LeftButton);
        QTest::mousePress(dialog->updateButton, Qt::LeftButton);
        QTest::mouseRelease(dialog->updateButton, Qt::LeftButton);
        QTest::mousePress(dialog->factorySettingButton, Qt::LeftButton);
        QTest::mouseRelease(dialog->factorySettingButton, Qt::LeftButton);
        QCOMPARE(busy.size(), 5);
        QVERIFY(dialog && dialog->isVisible() && dialog->isUpdating());

        QTRY_VERIFY_WITH_TIMEOUT(m_boxes.texts.contains(Completed), 60000);
        QVERIFY(dialog->close());
        QTRY_VERIFY(dialog.isNull());
    }

    // The file dialog offers firmware files and opens in the folder of the
    // last one chosen, else (none yet, or its folder gone) in the home folder.
    void fileChooserOffersFirmwareFiles()
    {
        QSettings settings(QStringLiteral("Verrin"), QStringLiteral("VOSTA"));
        settings.remove("FirmwareFilePath");
        const QString path = m_files.filePath("chosen.contr");
        QFile chosen(path);
        QVERIFY(chosen.open(QIODevice::WriteOnly));
        chosen.write("x");
        chosen.close();

        FileDialogSeen seen = chooseFile(m_dialog, path);
        QCOMPARE(seen.filters, QStringList{QStringLiteral("(*.contr *.dsp)")});
        QCOMPARE(seen.folder, QDir::homePath());
        QCOMPARE(m_dialog->lineEdit->text(), path);
        settings.sync();
        QCOMPARE(settings.value("FirmwareFilePath").toString(), path);

        // The next dialog starts with the stored path, and browses beside it.
        firmware_update_dialog next(m_editor.get(), &m_autoConnect, nullptr);
        QCOMPARE(next.lineEdit->text(), path);
        QCOMPARE(chooseFile(&next, QString()).folder, m_files.path());

        settings.setValue("FirmwareFilePath", m_files.filePath("gone/image.dsp"));
        settings.sync();
        QCOMPARE(chooseFile(&next, QString()).folder, QDir::homePath());
    }

    // The factory reset runs only when it can, says why not otherwise, and
    // announces the acknowledged reset so that the window reads the device.
    void factoryReset_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("keySet");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("resets");
        QTest::newRow("yes") << "是" << true << true << "" << 1;
        QTest::newRow("no") << "否" << true << true << "" << 0;
        QTest::newRow("question closed") << "" << true << true << "" << 0;
        QTest::newRow("not connected") << "是" << false << true << "设备未连接,无法恢复出厂设置!" << 0;
        QTest::newRow("no guard byte") << "是" << true << false
                                       << "未设置恢复出厂设置所需的校验字节(FactoryResetKey),无法恢复出厂设置!" << 0;
    }

    void factoryReset()
    {
        QFETCH(QString, answer);
        QFETCH(bool, connected);
        QFETCH(bool, keySet);
        QFETCH(QString, message);
        QFETCH(int, resets);
        if (!keySet)
            QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).remove("FactoryResetKey");
        if (!connected)
            m_model->stop();
        m_boxes.resetAnswer = answer;

        QTest::mousePress(m_dialog->factorySettingButton, Qt::LeftButton);
        QStringList expected{QStringLiteral("是否恢复出厂设置?")};
        if (!message.isEmpty())
            expected << message;
        QCOMPARE(m_boxes.texts, expected);
        if (!message.isEmpty()) {
            // An error, not a question: a warning with OK.
            QCOMPARE(m_boxes.icons.last(), QMessageBox::Warning);
            QCOMPARE(m_boxes.buttons.last(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        }
        if (connected)
            QVERIFY(LinkFixture::drain(*m_model));
        QCOMPARE(simhid::factoryResetCount(), resets);
    }

private:
    struct FileDialogSeen {
        QString folder;
        QStringList filters;
    };

    // Presses the dialog's browse button and answers the file dialog with
    // `path`, or cancels it when `path` is empty.
    static FileDialogSeen chooseFile(firmware_update_dialog *dialog, const QString &path)
    {
        FileDialogSeen seen;
        QTimer::singleShot(0, [&] {
            auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!fileDialog)
                return;
            seen.folder = fileDialog->directory().absolutePath();
            seen.filters = fileDialog->nameFilters();
            if (path.isEmpty()) {
                fileDialog->reject();
                return;
            }
            fileDialog->selectFile(path);
            QMetaObject::invokeMethod(fileDialog, "accept");
        });
        QTest::mousePress(dialog->fileButton, Qt::LeftButton);
        QTest::mouseRelease(dialog->fileButton, Qt::LeftButton);
        return seen;
    }

    // Writes the file and presses "更新".
    void startWith(const QByteArray &file, const QString &suffix)
    {
        const QString path = m_files.filePath(QStringLiteral("firmware.") + suffix);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(file), qint64(file.size()));
        out.close();
        m_dialog->lineEdit->setText(path);
        QTest::mousePress(m_dialog->updateButton, Qt::LeftButton);
        QTest::mouseRelease(m_dialog->updateButton, Qt::LeftButton);
    }

    QTemporaryDir m_settingsDir;
    QTemporaryDir m_files;
    std::unique_ptr<MessageModel> m_model;
    std::unique_ptr<DeviceEditor> m_editor;
    bool m_autoConnect = true;
    Boxes m_boxes;
    QPointer<firmware_update_dialog> m_dialog;
};

QTEST_MAIN(TestFirmwareDialog)
#include "tst_firmwareDialog.moc"
