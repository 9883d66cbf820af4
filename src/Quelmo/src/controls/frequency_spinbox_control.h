#pragma once

#include <QSpinBox>

class QTimer;

// Equaliser band frequency in Hz (also the number box of m_slider_control).
class frequency_spinbox_control : public QSpinBox
{
    Q_OBJECT

public:
    explicit frequency_spinbox_control(QWidget *parent = nullptr);

    // Last value committed by the owner's handler; the box never reads it.
    int m_lastValue = 0;

signals:
    void sig_clicked();
    void editingFinished(int val);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void stepBy(int steps) override;

private slots:
    void on_timer();

private:
    QTimer *m_clickTimer;
};
