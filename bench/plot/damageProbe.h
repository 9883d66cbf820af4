#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The pointer as the X server moves it and a window's drawing as the server
// sees it: XTest input sent on a connection of its own, answered by the
// first XDamage report on the watched window. Its calls may come from a
// thread other than the GUI thread; they never touch Qt's own connection.
class DamageProbe
{
public:
    // window: the X window to watch; area: the part of it (window pixels)
    // whose damage counts.
    DamageProbe(const QString &display, uint32_t window, const QRect &area);
    ~DamageProbe();
    DamageProbe(const DamageProbe &) = delete;
    DamageProbe &operator=(const DamageProbe &) = delete;

    // False without the server or without its XTest or DAMAGE extension.
    bool isReady() const { return m_ready; }

    // Moves the pointer to the screen position; with the button held after
    // press(). Returns the milliseconds from the move's arrival at the
    // server to the first damage of the area, none within the time-out.
    std::optional<double> moveToFirstDamage(QPoint screen, int timeoutMs);
    void move(QPoint screen);
    void press();
    void release();
    // Damage still coming in, for the milliseconds given, is let pass.
    void drain(int ms);

private:
    void fake(uint8_t type, uint8_t detail, QPoint screen);
    // True when a damage report of the area came within the time-out.
    bool waitForDamage(int timeoutMs);

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    uint32_t m_damage = 0;
    uint8_t m_damageEvent = 0;
    QRect m_area;
    bool m_ready = false;
};
