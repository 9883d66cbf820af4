#include "InputSpinBox.h"

#include "spinboxevents.h"

#include <QLineEdit>
#include <QTimer>

InputSpinBox::InputSpinBox(QWidget *parent)
    : QSpinBox(parent)
    , m_clickTimer(new QTimer(this))
{
    // Fires once after a click, when the line edit has placed its cursor.
    m_clickTimer->setInterval(1);
    connect(m_clickTimer, &QTimer::timeout, this, &InputSpinBox::on_timer);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    setSingleStep(1);
    setAlignment(Qt::AlignCenter);
}

bool InputSpinBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && SpinBoxEvents::isLeftPress(event))
        m_clickTimer->start();
    return QSpinBox::eventFilter(watched, event);
}

void InputSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (SpinBoxEvents::isCommitKey(event))
        emit editingFinished(value());
    QSpinBox::keyPressEvent(event);
}

void InputSpinBox::focusOutEvent(QFocusEvent *event)
{
    emit editingFinished(value());
    QSpinBox::focusOutEvent(event);
}

void InputSpinBox::stepBy(int steps)
{
    // The owner stores what is emitted, so a step must not leave the range.
    const qint64 code = qint64(value()) + qint64(steps) * singleStep();
    emit editingFinished(int(qBound<qint64>(minimum(), code, maximum())));
}

QString InputSpinBox::textFromValue(int value) const
{
    return QString::number(value) + QLatin1String("Hz");
}

void InputSpinBox::on_timer()
{
    selectAll();
    m_clickTimer->stop();
}
