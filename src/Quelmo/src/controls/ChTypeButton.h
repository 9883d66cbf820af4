#pragma once

#include <QToolButton>

// A tool button that opens its menu where it was pressed.
class ChTypeButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ChTypeButton(QWidget *parent = nullptr);

signals:
    // Emitted before the menu opens, so the owner can prepare it.
    void sig_buttonClick(bool state);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
