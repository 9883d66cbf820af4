#include "filechooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

FileChooser::Hook &hook()
{
    static FileChooser::Hook h;
    return h;
}

}

QString FileChooser::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter)
{
    if (hook())
        return hook()({false, caption, directory, filter});
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString FileChooser::saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                  const QString &filter, const QString &defaultSuffix)
{
    if (hook())
        return hook()({true, caption, directory, filter});
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString FileChooser::desktopFolder()
{
    const QString profile = qEnvironmentVariable("USERPROFILE");
    if (!profile.isEmpty())
        return QString(profile).replace(QLatin1Char('\\'), QLatin1Char('/')) + QStringLiteral("/Desktop");
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void FileChooser::setHook(Hook h)
{
    hook() = std::move(h);
}

void FileChooser::clearHook()
{
    hook() = nullptr;
}
