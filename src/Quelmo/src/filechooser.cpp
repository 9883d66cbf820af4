/*
 * Wraps Qt's file dialogs so that each one opens in an existing folder, falling back to the home
 * folder, and keeps the last preset folder in the application's QSettings. A process-wide hook,
 * when set, answers open and save requests in place of any dialog. The hook receives a save flag,
 * the caption, the start folder and the filter, but never the default suffix.
 */
#include "filechooser.h"

#include "quelmoConstants.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {

const char kPresetFolderKey[] = "PresetFolder";

QSettings appSettings()
{
    // A new QSettings object is built on each call; they all share one store, keyed by the
    // organization and application names.
    return QSettings(QLatin1String(Quelmo::SettingsOrganization), QLatin1String(Quelmo::SettingsApplication));
}

FileChooser::Hook &hook()
{
    // A function-local static, so it is built on first use and does not depend on the order in
    // which other files' statics are initialized.
    static FileChooser::Hook h;
    return h;
}

}

QString FileChooser::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter)
{
    const QString start = existingFolder(directory);
    if (hook())
        return hook()({false, caption, start, filter});
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString FileChooser::saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter, const QString &defaultSuffix)
{
    const QString start = existingFolder(directory);
    if (hook())
        return hook()({true, caption, start, filter});
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A cancelled dialog, or one accepted with no selection, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString FileChooser::presetFolder()
{
    return appSettings().value(QLatin1String(kPresetFolderKey)).toString();
}

void FileChooser::rememberPresetFolder(const QString &chosenFile)
{
    // Stores the chosen file's folder, not the file itself: "/home/u/a.dspAll" stores "/home/u".
    appSettings().setValue(QLatin1String(kPresetFolderKey), QFileInfo(chosenFile).absolutePath());
}

QString FileChooser::existingFolder(const QString &folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

void FileChooser::setHook(Hook h)
{
    hook() = std::move(h);
}

void FileChooser::clearHook()
{
    hook() = nullptr;
}
