/*
 * Watches a display through an X connection of its own: selecting substructure notification on the
 * root window makes the server report each top-level window that is mapped, and nextMap returns
 * the local time at which such an event is read.
 */
#include "mapWatcher.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>

MapWatcher::MapWatcher(const QString &display)
{
    xcb_connection_t *connection = xcb_connect(display.toLatin1().constData(), nullptr);
    // xcb_connect returns a connection object even when it fails, so the error must be checked and
    // the object freed; m_connection then stays null.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    m_connection = connection;
}

MapWatcher::~MapWatcher()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void MapWatcher::drain()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        std::free(event);
}

std::optional<MapWatcher::Clock::time_point> MapWatcher::nextMap(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The 0x7f mask clears the bit that marks an event sent by another client.
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return Clock::now();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(m_connection))
            return std::nullopt;
        // With nothing queued, it sleeps on the connection's socket until data arrives or the time
        // left runs out, then reads the queue again.
        pollfd fd {xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
}
