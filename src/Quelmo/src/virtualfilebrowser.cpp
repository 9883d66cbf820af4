/*
 * Shows the device's music as a two-level list: folders at the top level, then the files of an
 * opened folder. Both levels are read from the JSON song list that DeviceMusic holds under Files,
 * and they also grow live as DeviceMusic reports folders and files. A progress bar tracks how far
 * loading has got. Double-clicking a file plays it and stops the view from following the device
 * for one second; after that, onLightData selects whatever file the device reports. An
 * m_currentDir of -1 marks the folder level. Refreshing, after confirmation, deletes ini.json
 * beside the executable and clears the list here and in DeviceMusic.
 */
#include "virtualfilebrowser.h"

#include "appLog.h"
#include "deviceMusic.h"
#include "deviceRecords.h"
#include "modalbox.h"
#include "lookHelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

VirtualFileBrowser::VirtualFileBrowser(DeviceMusic *music, const QFont *iconFont, QWidget *parent)
    : QWidget(parent)
    , m_music(music)
{
    // Registers FileData with Qt's meta-type system under this name, since each row carries one as
    // a QVariant.
    qRegisterMetaType<FileData>("FileData");
    m_followDevice = true;
    if (iconFont)
        m_iconFont = *iconFont;
    // Sized in pixels to match the 28-pixel icons of the list.
    m_iconFont.setPixelSize(28);

    // While this single-shot timer runs after a click, status reports do not move the selection.
    m_timer.setSingleShot(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &VirtualFileBrowser::onTimeout);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName("MusicProgressBar");
    m_progressBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_progressBar->setMaximumHeight(12);
    m_progressBar->setValue(0);
    m_progressBar->setFormat(tr("文件加载 %p%"));
    // The bar hides at exactly 100 and shows for any other value, 0 included.
    connect(m_progressBar, &QProgressBar::valueChanged, m_progressBar,
            [this](int value) { m_progressBar->setVisible(value != 100); });

    // Picks up a list that was loaded before this widget existed.
    if (m_music && m_music->songList().contains("TotalID"))
        setProgress(m_music->songList().value("TotalID").toInt(), m_music->songsReceived());

    m_listView = new QListView(this);
    m_listView->setIconSize(QSize(28, 28));
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_items = new QStandardItemModel(this);
    m_listView->setModel(m_items);

    auto *title = new QWidget(this);
    title->setObjectName("VirtualTitle");
    title->setContentsMargins(0, 0, 0, 0);
    title->setMaximumHeight(30);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    title->setAttribute(Qt::WA_StyledBackground);
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(tr("文件浏览"), title);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(14);
    titleFont.setWeight(QFont::Normal);
    m_title->setFont(titleFont);
    m_refreshButton = new QPushButton(Look::RefreshGlyph, title);
    m_backButton = new QPushButton(Look::BackGlyph, title);
    for (QPushButton *b : {m_refreshButton, m_backButton}) {
        b->setFont(m_iconFont);
        b->setFixedSize(30, 30);
        b->setFocusPolicy(Qt::NoFocus);
    }
    titleLayout->addWidget(m_title);
    titleLayout->addStretch();
    titleLayout->addWidget(m_refreshButton);
    titleLayout->addWidget(m_backButton);

    // Double-clicking, not a single click, opens a folder or plays a file.
    connect(m_listView, &QListView::doubleClicked, this, &VirtualFileBrowser::onItemClicked);
    connect(m_backButton, &QPushButton::clicked, this, &VirtualFileBrowser::onBackButtonClicked);
    connect(m_refreshButton, &QPushButton::clicked, this, &VirtualFileBrowser::onUpdateButtonClicked);
    if (m_music) {
        connect(m_music, &DeviceMusic::listStarted, this, &VirtualFileBrowser::resetList);
        connect(m_music, &DeviceMusic::statusReported, this, &VirtualFileBrowser::onLightData);
        connect(m_music, &DeviceMusic::fileReported, this, &VirtualFileBrowser::onMusicFile);
        connect(m_music, &DeviceMusic::folderReported, this, &VirtualFileBrowser::onMusicDir);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(m_listView);
    layout->addWidget(m_progressBar);

    // Starts at the folder level.
    openDirectory(-1);
}

void VirtualFileBrowser::appendItem(const QString &text, FileData data)
{
    auto *item = new QStandardItem(QIcon(data.isDir ? ":Picture/file.png" : ":Picture/file2.png"), text);
    item->setEditable(false);
    item->setFont(QFont("YaHei", 12, QFont::Light));
    // onItemClicked and setCurrentIndex read the FileData back from Qt::UserRole.
    item->setData(QVariant::fromValue(data), Qt::UserRole);
    m_items->appendRow(item);
}

// Truncated percentage; a zero total (nothing has set it yet) leaves the
// progress as it is rather than dividing by it.
void VirtualFileBrowser::setProgress(int numerator, int denominator)
{
    if (denominator <= 0)
        return;
    // Example: 37 of 120 gives 30.8, which is truncated to 30.
    const int percent = int(double(numerator) / denominator * 100.0);
    m_progressBar->setValue(percent);
    m_listComplete = percent == 100;
}

void VirtualFileBrowser::openDirectory(int dirIndex)
{
    // The view is cleared and the index recorded before the list is checked, so a missing list
    // leaves an empty view.
    m_items->clear();
    m_currentDir = dirIndex;
    if (!m_music || !m_music->songList().contains("Files"))
        return;
    const QJsonObject files = m_music->songList().value("Files").toObject();
    const QStringList folders = files.keys();
    // Folder rows carry file id -1. Their order is that of the object's keys, so dirIndex is a
    // position in that order.
    if (dirIndex < 0) {
        for (const QString &name : folders)
            appendItem(name, FileData{-1, true});
        return;
    }
    // An index past the last folder leaves the view empty, with m_currentDir still set to it.
    if (dirIndex >= folders.size())
        return;
    // Kept so that onMusicFile knows which reported files belong to the open folder.
    m_dirName = folders.at(dirIndex);
    for (const QJsonValue &v : files.value(m_dirName).toArray()) {
        const QJsonObject file = v.toObject();
        // A file without FileID gets id 0.
        appendItem(file.value("FileName").toString(), FileData{file.value("FileID").toInt(0), false});
    }
}

void VirtualFileBrowser::setCurrentIndex(int id)
{
    if (!m_music)
        return;
    const int dir = m_music->folderOf(id);
    // A negative folder means the id is not in the list; the view is then left as it is.
    if (dir < 0)
        return;
    openDirectory(dir);
    for (int row = 0; row < m_items->rowCount(); ++row) {
        const QModelIndex index = m_items->index(row, 0);
        // Linear search of the open folder. If no row matches, nothing is selected, but
        // m_currentFileId is still set.
        if (index.data(Qt::UserRole).value<FileData>().fileId == id) {
            m_listView->setCurrentIndex(index);
            break;
        }
    }
    // Recorded so that onLightData ignores further reports of the same file.
    m_currentFileId = id;
}

void VirtualFileBrowser::onItemClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    const FileData data = index.data(Qt::UserRole).value<FileData>();
    if (data.isDir) {
        // By name: the rows follow the order in which folders were reported,
        // the music list keeps its folders sorted by name.
        const QString name = index.data(Qt::DisplayRole).toString();
        const QStringList folders = m_music ? m_music->songList().value("Files").toObject().keys()
                                            : QStringList();
        const int dir = folders.indexOf(name);
        m_dirName = name;
        if (dir >= 0) {
            openDirectory(dir);
        } else {
            // Reported but not yet in the list: an open, still empty folder
            // that the files arriving for it fill.
            m_items->clear();
            // An index one past the known folders is not -1, so onMusicFile appends files whose
            // folder matches m_dirName.
            m_currentDir = folders.size();
        }
        return;
    }
    m_currentFileId = data.fileId;
    // Each click restarts the one-second pause before the view follows the device again.
    m_followDevice = false;
    m_timer.start(1000);
    if (m_music)
        m_music->play(data.fileId);
}

void VirtualFileBrowser::onBackButtonClicked()
{
    // At the folder level, back leaves the sidebar; inside a folder, it returns to the folder
    // level. The folder level is reopened in both cases.
    if (m_currentDir == -1)
        emit sig_backFromFolders();
    openDirectory(-1);
}

void VirtualFileBrowser::onTimeout()
{
    m_followDevice = true;
}

void VirtualFileBrowser::onLightData(const LightData *lightData)
{
    if (!lightData)
        return;
    const int id = lightData->playFileId;
    // The selection moves only when following is on and the reported file differs from the
    // recorded one.
    if (id != m_currentFileId && m_followDevice)
        setCurrentIndex(id);
}

void VirtualFileBrowser::resetList()
{
    // Deleting ini.json beside the executable is only logged, whatever the outcome; the reset goes
    // ahead either way.
    QFile ini(QCoreApplication::applicationDirPath() + "/ini.json");
    if (ini.exists()) {
        if (ini.remove())
            qCDebug(lcWidgets) << "File removed successfully.";
        else
            qCDebug(lcWidgets) << "Failed to remove file:" << ini.errorString();
    } else {
        qCDebug(lcWidgets) << "File does not exist.";
    }
    m_listComplete = false;
    m_currentDir = -1;
    m_dirName.clear();
    m_items->clear();
    if (m_music)
        m_music->clearList();
}

void VirtualFileBrowser::onMusicDir(const QString &dirName)
{
    // A reported folder shows only while the folder level is open.
    if (m_currentDir == -1)
        appendItem(dirName, FileData{-1, true});
}

void VirtualFileBrowser::onMusicFile(int fileId, const QString &fileName, const QString &dirName)
{
    // A reported file shows only when its folder is the one open.
    if (dirName == m_dirName && m_currentDir != -1)
        appendItem(fileName, FileData{fileId, false});
    if (m_music && m_music->status())
        setProgress(fileId, m_music->status()->totalFiles);
}

void VirtualFileBrowser::onUpdateButtonClicked()
{
    QMessageBox box(QMessageBox::Question, tr("提示"), tr("是否更新歌曲列表?"));
    box.addButton(tr("确认"), QMessageBox::YesRole);
    QPushButton *cancel = box.addButton(tr("取消"), QMessageBox::NoRole);
    ModalBox::exec(box);
    // Closing the box without a button, or choosing cancel, changes nothing.
    if (!box.clickedButton() || box.clickedButton() == cancel)
        return;
    resetList();
    if (m_music)
        m_music->forgetListLoaded();
}
