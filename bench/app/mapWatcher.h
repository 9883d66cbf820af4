#pragma once

#include <QString>

#include <chrono>
#include <optional>

struct xcb_connection_t;

// An X client of its own that sees every top-level window mapped on the
// display (no window manager runs there): the moment a window is on screen.
class MapWatcher
{
public:
    using Clock = std::chrono::steady_clock;

    explicit MapWatcher(const QString &display);
    ~MapWatcher();
    MapWatcher(const MapWatcher &) = delete;
    MapWatcher &operator=(const MapWatcher &) = delete;

    bool isConnected() const { return m_connection != nullptr; }
    // Forgets the maps seen so far.
    void drain();
    // When the next top-level window was mapped; none within the time-out.
    std::optional<Clock::time_point> nextMap(std::chrono::milliseconds timeout);

private:
    xcb_connection_t *m_connection = nullptr;
};
