#pragma once

#include <QDoubleSpinBox>

class QTimer;

// Equaliser band gain. The value is the device code 400..800, shown as
// -20.0..+20.0 dB in 0.1 dB steps.
class gain_doubleSpinBox_control : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit gain_doubleSpinBox_control(QWidget *parent = nullptr);

    static constexpr int MinCode = 400;
    static constexpr int MaxCode = 800;

    // The gain in dB of the current code.
    double getGain() const;

    // Last value committed by the owner's handler; the box never reads it.
    double m_lastValue = 0;

signals:
    void sig_clicked();
    void editingFinished(double val);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void stepBy(int steps) override;
    double valueFromText(const QString &text) const override;
    QString textFromValue(double value) const override;

private slots:
    void on_timer();

private:
    QTimer *m_clickTimer;
};
