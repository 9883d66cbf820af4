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
    // A picture that follows the label's size must not hold the label at
    // the size it last had: after growing, the window could not shrink back.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();

    QPixmap m_pixmap;
};
