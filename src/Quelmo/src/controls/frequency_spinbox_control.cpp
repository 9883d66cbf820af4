#include "frequency_spinbox_control.h"

#include "spinboxevents.h"

#include <QLineEdit>
#include <QTimer>

frequency_spinbox_control::frequency_spinbox_control(QWidget *parent)
    : QSpinBox(parent)
    , m_clickTimer(new QTimer(this))
{
    // Fires once after a click, when the line edit has placed its cursor.
    m_clickTimer->setInterval(1);
    connect(m_clickTimer, &QTimer::timeout, this, &frequency_spinbox_control::on_timer);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

bool frequency_spinbox_control::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && isEnabled() && SpinBoxEvents::isLeftPress(event)) {
        m_clickTimer->start();
        emit sig_clicked();
    }
    return QSpinBox::eventFilter(watched, event);
}

void frequency_spinbox_control::keyPressEvent(QKeyEvent *event)
{
    if (SpinBoxEvents::isCommitKey(event))
        emit editingFinished(value());
    QSpinBox::keyPressEvent(event);
}

void frequency_spinbox_control::focusInEvent(QFocusEvent *event)
{
    selectAll();
    QSpinBox::focusInEvent(event);
}

void frequency_spinbox_control::focusOutEvent(QFocusEvent *event)
{
    emit editingFinished(value());
    QSpinBox::focusOutEvent(event);
}

void frequency_spinbox_control::stepBy(int steps)
{
    // The owner stores what is emitted, so a step must not leave the range.
    const qint64 code = qint64(value()) + qint64(steps) * singleStep();
    emit editingFinished(int(qBound<qint64>(minimum(), code, maximum())));
}

void frequency_spinbox_control::on_timer()
{
    selectAll();
    m_clickTimer->stop();
}
