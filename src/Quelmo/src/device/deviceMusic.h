#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class MessageModel;
struct LightData;

// The device player's music list and playback, for the side panel's browser:
// what the model collects of the list, and the one command that plays a file.
class DeviceMusic : public QObject
{
    Q_OBJECT

public:
    explicit DeviceMusic(MessageModel *model, QObject *parent = nullptr);

    // {"TotalID": files, "Files": {folder: [{"FileID": id, "FileName": name}, ...]}},
    // folders sorted by name.
    const QJsonObject &songList() const;
    // Files of the list received so far, counted from 1.
    int songsReceived() const;
    // Index in the sorted folders of the folder holding the file, -1 for none.
    int folderOf(int fileId) const;
    // The last status the device reported; null before the first.
    const LightData *status() const;

    void play(int fileId);
    // Forgets the list, as before the device sends it again.
    void clearList();
    // The list is asked for again on the next connection.
    void forgetListLoaded();

signals:
    void listStarted();
    void folderReported(const QString &folder);
    void fileReported(int fileId, const QString &fileName, const QString &folder);
    // Every status answer, also while a batch runs.
    void statusReported(const LightData *status);

private:
    MessageModel *const m_model;
};
