/*
 * Measures input-to-paint latency on X through a connection of its own: the constructor finds the
 * root of the display's screen and registers a DAMAGE object on the watched window. Pointer motion
 * and button 1 are injected with XTest against that root. moveToFirstDamage times a motion until
 * waitForDamage sees a damage notify that intersects the watched area. drain swallows reports for
 * a while so the next measurement starts quiet. When the constructor returns early, m_ready stays
 * false and the damage object and event number stay zero, so callers check isReady first.
 */
#include "damageProbe.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until the deadline, clamped to zero once it has passed, so poll is never given a
// negative (endless) timeout.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

}

DamageProbe::DamageProbe(const QString &display, uint32_t window, const QRect &area) : m_area(area)
{
    int screenNumber = 0;
    // screenNumber receives the screen named in the display string, for example 1 for ":0.1".
    m_connection = xcb_connect(display.toLatin1().constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;

    // A null or absent reply for either extension returns with m_ready still false.
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
    if (!damage || !damage->present || !xtest || !xtest->present)
        return;
    // Extension events are numbered from the server-assigned first_event, so the notify code is an
    // offset from it, matched in waitForDamage.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The server speaks DAMAGE only to a client that told its version.
    free(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    m_damage = xcb_generate_id(m_connection);
    // Raw-rectangle level reports every damaged rectangle without a repair request, so each paint
    // after a move yields fresh events.
    xcb_damage_create(m_connection, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // The flush makes the damage object exist on the server before the first fake input.
    xcb_flush(m_connection);
    m_ready = true;
}

DamageProbe::~DamageProbe()
{
    // m_damage is nonzero only when the constructor got as far as creating the object.
    if (m_damage)
        xcb_damage_destroy(m_connection, m_damage);
    xcb_disconnect(m_connection);
}

void DamageProbe::fake(uint8_t type, uint8_t detail, QPoint screen)
{
    // With the root window as target, x and y are absolute screen coordinates, and CURRENT_TIME
    // makes the server apply the event at once.
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, m_root, int16_t(screen.x()),
                        int16_t(screen.y()), 0);
    xcb_flush(m_connection);
}

void DamageProbe::move(QPoint screen)
{
    fake(XCB_MOTION_NOTIFY, 0, screen);
}

void DamageProbe::press()
{
    fake(XCB_BUTTON_PRESS, 1, QPoint());
}

void DamageProbe::release()
{
    fake(XCB_BUTTON_RELEASE, 1, QPoint());
}

std::optional<double> DamageProbe::moveToFirstDamage(QPoint screen, int timeoutMs)
{
    // The time is taken before sending, so the figure covers the send, the server, the client's
    // repaint and the report's return.
    const Clock::time_point sent = Clock::now();
    move(screen);
    if (!waitForDamage(timeoutMs))
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

bool DamageProbe::waitForDamage(int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // All queued events are handled without blocking; those that are not matching damage are
        // freed and dropped.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            bool hit = false;
            // The mask drops the high bit that marks events delivered by SendEvent.
            if ((event->response_type & 0x7f) == m_damageEvent) {
                const auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                // Both rectangles are in window pixels, so an area of (0,0,200,100) is hit by a
                // notify at (150,80,20,20).
                hit = m_area.intersects(QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height));
            }
            free(event);
            if (hit)
                return true;
        }
        // The wait blocks on the connection's socket for the time left, and a timeout or poll
        // error gives false.
        pollfd fd {xcb_get_file_descriptor(m_connection), POLLIN, 0};
        const int left = remainingMs(deadline);
        if (left == 0 || poll(&fd, 1, left) <= 0)
            return false;
    }
}

void DamageProbe::drain(int ms)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Each hit only restarts the wait, so every event until the deadline is consumed.
    while (remainingMs(deadline) > 0)
        waitForDamage(remainingMs(deadline));
}
