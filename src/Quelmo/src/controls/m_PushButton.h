#pragma once

#include <QPushButton>

// The equaliser bypass toggle: checked means the equalisers are active. A
// click only flips the state after the user confirms it.
class m_PushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit m_PushButton(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
};
