#pragma once

#include <QLabel>
#include <QPixmap>

// Shows a picture scaled to the label's size, keeping its proportions.
class ResizableImageLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ResizableImageLabel(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();

    QPixmap m_pixmap;
};
