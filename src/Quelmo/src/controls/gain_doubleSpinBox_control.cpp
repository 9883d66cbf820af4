#include "gain_doubleSpinBox_control.h"

#include "spinboxevents.h"

#include <QLineEdit>
#include <QTimer>

gain_doubleSpinBox_control::gain_doubleSpinBox_control(QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_clickTimer(new QTimer(this))
{
    // Fires once after a click, when the line edit has placed its cursor.
    m_clickTimer->setInterval(1);
    connect(m_clickTimer, &QTimer::timeout, this, &gain_doubleSpinBox_control::on_timer);
    setSingleStep(0.1);
    setDecimals(1);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

double gain_doubleSpinBox_control::getGain() const
{
    return (value() - 600) / 10;
}

bool gain_doubleSpinBox_control::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && isEnabled() && SpinBoxEvents::isLeftPress(event)) {
        m_clickTimer->start();
        emit sig_clicked();
    }
    return QDoubleSpinBox::eventFilter(watched, event);
}

void gain_doubleSpinBox_control::keyPressEvent(QKeyEvent *event)
{
    if (SpinBoxEvents::isCommitKey(event))
        emit editingFinished(value());
    QDoubleSpinBox::keyPressEvent(event);
}

void gain_doubleSpinBox_control::focusInEvent(QFocusEvent *event)
{
    selectAll();
    QDoubleSpinBox::focusInEvent(event);
}

void gain_doubleSpinBox_control::focusOutEvent(QFocusEvent *event)
{
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void gain_doubleSpinBox_control::stepBy(int steps)
{
    const double code = value() + steps * singleStep();
    if (code >= MinCode && code <= MaxCode)
        emit editingFinished(code);
}

double gain_doubleSpinBox_control::valueFromText(const QString &text) const
{
    // The owners' range is wider than the device's so that typed dB values
    // pass the number check; the code itself must stay within the device range.
    return qBound<double>(MinCode, locale().toDouble(text) * 10 + 600, MaxCode);
}

QString gain_doubleSpinBox_control::textFromValue(double value) const
{
    return locale().toString((value - 600) / 10, 'f', 1);
}

void gain_doubleSpinBox_control::on_timer()
{
    selectAll();
    setSuffix(QString());
    m_clickTimer->stop();
}
