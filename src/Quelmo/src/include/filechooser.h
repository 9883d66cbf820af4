#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every file dialog of the tool is run through FileChooser, so a test can
// give the answer instead of a user.
class FileChooser
{
public:
    struct Request {
        bool save = false;
        QString caption;
        QString directory;
        QString filter;
    };
    // Returns the chosen path; empty for a cancelled dialog.
    using Hook = std::function<QString(const Request &request)>;

    static QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter);
    // defaultSuffix (without the dot) is added by the dialog to a name typed without one.
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter, const QString &defaultSuffix);

    // The folder the preset dialogs open in: the user's desktop.
    static QString desktopFolder();

    static void setHook(Hook hook);
    static void clearHook();
};
