/*
 * Answers the command line before the real application is built. It prints help or the version, or
 * refuses unknown options and positional arguments, and lets Qt's own options through by declaring
 * them hidden. handle() returns -1 when the program should go on, 0 after printing help or the
 * version, and 2 after printing an error to stderr.
 */
#include "commandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

struct QtOption
{
    const char *name;
    bool takesValue;
};

// What QGuiApplication, QApplication and the xcb platform take from the
// command line themselves; they are read there, only skipped here.
constexpr QtOption kQtOptions[] = {
    {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},        {"qwindowgeometry", true},    {"geometry", true},
    {"qwindowtitle", true},  {"title", true},              {"qwindowicon", true},
    {"icon", true},          {"session", true},            {"display", true},
    {"name", true},          {"visual", true},             {"style", true},
    {"stylesheet", true},    {"qmljsdebugger", true},      {"reverse", false},
    {"testability", false},  {"nograb", false},            {"dograb", false},
    {"widgetcount", false},
};

}

int CommandLine::handle(int argc, char **argv, const char *purpose)
{
    // With no arguments there is nothing to answer, so no temporary application is built.
    if (argc <= 1)
        return -1;
    // QCoreApplication takes its count by reference, so it gets a copy and the caller's argc is
    // left as it was.
    int count = argc;
    QCoreApplication app(count, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELMO_VERSION));

    QCommandLineParser parser;
    // Single-dash words such as -platform are read as long options, the way Qt reads them itself.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromUtf8(purpose)
                                     + QStringLiteral("\nQt's own options (-platform, -style, ...) are taken as well."));
    // Not addHelpOption(): its --help-all would offer Qt's options, which are Qt's to document.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    // Each Qt option is declared hidden so the parser accepts it, with its value when it takes
    // one, instead of reporting it as unknown.
    for (const QtOption &qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name), QString(),
                                  qt.takesValue ? QStringLiteral("value") : QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const QString program = QCoreApplication::applicationName();
    QString error;
    // A failed parse and a leftover positional argument both end in one error line, a hint at
    // --help and exit code 2.
    if (!parser.parse(QCoreApplication::arguments()))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(program), qPrintable(error),
                     qPrintable(program));
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(program), QUELMO_VERSION);
        return 0;
    }
    // Neither help nor the version was asked for, so -1 tells the caller to start normally.
    return -1;
}
