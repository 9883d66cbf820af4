#include "linkFixture.h"

#include "deviceFrames.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr const char *ModelName = "NVX-462-24BD-K7";

}

std::unique_ptr<MessageModel> LinkFixture::connectedModel()
{
    auto model = std::make_unique<MessageModel>(QString::fromLatin1(ModelName));
    QSignalSpy connected(model.get(), &MessageModel::sig_UsbConnect);
    if (!model->start() || !connected.wait(10000))
        return nullptr;
    if (!drain(*model))
        return nullptr;
    return model;
}

bool LinkFixture::drain(MessageModel &model)
{
    // The version read is removed only once its answer is decoded, so an
    // empty queue means every request so far was answered.
    QDeadlineTimer deadline(10000);
    while (model.m_queue.size() > 0 && !deadline.hasExpired())
        QTest::qWait(2);
    return model.m_queue.size() == 0;
}

QVector<QByteArray> LinkFixture::requestFrames()
{
    QVector<QByteArray> frames;
    for (const simhid::LoggedFrame &logged : simhid::frameLog()) {
        if (!DeviceFrames::isStatusPoll(logged.frame))
            frames.append(logged.frame);
    }
    return frames;
}
