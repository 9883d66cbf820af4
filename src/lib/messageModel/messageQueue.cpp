/*
 * Holds the frames waiting to be sent in a mutex-guarded list whose head is the frame in flight.
 * The model appends and prunes; the sending thread reads the head and, once it is answered,
 * removes it with removeHeadIf. That removal compares frame identity, so a later frame with equal
 * bytes is never taken by mistake. Pruning spares the head, either by keeping the first match or
 * by skipping the list's first entry, and returns how many frames went.
 */
#include "messageQueue.h"

#include "protocol.h"

bool Message::isSameFrame(const Message &other) const
{
    // Compares the addresses of the shared byte buffers. Copies of one Message match; two Messages
    // built separately from equal bytes do not. A null Message matches nothing.
    return !isNull() && m_frame.constData() == other.m_frame.constData();
}

void MessageQueue::enqueue(const Message &message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.append(message);
}

Message MessageQueue::head() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_list.isEmpty() ? Message() : m_list.first();
}

void MessageQueue::removeHead()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_list.isEmpty())
        m_list.removeFirst();
}

bool MessageQueue::removeHeadIf(const Message &sent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // False when the head has changed, as after clear, so a late answer never removes a different
    // frame.
    if (m_list.isEmpty() || !m_list.first().isSameFrame(sent))
        return false;
    m_list.removeFirst();
    return true;
}

void MessageQueue::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.clear();
}

int MessageQueue::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_list.size();
}

bool MessageQueue::contains(const Message &message) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Message &m : m_list) {
        if (m.isSameFrame(message))
            return true;
    }
    return false;
}

int MessageQueue::count(const std::function<bool(const uint8_t *frame)> &match) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int matched = 0;
    for (const Message &m : m_list)
        matched += match(m.data()) ? 1 : 0;
    return matched;
}

template<typename Match>
int MessageQueue::removeLaterMatches(Match match)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool firstSeen = false;
    int removed = 0;
    for (auto it = m_list.begin(); it != m_list.end();) {
        const Message &m = *it;
        // Frames too short to hold the DataId byte never match and never count as the first.
        const bool matches = m.size() > Protocol::DataIdOffset && match(m.data());
        // The first match is kept wherever it sits. With matches at positions 0, 2 and 5,
        // positions 2 and 5 go; with matches at 3 and 4, only 4 goes.
        if (matches && firstSeen) {
            it = m_list.erase(it);
            ++removed;
            continue;
        }
        firstSeen = firstSeen || matches;
        ++it;
    }
    return removed;
}

int MessageQueue::removeWaiting(const std::function<bool(const uint8_t *frame)> &match)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int removed = 0;
    for (auto it = m_list.begin(); it != m_list.end();) {
        // Position 0 is spared whatever it holds. With A matching, [A, B, A] keeps the first A and
        // drops only the last.
        const bool waiting = it != m_list.begin();
        if (waiting && it->size() > Protocol::DataIdOffset && match(it->data())) {
            it = m_list.erase(it);
            ++removed;
            continue;
        }
        ++it;
    }
    return removed;
}

int MessageQueue::OutputRemoveDuplicates(uint8_t channel, uint8_t block)
{
    return removeLaterMatches([=](const uint8_t *f) {
        return f[Protocol::DataTypeOffset] == OutputData && f[Protocol::ChannelIdOffset] == channel
            && f[Protocol::DataIdOffset] == block;
    });
}

int MessageQueue::SystemRemoveDuplicates(uint8_t systemId)
{
    return removeLaterMatches([=](const uint8_t *f) {
        // Matches every block of the system id, whatever its DataId byte.
        return f[Protocol::DataTypeOffset] == SystemData && f[Protocol::ChannelIdOffset] == systemId;
    });
}

int MessageQueue::InputRemoveDuplicates(uint8_t channel, uint8_t block)
{
    return removeLaterMatches([=](const uint8_t *f) {
        return f[Protocol::DataTypeOffset] == InputData && f[Protocol::ChannelIdOffset] == channel
            && f[Protocol::DataIdOffset] == block;
    });
}
