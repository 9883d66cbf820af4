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

    // Both open in `directory` when it exists, else in the home folder.
    static QString openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter);
    // defaultSuffix (without the dot) is added by the dialog to a name typed without one.
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                const QString &filter, const QString &defaultSuffix);

    // The folder of the preset file last chosen (empty before the first).
    static QString presetFolder();
    static void rememberPresetFolder(const QString &chosenFile);
    // `folder` when it exists, else the home folder: a dialog handed a
    // missing folder offers its name as the file name.
    static QString existingFolder(const QString &folder);

    static void setHook(Hook hook);
    static void clearHook();
};
