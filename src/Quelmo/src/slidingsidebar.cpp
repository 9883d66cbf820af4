/*
 * A 300-pixel-wide panel that holds a VirtualFileBrowser and slides in from the right edge of its
 * parent, covering the body area below the channel widget. Each time it moves, recalcGeometry
 * measures the body and channel widgets, so the panel follows resizing and maximising. slideIn and
 * slideOut animate the geometry between outsideRect, just past the parent's right edge, and
 * insideRect. m_shown records which way the panel last went, and toggle picks the other direction.
 * The browser's back signal from its folder level calls slideOut.
 */
#include "slidingsidebar.h"

#include "deviceMusic.h"
#include "deviceRecords.h"
#include "virtualfilebrowser.h"

#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <cstdlib>

SlidingSidebar::SlidingSidebar(QWidget *bodyWidget, QWidget *channelWidget, DeviceMusic *music,
                               const QFont *iconFont, QWidget *parent)
    : QWidget(parent)
    , m_bodyWidget(bodyWidget)
    , m_channelWidget(channelWidget)
    , m_music(music)
    , m_iconFont(iconFont)
{
    // The hints keep it frameless and on top; without a window type it stays
    // a child of the main window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(300);
    // One animation is reused for both directions, so each slide stops it before setting new end
    // points.
    m_animation = new QPropertyAnimation(this, "geometry", this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_fileBrowser = new VirtualFileBrowser(m_music, m_iconFont, this);
    m_fileBrowser->setObjectName("fileBrowser");
    connect(m_fileBrowser, &VirtualFileBrowser::sig_backFromFolders, this, &SlidingSidebar::slideOut);
    layout->addWidget(m_fileBrowser);

    // The geometry must be measured before outsideRect reads m_top and m_height.
    recalcGeometry();
    // The panel starts out of view, placed wholly past the parent's right edge.
    setGeometry(outsideRect());
}

int SlidingSidebar::maximisedTopMargin() const
{
    const QWidget *w = parentWidget();
    // The margin's magnitude is used, so a negative top margin still moves the panel down.
    return w && w->isMaximized() ? std::abs(w->contentsMargins().top()) : 0;
}

void SlidingSidebar::recalcGeometry()
{
    if (!m_bodyWidget || !m_channelWidget)
        return;
    QWidget *w = parentWidget();
    // mapTo gives the body's y in the parent's coordinates even when it is nested deeper;
    // otherwise its own y is used.
    const int bodyY = w && w->isAncestorOf(m_bodyWidget) ? m_bodyWidget->mapTo(w, QPoint(0, 0)).y()
                                                         : m_bodyWidget->y();
    // Example: a body 600 high with an 80-high channel bar gives a panel 520 high, starting 80
    // below the body's top.
    m_height = m_bodyWidget->height() - m_channelWidget->height();
    m_top = bodyY + m_channelWidget->height() + maximisedTopMargin();
}

int SlidingSidebar::getOffset()
{
    return m_offset + maximisedTopMargin();
}

QRect SlidingSidebar::outsideRect() const
{
    const int w = parentWidget() ? parentWidget()->width() : 0;
    return QRect(w, m_top, width(), m_height);
}

QRect SlidingSidebar::insideRect()
{
    const int w = parentWidget() ? parentWidget()->width() : 0;
    // Example: parent 1000 wide, panel 300, offset 10 gives x = 690.
    return QRect(w - width() - getOffset(), m_top, width(), m_height);
}

void SlidingSidebar::slideIn()
{
    // Before showing, the browser opens the folder of the file the device reports as playing.
    if (m_music && m_music->status())
        m_fileBrowser->setCurrentIndex(m_music->status()->playFileId);
    recalcGeometry();
    m_shown = true;
    // Stopping first lets a toggle in mid-slide restart from the full outside position.
    m_animation->stop();
    m_animation->setDuration(500);
    m_animation->setStartValue(outsideRect());
    m_animation->setEndValue(insideRect());
    raise();
    show();
    m_animation->start();
}

void SlidingSidebar::slideOut()
{
    recalcGeometry();
    m_shown = false;
    m_animation->stop();
    m_animation->setDuration(500);
    m_animation->setStartValue(insideRect());
    m_animation->setEndValue(outsideRect());
    // The panel is not hidden afterwards; it stays past the parent's right edge.
    m_animation->start();
}

void SlidingSidebar::toggle()
{
    if (m_shown)
        slideOut();
    else
        slideIn();
}
