/*
 * Builds the lock overlay in code: a centred label between expanding spacers, over a grey fill
 * painted at alpha 160. A filter on the parent and the move, resize and show handlers all call
 * refitToParent, so the overlay covers the parent's area and sits above its siblings. While shown,
 * it holds focus and consumes key events.
 */
#include "masklayer.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>

MaskLayer::MaskLayer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("MaskLayer");
    // Initial size only; refitToParent replaces it.
    resize(843, 483);
    // StrongFocus lets showEvent give the overlay focus, so keys come here instead of reaching the
    // controls below.
    setFocusPolicy(Qt::StrongFocus);

    auto *grid = new QGridLayout(this);
    grid->addItem(new QSpacerItem(20, 195, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 2);
    grid->addItem(new QSpacerItem(208, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    label = new QLabel(this);
    label->setObjectName("label");
    QFont f = label->font();
    f.setPointSize(50);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("background-color: transparent;\npadding:20px;\n border:8px solid rgb(0, 157, 60);\n\n"
                         "color: rgb(0, 157, 60);\n\n");
    grid->addWidget(label, 1, 1, 1, 3);
    grid->addItem(new QSpacerItem(208, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 4);
    grid->addItem(new QSpacerItem(20, 195, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 2);

    setWindowTitle(tr("MaskLayer"));
    label->setText(tr("数据已加密"));

    // Without this filter the overlay would not hear the parent's resizes.
    if (parent)
        parent->installEventFilter(this);
    hide();
}

void MaskLayer::refitToParent()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    setGeometry(QRect(QPoint(0, 0), p->size()));
    raise();
}

bool MaskLayer::event(QEvent *event)
{
    // Accepting the override makes a shortcut arrive as a plain key press,
    // which the mask swallows below.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress
        || event->type() == QEvent::KeyRelease) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool MaskLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        refitToParent();
    // The resize is not consumed, so the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

bool MaskLayer::focusNextPrevChild(bool)
{
    // Returning true without moving focus keeps Tab and Backtab on the overlay.
    return true;
}

void MaskLayer::moveEvent(QMoveEvent *event)
{
    refitToParent();
    QWidget::moveEvent(event);
}

void MaskLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(72, 72, 72, 160));
}

void MaskLayer::resizeEvent(QResizeEvent *event)
{
    refitToParent();
    QWidget::resizeEvent(event);
}

void MaskLayer::showEvent(QShowEvent *event)
{
    refitToParent();
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}
