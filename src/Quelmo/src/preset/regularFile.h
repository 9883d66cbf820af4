#pragma once

#include <QFile>
#include <QString>

// Opening a file the user chose, for reading: only a regular file is opened,
// and opening never blocks, even when a pipe or device takes the file's place
// between the choice and the opening.
namespace RegularFile {

enum class Status { Ok, NotRegular, Unreadable };

Status open(QFile &file, const QString &path);

}
