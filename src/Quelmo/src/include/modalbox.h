#pragma once

#include <QMessageBox>
#include <functional>

// Every modal message box of the tool is run through ModalBox::exec, so a
// test can answer boxes synchronously instead of waiting on a nested loop.
class ModalBox
{
public:
    // Receives the box instead of it being shown; it answers by clicking one
    // of the box's buttons (QAbstractButton::click). A box left unanswered
    // counts as closed, i.e. as its escape button.
    using Hook = std::function<void(QMessageBox &box)>;

    // Runs the box modally, or hands it to the hook when one is set.
    // Returns the box's result as QMessageBox::exec() would.
    static int exec(QMessageBox &box);

    // Parentless box with one OK button, as the tool's warnings use.
    static int critical(const QString &title, const QString &text);
    static int warning(const QString &title, const QString &text);
    static int information(const QString &title, const QString &text);

    static void setHook(Hook hook);
    static void clearHook();

private:
    static int show(QMessageBox::Icon icon, const QString &title, const QString &text);
};
