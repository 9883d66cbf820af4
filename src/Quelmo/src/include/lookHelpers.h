#pragma once

// Icon-font glyphs and the style refresh that the window's areas share.

#include <QChar>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Look {

constexpr QChar SoundOnGlyph(0xE600);
constexpr QChar MutedGlyph(0xE747);
constexpr QChar RefreshGlyph(0xE7CB);
constexpr QChar BackGlyph(0xE61A);

inline QChar muteGlyph(bool muted)
{
    return muted ? MutedGlyph : SoundOnGlyph;
}

// The style sheet keys on the dynamic property "type"; a changed value only
// shows once the widget is polished again.
inline void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

inline void setType(QWidget *widget, const char *type)
{
    widget->setProperty("type", type);
    repolish(widget);
}

}
