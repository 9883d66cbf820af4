#include "ResizableImageLabel.h"

ResizableImageLabel::ResizableImageLabel(QWidget *parent)
    : QLabel(parent)
{
    setScaledContents(false);
}

void ResizableImageLabel::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    QLabel::setPixmap(m_pixmap);
    rescale();
}

QSize ResizableImageLabel::minimumSizeHint() const
{
    return m_pixmap.isNull() ? QLabel::minimumSizeHint() : QSize(0, 0);
}

void ResizableImageLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    rescale();
}

void ResizableImageLabel::rescale()
{
    if (m_pixmap.isNull())
        return;
    const int w = width();
    const int h = height();
    const float ratio = float(m_pixmap.width()) / float(m_pixmap.height());
    const int fitHeight = int(w / ratio);
    const QSize target = h < fitHeight ? QSize(int(ratio * h), h) : QSize(w, fitHeight);
    setAlignment(Qt::AlignCenter);
    // Scaled to the screen's pixels, not to the label's: on a scaled screen a
    // picture of the label's size would be stretched again when drawn.
    const qreal scale = devicePixelRatioF();
    QPixmap shown = m_pixmap.scaled(target * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(scale);
    QLabel::setPixmap(shown);
}
