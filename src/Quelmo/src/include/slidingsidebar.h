#pragma once

#include <QWidget>

class DeviceMusic;
class QPropertyAnimation;
class VirtualFileBrowser;

// Panel that slides in from the right edge of the main window over its body
// area, below the channel strip, carrying the music browser.
class SlidingSidebar : public QWidget
{
    Q_OBJECT

public:
    SlidingSidebar(QWidget *bodyWidget, QWidget *channelWidget, DeviceMusic *music,
                   const QFont *iconFont, QWidget *parent);

    int getHeight() const { return m_height; }
    int getTop() const { return m_top; }
    bool isShown() const { return m_shown; }
    void recalcGeometry();
    VirtualFileBrowser *fileBrowser() const { return m_fileBrowser; }
    QPropertyAnimation *animation() const { return m_animation; }

public slots:
    void toggle();
    void slideIn();
    void slideOut();
    int getOffset();

private:
    int maximisedTopMargin() const;
    QRect outsideRect() const;
    QRect insideRect();

    VirtualFileBrowser *m_fileBrowser = nullptr;
    int m_offset = 20;
    QPropertyAnimation *m_animation = nullptr;
    bool m_shown = false;
    int m_height = 100;
    int m_top = 0;
    QWidget *m_bodyWidget;
    QWidget *m_channelWidget;
    DeviceMusic *m_music;
    const QFont *m_iconFont;
};
