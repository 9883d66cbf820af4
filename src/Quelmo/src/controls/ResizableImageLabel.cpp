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
    QLabel::setPixmap(m_pixmap.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
