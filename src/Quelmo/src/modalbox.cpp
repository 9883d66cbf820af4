/*
 * Runs message boxes modally, or passes each box to a hook instead of its event loop. The hook
 * lives in one function-local static shared by every call. setHook installs it and clearHook
 * removes it.
 */
#include "modalbox.h"

#include <QAbstractButton>

namespace {
ModalBox::Hook &hook()
{
    static ModalBox::Hook h;
    return h;
}
}

int ModalBox::exec(QMessageBox &box)
{
    if (!hook())
        return box.exec();
    hook()(box);
    // A hook that left the box without pressing a button is treated as an escape. The escape
    // button is clicked, or the box is rejected, so result() still holds an answer.
    if (!box.clickedButton()) {
        if (QAbstractButton *escape = box.escapeButton())
            escape->click();
        else
            box.reject();
    }
    return box.result();
}

int ModalBox::show(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    return exec(box);
}

int ModalBox::critical(const QString &title, const QString &text)
{
    return show(QMessageBox::Critical, title, text);
}

int ModalBox::warning(const QString &title, const QString &text)
{
    return show(QMessageBox::Warning, title, text);
}

int ModalBox::information(const QString &title, const QString &text)
{
    return show(QMessageBox::Information, title, text);
}

void ModalBox::setHook(Hook h)
{
    hook() = std::move(h);
}

void ModalBox::clearHook()
{
    hook() = nullptr;
}
