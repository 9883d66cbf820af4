#include "qvalue_doubleSpinBox_control.h"

#include "appLog.h"
#include "globaltables.h"
#include "spinboxevents.h"

#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

qvalue_doubleSpinBox_control::qvalue_doubleSpinBox_control(QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_clickTimer(new QTimer(this))
{
    // Fires once after a click, when the line edit has placed its cursor.
    m_clickTimer->setInterval(1);
    connect(m_clickTimer, &QTimer::timeout, this, &qvalue_doubleSpinBox_control::on_timer);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

bool qvalue_doubleSpinBox_control::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && isEnabled() && SpinBoxEvents::isLeftPress(event)) {
        m_clickTimer->start();
        emit sig_clicked();
    }
    return QDoubleSpinBox::eventFilter(watched, event);
}

void qvalue_doubleSpinBox_control::wheelEvent(QWheelEvent *event)
{
    // Turning away from the user raises the shown Q, which is a lower code.
    const int dy = event->angleDelta().y();
    if (dy > 0)
        stepBy(-1);
    else if (dy < 0)
        stepBy(1);
    event->accept();
}

void qvalue_doubleSpinBox_control::keyPressEvent(QKeyEvent *event)
{
    if (SpinBoxEvents::isCommitKey(event))
        emit editingFinished(value());
    QDoubleSpinBox::keyPressEvent(event);
}

void qvalue_doubleSpinBox_control::focusInEvent(QFocusEvent *event)
{
    selectAll();
    QDoubleSpinBox::focusInEvent(event);
}

void qvalue_doubleSpinBox_control::focusOutEvent(QFocusEvent *event)
{
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void qvalue_doubleSpinBox_control::stepBy(int steps)
{
    const double code = value() + steps * singleStep();
    if (code >= g_qCodeMin && code <= g_qCodeMax)
        emit editingFinished(code);
}

double qvalue_doubleSpinBox_control::valueFromText(const QString &text) const
{
    const double q = locale().toDouble(text);
    int code = g_qCodeMin;
    double best = std::fabs(g_qValueTable[0] - q);
    for (int c = g_qCodeMin + 1; c <= g_qCodeMax; ++c) {
        const double distance = std::fabs(g_qValueTable[c - g_qCodeMin] - q);
        if (distance < best) {
            best = distance;
            code = c;
        }
    }
    qCDebug(lcWidgets) << "temp=" << code << "text=" << text;
    return code;
}

QString qvalue_doubleSpinBox_control::textFromValue(double value) const
{
    return locale().toString(qValueOfCode(int(value)), 'f', 3);
}

void qvalue_doubleSpinBox_control::on_timer()
{
    selectAll();
    setSuffix(QString());
    m_clickTimer->stop();
}
