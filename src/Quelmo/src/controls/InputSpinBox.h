#pragma once

#include "codeSpinBox.h"

#include <QSpinBox>

// Crossover corner frequency, shown with "Hz".
class InputSpinBox : public CodeSpinBox<QSpinBox>
{
    Q_OBJECT

public:
    explicit InputSpinBox(QWidget *parent = nullptr);

    // Last value committed by the owner's handler; the box never reads it.
    int m_lastValue = 0;

signals:
    void editingFinished(int val);

protected:
    void reportEdit(int code) override;
    void stepBy(int steps) override;
    QString textFromValue(int value) const override;
};
