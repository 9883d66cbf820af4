#pragma once

#include <QToolButton>

// A tool button that tells its owner before it opens its menu below itself.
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
