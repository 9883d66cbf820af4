#pragma once

// Icon-font glyphs, pictures and the style refreshes that the window's
// areas share.

#include <QChar>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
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

// A picture of ":/Picture/", from its twice-as-large render where a screen
// is scaled above 1, as the style sheet and icons pick it; the image then
// carries a device pixel ratio of 2.
inline QImage picture(const QString &path)
{
    if (qGuiApp->devicePixelRatio() > 1) {
        QString twin = path;
        twin.insert(path.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
        if (QFile::exists(twin))
            return QImage(twin);
    }
    return QImage(path);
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

// A slider whose value the device could not be read for is disabled and
// shows no position: the style sheet hides its handle and fill.
inline void showSliderUnknown(QWidget *slider, bool unknown)
{
    slider->setEnabled(!unknown);
    if (slider->property("unknown").toBool() == unknown)
        return;
    slider->setProperty("unknown", unknown);
    repolish(slider);
}

}
