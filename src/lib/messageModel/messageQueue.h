#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>

#include <cstdint>
#include <functional>
#include <mutex>

// One encoded frame, header to trailer. The bytes are implicitly shared, so a
// copy (from MessageQueue::head, or through a queued signal) stays valid
// whatever happens to the queue afterwards.
class Message
{
public:
    Message() = default;
    explicit Message(const QByteArray &frame) : m_frame(frame) {}

    const uint8_t *data() const
    {
        return m_frame.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(m_frame.constData());
    }
    int size() const { return m_frame.size(); }
    bool isNull() const { return m_frame.isEmpty(); }
    const QByteArray &bytes() const { return m_frame; }

    // True when both refer to the same enqueued frame, not merely equal bytes.
    bool isSameFrame(const Message &other) const;

private:
    QByteArray m_frame;
};

Q_DECLARE_METATYPE(Message)

// The frames waiting to be sent, oldest first, shared by a message model and
// its sending thread. Every operation holds the lock for its whole duration
// and calls nothing outside while holding it. A standard mutex, as in the
// link threads, so that ThreadSanitizer sees every hand-over.
class MessageQueue
{
public:
    void enqueue(const Message &message);
    Message head() const; // a null Message when the queue is empty
    void removeHead();
    // Removes the head only when it is the frame given (as handed out by head).
    bool removeHeadIf(const Message &sent);
    void clear();
    int size() const;
    // Whether the frame (as enqueued) is still waiting or in flight.
    bool contains(const Message &message) const;
    // How many frames, the head included, the match takes.
    int count(const std::function<bool(const uint8_t *frame)> &match) const;

    // Drop every queued frame of the block except the first one: that one
    // may be in flight. FrameType and UserId take no part in the match.
    // Each returns how many frames it dropped.
    int OutputRemoveDuplicates(uint8_t channel, uint8_t block);
    int SystemRemoveDuplicates(uint8_t systemId);
    int InputRemoveDuplicates(uint8_t channel, uint8_t block);

    // Drops every frame the match takes (it sees the frame's bytes) except
    // the head, which may be in flight. Returns how many it dropped.
    int removeWaiting(const std::function<bool(const uint8_t *frame)> &match);

private:
    template<typename Match>
    int removeLaterMatches(Match match);

    QList<Message> m_list;
    mutable std::mutex m_mutex;
};
