#pragma once

#include <QSpinBox>

class QTimer;

// Crossover corner frequency, shown with "Hz".
class InputSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit InputSpinBox(QWidget *parent = nullptr);

    // Last value committed by the owner's handler; the box never reads it.
    int m_lastValue = 0;

signals:
    void editingFinished(int val);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void stepBy(int steps) override;
    QString textFromValue(int value) const override;

private slots:
    void on_timer();

private:
    QTimer *m_clickTimer;
};
