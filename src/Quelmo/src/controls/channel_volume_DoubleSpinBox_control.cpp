#include "channel_volume_DoubleSpinBox_control.h"

#include "spinboxevents.h"

#include <QLineEdit>
#include <QTimer>

channel_volume_DoubleSpinBox_control::channel_volume_DoubleSpinBox_control(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setSingleStep(0.1);
    setDecimals(1);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

bool channel_volume_DoubleSpinBox_control::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == this || watched == lineEdit()) && SpinBoxEvents::isLeftPress(event)) {
        // The line edit places the cursor after the press: select once that is done.
        QTimer::singleShot(0, lineEdit(), &QLineEdit::selectAll);
    }
    return QDoubleSpinBox::eventFilter(watched, event);
}

void channel_volume_DoubleSpinBox_control::keyPressEvent(QKeyEvent *event)
{
    if (SpinBoxEvents::isCommitKey(event))
        emit editingFinished(value());
    QDoubleSpinBox::keyPressEvent(event);
}

void channel_volume_DoubleSpinBox_control::focusInEvent(QFocusEvent *event)
{
    emit sig_Clicked();
    selectAll();
    QDoubleSpinBox::focusInEvent(event);
}

void channel_volume_DoubleSpinBox_control::focusOutEvent(QFocusEvent *event)
{
    emit editingFinished(value());
    QDoubleSpinBox::focusOutEvent(event);
}

void channel_volume_DoubleSpinBox_control::stepBy(int steps)
{
    const double code = value() + steps * singleStep();
    if (code >= MinCode && code <= MaxCode)
        emit editingFinished(code);
}

double channel_volume_DoubleSpinBox_control::valueFromText(const QString &text) const
{
    const double code = (locale().toDouble(text) + 60) * 10;
    return code < 0 ? 0 : code;
}

QString channel_volume_DoubleSpinBox_control::textFromValue(double value) const
{
    return locale().toString(value / 10 - 60, 'f', 1) + QLatin1String("dB");
}
