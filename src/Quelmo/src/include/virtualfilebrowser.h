#pragma once

#include <QFont>
#include <QMetaType>
#include <QModelIndex>
#include <QString>
#include <QTimer>
#include <QWidget>

class DeviceMusic;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
struct LightData;

// Data of a list item under Qt::UserRole.
struct FileData {
    int fileId = -1; // -1 for a folder
    bool isDir = false;
};
Q_DECLARE_METATYPE(FileData)

// Browser of the music folders and files of the device's player, as the
// edit layer holds them; a double click on a file asks the device to
// play it.
class VirtualFileBrowser : public QWidget
{
    Q_OBJECT

public:
    VirtualFileBrowser(DeviceMusic *music, const QFont *iconFont, QWidget *parent = nullptr);

    // -1 shows the folder list, otherwise the folder at that position of
    // the music list's "Files".
    void openDirectory(int dirIndex);

    int currentDir() const { return m_currentDir; }
    QString dirName() const { return m_dirName; }
    int currentFileId() const { return m_currentFileId; }
    bool isListComplete() const { return m_listComplete; }
    bool followsDevice() const { return m_followDevice; }
    QListView *listView() const { return m_listView; }
    QStandardItemModel *itemModel() const { return m_items; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *refreshButton() const { return m_refreshButton; }

public slots:
    void setCurrentIndex(int id);
    void onItemClicked(QModelIndex index);
    void onBackButtonClicked();
    void onUpdateButtonClicked();
    void onTimeout();

signals:
    // Back was pressed on the folder list: whoever shows the browser hides it.
    void sig_backFromFolders();

private:
    void appendItem(const QString &text, FileData data);
    void setProgress(int numerator, int denominator);
    void resetList();
    void onLightData(const LightData *lightData);
    void onMusicDir(const QString &dirName);
    void onMusicFile(int fileId, const QString &fileName, const QString &dirName);

    DeviceMusic *m_music;
    QFont m_iconFont;
    QLabel *m_title = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QListView *m_listView = nullptr;
    QStandardItemModel *m_items = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QTimer m_timer;
    int m_currentDir = -1;
    int m_currentFileId = 0;
    QString m_dirName;
    bool m_listComplete = false;
    bool m_followDevice = true;
};
