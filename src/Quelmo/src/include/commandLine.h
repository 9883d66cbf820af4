#pragma once

// The tool's own options, --help and --version, read before the application
// object exists: a QApplication needs a display, and these must answer
// without one. Qt's own options (-platform, -style, ...) pass through to it.
namespace CommandLine {

// Returns -1 when the tool is to start; otherwise help, the version or the
// error has been printed and this is the exit code (2 for a wrong command line).
int handle(int argc, char **argv);

}
