#pragma once

#include <QLineEdit>
#include <QSignalBlocker>

// Shows a value from outside an edit (a device report) in a spin box, with
// its signals blocked. A text the user is typing stays, and the edit's end
// reports it; the value underneath is the new one, so a text that is no
// number commits that, not an older value.
template <class SpinBox, class Value>
void showReceivedValue(SpinBox *box, Value value)
{
    const QSignalBlocker blocker(box);
    QLineEdit *edit = box->template findChild<QLineEdit *>();
    if (!edit || !box->hasFocus() || !edit->isModified()) {
        box->setValue(value);
        return;
    }
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    box->setValue(value);
    edit->setText(typed);
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
    edit->setModified(true);
}
