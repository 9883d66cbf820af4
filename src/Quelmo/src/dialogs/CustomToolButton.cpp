/*
 * A tool button with a context menu of three actions, each re-emitted as its own signal. It elides
 * its text to fit its width, and when no tooltip is set it shows the full text as a tooltip
 * whenever that text is cut.
 */
#include "CustomToolButton.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolTip>

CustomToolButton::CustomToolButton(QWidget *parent)
    : QToolButton(parent)
{
    // Shown as written in every language.
    m_deleteAction = new QAction(QStringLiteral("删除音效"), this);
    m_readAction = new QAction(QStringLiteral("读取音效"), this);
    m_writeAction = new QAction(QStringLiteral("写入音效"), this);
    connect(m_deleteAction, &QAction::triggered, this, &CustomToolButton::deleteClicked);
    connect(m_readAction, &QAction::triggered, this, &CustomToolButton::readClicked);
    connect(m_writeAction, &QAction::triggered, this, &CustomToolButton::writeClicked);
}

void CustomToolButton::deleteClicked()
{
    emit sig_deleteClicked();
}

void CustomToolButton::readClicked()
{
    emit sig_readClicked();
}

void CustomToolButton::writeClicked()
{
    emit sig_writeClicked();
}

void CustomToolButton::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu lives on the stack; exec blocks until an action is chosen or the menu closes.
    QMenu menu(this);
    menu.addAction(m_deleteAction);
    menu.addAction(m_readAction);
    menu.addAction(m_writeAction);
    menu.exec(event->globalPos());
}

QString CustomToolButton::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    const int needed = metrics.horizontalAdvance(text());
    // The size hint is the text's width, a space on either side and the
    // style's margins, border and padding; what the button has beyond those
    // (the spaces included) is the text's room.
    const int room = width() - (sizeHint().width() - needed - 2 * metrics.horizontalAdvance(QLatin1Char(' ')));
    return needed <= room ? text() : metrics.elidedText(text(), Qt::ElideRight, room);
}

void CustomToolButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only the drawn text changes; text() keeps the full string.
    option.text = shownText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

bool CustomToolButton::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = shownText();
        // A tooltip appears only when the text was cut; otherwise any open tooltip is hidden, and
        // the event counts as handled either way.
        if (shown != text())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QToolButton::event(event);
}
