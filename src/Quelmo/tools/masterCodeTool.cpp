// quelmo-master-code: provisions the master unlock code for an installation.
// The code is read from standard input (not echoed on a terminal), never from
// the command line, so it does not end up in the shell history or in ps.

#include "masterUnlockCode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

QString readHidden(const char* prompt)
{
    const bool tty = isatty(STDIN_FILENO);
    termios saved {};
    if (tty) {
        std::fputs(prompt, stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine().trimmed();
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

// Why the file cannot be written, or empty when it can. Checked first, as a
// clear that finds nothing to remove writes nothing and would look like
// success. QSettings writes a lock file and a new file beside the old one,
// and would make a missing folder itself.
QString writeProblem(const QString& path)
{
    const QFileInfo file(path);
    const QByteArray folder = QFile::encodeName(file.absolutePath());
    if (!file.absoluteDir().exists())
        return QStringLiteral("No folder %1; create it first.").arg(file.absolutePath());
    if (access(folder.constData(), W_OK | X_OK) != 0
        || (file.exists() && access(QFile::encodeName(path).constData(), W_OK) != 0))
        return QStringLiteral("Cannot write %1 (run as root).").arg(path);
    return QString();
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELMO_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stores the salted hash of a six-digit master unlock code read from standard input.\n"
        "Without --file it writes the file the tool reads (run as root)."));
    // Not addHelpOption(): its --help-all would list Qt's options, which this tool takes none of.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption fileOption(QStringLiteral("file"),
                                        QStringLiteral("Write this settings file instead."),
                                        QStringLiteral("path"));
    const QCommandLineOption clearOption(QStringLiteral("clear"),
                                         QStringLiteral("Remove the master code."));
    parser.addOption(fileOption);
    parser.addOption(clearOption);
    // A wrong command line is a usage error (2), never "cannot write" (1).
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString error = parser.errorText().isEmpty()
            ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst())
            : parser.errorText();
        std::fprintf(stderr, "%s\nTry 'quelmo-master-code --help'.\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("quelmo-master-code %s\n", QUELMO_VERSION);
        return 0;
    }

    // The installation's own folder is made when missing; one named with
    // --file must exist.
    const bool own = !parser.isSet(fileOption);
    const QString path = own ? MasterUnlockCode::filePath() : parser.value(fileOption);
    const QString problem = own && !QDir().mkpath(QFileInfo(path).absolutePath())
        ? QStringLiteral("Cannot write %1 (run as root).").arg(path)
        : writeProblem(path);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    QSettings settings(path, QSettings::IniFormat);

    if (parser.isSet(clearOption)) {
        settings.remove(QString::fromLatin1(MasterUnlockCode::kSaltKey));
        settings.remove(QString::fromLatin1(MasterUnlockCode::kHashKey));
    } else {
        const QString code = readHidden("Master unlock code (6 digits): ");
        if (!MasterUnlockCode::isValidCode(code)) {
            std::fputs("The code must be exactly six digits.\n", stderr);
            return 2;
        }
        if (isatty(STDIN_FILENO) && readHidden("Repeat: ") != code) {
            std::fputs("The codes differ; nothing stored.\n", stderr);
            return 2;
        }
        MasterUnlockCode::provision(settings, code);
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(settings.fileName()));
        return 1;
    }
    std::fprintf(stderr, "Updated %s\n", qPrintable(settings.fileName()));
    return 0;
}
