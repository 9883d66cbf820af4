#include "CustomToolButton.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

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
    QMenu menu(this);
    menu.addAction(m_deleteAction);
    menu.addAction(m_readAction);
    menu.addAction(m_writeAction);
    menu.exec(event->globalPos());
}
