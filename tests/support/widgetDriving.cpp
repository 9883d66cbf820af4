/*
 * Drives a spin box through real focus changes and key clicks.
 */
#include "widgetDriving.h"

#include <QAbstractSpinBox>
#include <QTest>

void QuelmoTest::typeInto(QAbstractSpinBox *box, const QString &text)
{
    // Leaving first makes the next setFocus a real focus-in.
    if (box->hasFocus())
        box->window()->setFocus();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}
