/*
 * Shows Q codes as their Q values from the table and maps a typed Q back to the nearest code; the
 * wheel runs inverted so that turning away raises the shown Q.
 */
#include "qvalue_doubleSpinBox_control.h"

#include "appLog.h"
#include "globaltables.h"

#include <QWheelEvent>

#include <cmath>

qvalue_doubleSpinBox_control::qvalue_doubleSpinBox_control(QWidget *parent)
    : CodeSpinBox(parent, SelectOnFocusIn | EnabledClicksOnly | ClickClearsSuffix)
{
}

void qvalue_doubleSpinBox_control::reportEdit(double code)
{
    emit editingFinished(code);
}

void qvalue_doubleSpinBox_control::clicked()
{
    emit sig_clicked();
}

void qvalue_doubleSpinBox_control::wheelEvent(QWheelEvent *event)
{
    // Turning away from the user raises the shown Q, which is a lower code.
    const int dy = event->angleDelta().y();
    if (dy > 0)
        stepBy(-1);
    else if (dy < 0)
        stepBy(1);
    // Accepted even with no vertical turn, so the wheel never reaches a parent widget.
    event->accept();
}

void qvalue_doubleSpinBox_control::stepBy(int steps)
{
    reportStepWithin(steps, g_qCodeMin, g_qCodeMax);
}

double qvalue_doubleSpinBox_control::valueFromText(const QString &text) const
{
    const double q = locale().toDouble(text);
    // The table is indexed from g_qCodeMin, so code c reads entry c - g_qCodeMin.
    int code = g_qCodeMin;
    double best = std::fabs(g_qValueTable[0] - q);
    // Searches every code; on a tie the lower code stays, since only a strictly smaller distance
    // replaces it.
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
    // A fractional code is truncated toward zero before the lookup.
    return locale().toString(qValueOfCode(int(value)), 'f', 3);
}
