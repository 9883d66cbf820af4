// Side panel and music browser, wired to the message model and, for the play
// request, to the simulated device.
#include "deviceMusic.h"
#include "messageModel.h"
#include "modalbox.h"
#include "simhid.h"
#include "slidingsidebar.h"
#include "virtualfilebrowser.h"
#include "warningguard.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds one file entry in the song list's shape: a display name and the numeric id the browser
// stores for that file.
QJsonObject file(const QString &name, int id)
{
    return QJsonObject{{"FileName", name}, {"FileID", id}};
}

// Folders are kept sorted by name in the list: "Jazz" before "Rock".
QJsonObject sampleList()
{
    QJsonObject files;
    // Rock is inserted first, yet QJsonObject iterates its keys in sorted order, so a browser
    // built from this list shows Jazz in row 0 and Rock in row 1.
    files["Rock"] = QJsonArray{file("r1.mp3", 1), file("r2.mp3", 2)};
    // The id 0x0105 is reused later as the playing file's id and as the id expected after a double
    // click on j2.mp3.
    files["Jazz"] = QJsonArray{file("j1.mp3", 3), file("j2.mp3", 0x0105)};
    // TotalID counts the four files above; a test that also sets m_songCount to 4 expects the
    // browser to report the list as complete.
    return QJsonObject{{"Files", files}, {"TotalID", 4}};
}

// Collects the text of every top-level row of the browser's model, in row order, so a whole
// listing can be compared in one QCOMPARE.
QStringList rows(VirtualFileBrowser &b)
{
    QStringList out;
    for (int r = 0; r < b.itemModel()->rowCount(); ++r)
        out << b.itemModel()->item(r)->text();
    return out;
}

// Looks up an item by its exact text and returns the first match; with no match the index is
// invalid, and that invalid index is what onItemClicked receives.
QModelIndex rowNamed(VirtualFileBrowser &b, const QString &text)
{
    const auto found = b.itemModel()->findItems(text);
    return found.isEmpty() ? QModelIndex() : found.first()->index();
}

// The main window's parts the panel works with.
struct Window {
    // The top-level window owns every child created in the constructor through Qt parenting, so
    // the raw pointers below stay valid as long as this struct does.
    QWidget window;
    QWidget *channels = nullptr;
    QWidget *body = nullptr;
    Window()
    {
        // Stacks a 35 px title bar above a body that holds a 140 px channel strip and a stretching
        // filler; panelSlidesInAndOut derives the panel's expected top and height from this
        // layout.
        auto *outer = new QVBoxLayout(&window);
        outer->setContentsMargins(2, 2, 2, 2);
        auto *title = new QWidget(&window);
        title->setFixedHeight(35);
        body = new QWidget(&window);
        auto *inner = new QVBoxLayout(body);
        inner->setContentsMargins(0, 0, 0, 0);
        channels = new QWidget(body);
        channels->setFixedHeight(140);
        inner->addWidget(channels);
        inner->addWidget(new QWidget(body), 3);
        outer->addWidget(title);
        outer->addWidget(body);
        // The 1200 px width is the value behind the panel's expected x positions of 880 and 1200
        // in panelSlidesInAndOut.
        window.resize(1200, 690);
    }
};

} // namespace

// Each test builds its own model, music source and browser on the stack, so no browser state
// carries over from one test to the next.
class TestSidebar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    // Resets the simulated device before every test, so commands logged by one test never show up
    // in another.
    void init() { simhid::reset(); }
    // Drops any hook installed by a test, so a hook that answers boxes cannot answer a box raised
    // by a later test.
    void cleanup() { ModalBox::clearHook(); }

    void listsFoldersThenFiles()
    {
        MessageModel model("NVX-462-24BD-K7");
        DeviceMusic music(&model);
        // With no song list loaded, the browser starts at the folder level (currentDir -1) and has
        // no rows.
        VirtualFileBrowser empty(&music, nullptr);
        QCOMPARE(empty.itemModel()->rowCount(), 0);
        QCOMPARE(empty.currentDir(), -1);

        // The list is set before the second browser is built, and its rows are checked straight
        // after construction.
        model.m_songList = sampleList();
        model.m_songCount = 4;
        VirtualFileBrowser b(&music, nullptr);
        QCOMPARE(rows(b), (QStringList{"Jazz", "Rock"}));
        QVERIFY(b.isListComplete()); // TotalID 4 of 4
        QVERIFY(b.progressBar()->isHidden());
        // Folder rows carry FileData with isDir set and a fileId of -1, and the user cannot edit
        // them.
        for (int r = 0; r < 2; ++r) {
            const FileData d = b.itemModel()->item(r)->data(Qt::UserRole).value<FileData>();
            QVERIFY(d.isDir);
            QCOMPARE(d.fileId, -1);
            QVERIFY(!b.itemModel()->item(r)->isEditable());
        }

        // Opening Rock gives currentDir 1, Rock's position in the sorted list (Jazz 0, Rock 1).
        b.onItemClicked(rowNamed(b, "Rock"));
        QCOMPARE(b.currentDir(), 1);
        QCOMPARE(b.dirName(), QString("Rock"));
        QCOMPARE(rows(b), (QStringList{"r1.mp3", "r2.mp3"}));
        QCOMPARE(b.itemModel()->item(1)->data(Qt::UserRole).value<FileData>().fileId, 2);

        // Going back returns the browser to the folder level and restores both folder rows.
        b.onBackButtonClicked();
        QCOMPARE(b.currentDir(), -1);
        QCOMPARE(rows(b), (QStringList{"Jazz", "Rock"}));
    }

    void folderOpensByNameNotRow()
    {
        // Folders reported one by one, in the device's order, while the list
        // holds them sorted: the rows no longer match the list's positions.
        MessageModel model("NVX-462-24BD-K7");
        DeviceMusic music(&model);
        VirtualFileBrowser b(&music, nullptr);
        b.resize(300, 400);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        // The folders arrive as Rock, then Jazz, and each row is appended as it arrives, so Rock
        // sits in row 0 while the sorted list keeps Jazz first.
        emit model.sig_StartReadingSongs();
        emit model.sig_MusicDirUpdate("Rock");
        emit model.sig_MusicDirUpdate("Jazz");
        // The list is assigned only after the rows exist; the rows keep their arrival order.
        model.m_songList = sampleList();
        QCOMPARE(rows(b), (QStringList{"Rock", "Jazz"}));

        // Double-clicking row 0 must open Rock; looking the folder up by its row position in the
        // list would open Jazz instead.
        const QModelIndex rock = b.itemModel()->index(0, 0);
        const QRect r = b.listView()->visualRect(rock);
        // A click followed by a double click gives the same event sequence a real double click
        // produces.
        QTest::mouseClick(b.listView()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(b.listView()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(b.dirName(), QString("Rock"));
        QCOMPARE(rows(b), (QStringList{"r1.mp3", "r2.mp3"}));
    }

    void filesArriveIntoTheOpenFolder()
    {
        MessageModel model("NVX-462-24BD-K7");
        DeviceMusic music(&model);
        VirtualFileBrowser b(&music, nullptr);
        emit model.sig_StartReadingSongs();
        // A folder reported while reading is listed at once.
        emit model.sig_MusicDirUpdate("Pop");
        QCOMPARE(rows(b), QStringList{"Pop"});

        // nothing sets the file total yet: the progress stays, no division
        emit model.sig_MusicFileUpdate(1, "p1.mp3", "Pop");
        // With no total set, the bar stays at 0 and the list stays incomplete.
        QCOMPARE(b.progressBar()->value(), 0);
        QVERIFY(!b.isListComplete());

        // The folder is opened by its row; its file p1.mp3 arrived before the folder was opened,
        // and it does not appear in the folder's rows.
        b.onItemClicked(rowNamed(b, "Pop")); // not in the list yet: opens empty
        QVERIFY(b.currentDir() != -1);
        QCOMPARE(b.itemModel()->rowCount(), 0);
        emit model.sig_MusicDirUpdate("Other"); // only listed at the folder list
        QCOMPARE(b.itemModel()->rowCount(), 0);

        // With a total of four files, the third report sets the bar to 75 and the fourth sets it
        // to 100.
        model.m_lightData->totalFiles = 4;
        emit model.sig_MusicFileUpdate(2, "p2.mp3", "Pop");
        // A file from another folder does not appear in the open folder's rows, but the bar still
        // reaches 75 after this report.
        emit model.sig_MusicFileUpdate(3, "x.mp3", "Elsewhere");
        QCOMPARE(rows(b), QStringList{"p2.mp3"});
        QCOMPARE(b.progressBar()->value(), 75);
        QVERIFY(b.progressBar()->isVisibleTo(&b));
        emit model.sig_MusicFileUpdate(4, "p4.mp3", "Pop");
        QCOMPARE(b.progressBar()->value(), 100);
        // At 100 the list counts as complete and the bar is hidden.
        QVERIFY(b.isListComplete());
        QVERIFY(!b.progressBar()->isVisibleTo(&b));
    }

    void followsThePlayingFile()
    {
        MessageModel model("NVX-462-24BD-K7");
        DeviceMusic music(&model);
        model.m_songList = sampleList();
        VirtualFileBrowser b(&music, nullptr);

        model.m_lightData->playFileId = 0x0105;
        // A play report for 0x0105 moves the browser into Jazz and selects j2.mp3 in the list
        // view.
        emit model.Sig_LightDataValueChange(model.m_lightData);
        QCOMPARE(b.dirName(), QString("Jazz"));
        QCOMPARE(b.currentFileId(), 0x0105);
        QCOMPARE(b.listView()->currentIndex().data().toString(), QString("j2.mp3"));

        // a file the user picked wins over reports for a second
        b.onItemClicked(rowNamed(b, "j1.mp3"));
        // Clicking a file selects it (id 3 is j1.mp3) and stops the browser from following the
        // device.
        QCOMPARE(b.currentFileId(), 3);
        QVERIFY(!b.followsDevice());
        // A report for id 1, which is r1.mp3 in Rock, is ignored while the browser is not
        // following, so it stays in Jazz.
        model.m_lightData->playFileId = 1;
        emit model.Sig_LightDataValueChange(model.m_lightData);
        QCOMPARE(b.dirName(), QString("Jazz"));
        // Following resumes on its own; the check waits up to 5 s for it.
        QTRY_VERIFY_WITH_TIMEOUT(b.followsDevice(), 5000);
        // Once following again, a repeat of the same report moves the browser to Rock and selects
        // id 1.
        emit model.Sig_LightDataValueChange(model.m_lightData);
        QCOMPARE(b.dirName(), QString("Rock"));
        QCOMPARE(b.currentFileId(), 1);

        // an id in no folder changes nothing
        model.m_lightData->playFileId = 99;
        emit model.Sig_LightDataValueChange(model.m_lightData);
        QCOMPARE(b.dirName(), QString("Rock"));
    }

    void startReadingResetsTheList()
    {
        // Writes ini.json next to the executable, so the test can check that starting a read
        // deletes it.
        const QString ini = QCoreApplication::applicationDirPath() + "/ini.json";
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{}");
        f.close();

        MessageModel model("NVX-462-24BD-K7");

        DeviceMusic music(&model);
        model.m_songList = sampleList();
        // A count of 9 makes the reset to 1 visible.
        model.m_songCount = 9;
        VirtualFileBrowser b(&music, nullptr);
        // Opening Jazz first makes the reset of currentDir and dirName visible.
        b.onItemClicked(rowNamed(b, "Jazz"));
        // Starting a read deletes the file, empties the model's list, sets the count to 1, and
        // returns the browser to an empty, incomplete folder level.
        emit model.sig_StartReadingSongs();
        QVERIFY(!QFile::exists(ini));
        QVERIFY(model.m_songList.isEmpty());
        QCOMPARE(int(model.m_songCount), 1);
        QCOMPARE(b.currentDir(), -1);
        QVERIFY(b.dirName().isEmpty());
        QCOMPARE(b.itemModel()->rowCount(), 0);
        QVERIFY(!b.isListComplete());
    }

    void refreshAsksFirst_data()
    {
        QTest::addColumn<QString>("answer"); // button text, empty: box closed
        // Only the first row expects the list to be cleared; cancelling or closing the box must
        // leave everything as it was.
        QTest::addColumn<bool>("reset");
        QTest::newRow("confirm") << "确认" << true;
        QTest::newRow("cancel") << "取消" << false;
        QTest::newRow("closed") << "" << false;
    }

    void refreshAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, reset);
        MessageModel model("NVX-462-24BD-K7");
        DeviceMusic music(&model);
        model.m_songList = sampleList();
        // The flag starts at 1, so a reset to 0 can be seen.
        model.m_songListLoaded = 1;
        VirtualFileBrowser b(&music, nullptr);
        QString title, text;
        // The hook runs when the box is shown; it records the title and question and clicks the
        // button whose text equals the row's answer.
        ModalBox::setHook([&](QMessageBox &box) {
            title = box.windowTitle();
            text = box.text();
            for (QAbstractButton *button : box.buttons())
                if (button->text() == answer)
                    button->click();
        });
        b.refreshButton()->click();
        QCOMPARE(title, QString("提示"));
        QCOMPARE(text, QString("是否更新歌曲列表?"));
        // Only the confirm row empties the model's list, clears the loaded flag and removes the
        // browser's two folder rows.
        QCOMPARE(model.m_songList.isEmpty(), reset);
        QCOMPARE(int(model.m_songListLoaded), reset ? 0 : 1);
        QCOMPARE(b.itemModel()->rowCount(), reset ? 0 : 2);
    }

    void panelSlidesInAndOut()
    {
        Window w;
        MessageModel model("NVX-462-24BD-K7");
        DeviceMusic music(&model);
        model.m_songList = sampleList();
        QFont icons;
        // The panel receives the body and the channel strip; the checks below expect it to sit
        // below the strip, inside the body.
        SlidingSidebar panel(w.body, w.channels, &music, &icons, &w.window);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(!panel.isWindow());
        QCOMPARE(panel.width(), 300);
        QCOMPARE(panel.fileBrowser()->objectName(), QString("fileBrowser"));
        QVERIFY(!panel.isShown());

        // The expected top is the body's y in the window plus the strip's height, and the expected
        // height is what remains of the body below the strip.
        const int top = w.body->mapTo(&w.window, QPoint()).y() + w.channels->height();
        const int height = w.body->height() - w.channels->height();
        // The playing id is set before opening, so the panel opens on r2.mp3's folder, Rock.
        model.m_lightData->playFileId = 2;
        panel.toggle();
        QVERIFY(panel.isShown());
        QCOMPARE(panel.getTop(), top);
        QCOMPARE(panel.getHeight(), height);
        QCOMPARE(panel.fileBrowser()->dirName(), QString("Rock")); // shows the playing file
        // Geometry is only final once the slide animation stops: the panel ends 20 px from the
        // right edge, at x = 1200 - 300 - 20 = 880.
        QTRY_COMPARE_WITH_TIMEOUT(panel.animation()->state(), QAbstractAnimation::Stopped, 5000);
        QCOMPARE(panel.geometry(), QRect(1200 - 300 - 20, top, 300, height));

        // back at a folder opens the folder list, back there slides it out
        panel.fileBrowser()->backButton()->click();
        QVERIFY(panel.isShown());
        // A second back press at the folder level hides the panel; after the animation its x is
        // 1200, just past the window's right edge.
        panel.fileBrowser()->backButton()->click();
        QVERIFY(!panel.isShown());
        QTRY_COMPARE_WITH_TIMEOUT(panel.animation()->state(), QAbstractAnimation::Stopped, 5000);
        QCOMPARE(panel.geometry().x(), 1200);
    }

    void doubleClickOnFileAsksTheDeviceToPlayIt()
    {
        MessageModel model("NVX-462-24BD-K7");
        DeviceMusic music(&model);
        // start() connects the model to the simulated device; the spy waits up to 10 s for the
        // connect signal, so the play request goes to a connected device.
        QSignalSpy connected(&model, &MessageModel::sig_UsbConnect);
        QVERIFY(model.start());
        QTRY_VERIFY_WITH_TIMEOUT(connected.count() > 0, 10000);

        model.m_songList = sampleList();
        VirtualFileBrowser b(&music, nullptr);
        b.resize(300, 400);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        b.onItemClicked(rowNamed(b, "Jazz"));
        const QRect r = b.listView()->visualRect(rowNamed(b, "j2.mp3"));
        QTest::mouseClick(b.listView()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(b.listView()->viewport(), Qt::LeftButton, {}, r.center());

        // The simulated device's last music command must equal this 12-byte frame, all zero except
        // the first three bytes; QTRY keeps polling because the frame may not arrive at once.
        QByteArray expected(12, '\0');
        expected[0] = char(0xA1);
        expected[1] = char(0x05);
        expected[2] = char(0x01);
        QTRY_COMPARE_WITH_TIMEOUT(simhid::lastMusicCommand(), expected, 10000);
        QCOMPARE(b.currentFileId(), 0x0105);
        // The model is stopped before misuseCount is read; a count of 0 means the simulated device
        // recorded no misuse during the test.
        model.stop();
        QCOMPARE(simhid::misuseCount(), 0);
    }
};

// QTEST_MAIN supplies main() and runs the slots; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestSidebar)
#include "test_sidebar.moc"
