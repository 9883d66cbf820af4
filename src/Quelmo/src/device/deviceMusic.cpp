/*
 * Exposes the model's music list, status and player command to the side panel without handing out
 * the model. The constructor re-emits four model signals as this class's own. The getters read the
 * model's fields directly, so they always show the model's current values. The mutators reset
 * those same fields.
 */
#include "deviceMusic.h"

#include "messageModel.h"

DeviceMusic::DeviceMusic(MessageModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connect(m_model, &MessageModel::sig_StartReadingSongs, this, &DeviceMusic::listStarted);
    connect(m_model, &MessageModel::sig_MusicDirUpdate, this, &DeviceMusic::folderReported);
    connect(m_model, &MessageModel::sig_MusicFileUpdate, this, &DeviceMusic::fileReported);
    connect(m_model, &MessageModel::Sig_LightDataValueChange, this, &DeviceMusic::statusReported);
}

const QJsonObject &DeviceMusic::songList() const
{
    return m_model->m_songList;
}

int DeviceMusic::songsReceived() const
{
    return m_model->m_songCount;
}

int DeviceMusic::folderOf(int fileId) const
{
    return m_model->find_DirIndex_by_id(fileId);
}

const LightData *DeviceMusic::status() const
{
    return m_model->m_lightData;
}

void DeviceMusic::play(int fileId)
{
    // The file id follows the leading command byte, low byte first, and the other nine bytes stay
    // zero. For example, file 300 gives 0x2C then 0x01; only the low 16 bits of the id are sent.
    const uint8_t payload[12] = {0xA1, uint8_t(fileId & 0xFF), uint8_t((fileId >> 8) & 0xFF)};
    m_model->WriteMusicCommand(SysMusicControl, payload);
}

void DeviceMusic::clearList()
{
    m_model->m_songList = QJsonObject();
    // The count restarts at 1, not 0, because songsReceived counts from 1.
    m_model->m_songCount = 1;
}

void DeviceMusic::forgetListLoaded()
{
    m_model->m_songListLoaded = 0;
}
