#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

class QAbstractSpinBox;
class QString;

namespace QuelmoTest {

// Types the text into the box as a user does: focus, select all, keys, Return.
// A box still focused after an earlier Return is left first: there the
// digits are the window's keys until the user comes back into the box.
void typeInto(QAbstractSpinBox *box, const QString &text);

// Runs `open`, which shows a modal dialog and returns once it has closed;
// `use` gets the dialog as soon as it is the active modal widget. False
// when no such dialog was shown.
template <typename Dialog>
bool whenModal(const std::function<void()> &open, const std::function<void(Dialog *)> &use)
{
    bool used = false;
    std::function<void()> find;
    find = [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, find);
            return;
        }
        used = true;
        use(dialog);
    };
    QTimer::singleShot(0, find);
    open();
    return used;
}

}
