// quelmo-master-code: provisions the master unlock code for an installation.
// The code is read from standard input (not echoed on a terminal), never from
// the command line, so it does not end up in the shell history or in ps.

#include "masterUnlockCode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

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

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stores the salted hash of a six-digit master unlock code read from standard input.\n"
        "Without --file it writes the file the tool reads (run as root)."));
    parser.addHelpOption();
    const QCommandLineOption fileOption(QStringLiteral("file"),
                                        QStringLiteral("Write this settings file instead."),
                                        QStringLiteral("path"));
    const QCommandLineOption clearOption(QStringLiteral("clear"),
                                         QStringLiteral("Remove the master code."));
    parser.addOption(fileOption);
    parser.addOption(clearOption);
    parser.process(app);

    std::unique_ptr<QSettings> file;
    if (parser.isSet(fileOption))
        file = std::make_unique<QSettings>(parser.value(fileOption), QSettings::IniFormat);
    else
        file = std::make_unique<QSettings>(MasterUnlockCode::filePath(), QSettings::IniFormat);
    QSettings& settings = *file;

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
