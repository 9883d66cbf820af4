#include "main_channel_volume_DoubleSpinBox_control.h"

#include "spinboxevents.h"

#include <QLineEdit>
#include <QTimer>

main_channel_volume_DoubleSpinBox_control::main_channel_volume_DoubleSpinBox_control(QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_clickTimer(new QTimer(this))
{
    // Fires once after a click, when the line edit has placed its cursor.
    m_clickTimer->setInterval(1);
    connect(m_clickTimer, &QTimer::timeout, this, &main_channel_volume_DoubleSpinBox_control::on_timer);
    setSingleStep(0.1);
    setDecimals(1);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

bool main_channel_volume_DoubleSpinBox_control::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && SpinBoxEvents::isLeftPress(event))
        m_clickTimer->start();
    return QDoubleSpinBox::eventFilter(watched, event);
}

void main_channel_volume_DoubleSpinBox_control::keyPressEvent(QKeyEvent *event)
{
    if (SpinBoxEvents::isCommitKey(event))
        emit editingFinished(value());
    QDoubleSpinBox::keyPressEvent(event);
}

void main_channel_volume_DoubleSpinBox_control::focusOutEvent(QFocusEvent *event)
{
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void main_channel_volume_DoubleSpinBox_control::stepBy(int steps)
{
    const double code = value() + steps * singleStep();
    if (code >= MinCode && code <= MaxCode) {
        setValue(code);
        emit editingFinished(value());
    }
}

double main_channel_volume_DoubleSpinBox_control::valueFromText(const QString &text) const
{
    const double code = (locale().toDouble(text) + 60) * 2;
    return code < 0 ? 0 : code;
}

QString main_channel_volume_DoubleSpinBox_control::textFromValue(double value) const
{
    return locale().toString(value * 0.5 - 60, 'f', 1) + QLatin1String("dB");
}

void main_channel_volume_DoubleSpinBox_control::on_timer()
{
    selectAll();
    m_clickTimer->stop();
}
