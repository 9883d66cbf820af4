#pragma once

// The tool's own options, --help and --version, read before the application
// object exists: a QApplication needs a display, and these must answer
// without one. Qt's own options (-platform, -style, ...) pass through to it.
namespace CommandLine {

// The purpose line --help opens with, one for each program.
inline constexpr char ToolPurpose[] = "Configures a ten-output car-audio signal processor attached over USB.";
inline constexpr char DemoPurpose[] =
    "Tries the configuration tool of a ten-output car-audio signal processor on a simulated one, without hardware.";

// Returns -1 when the tool is to start; otherwise help, the version or the
// error has been printed and this is the exit code (2 for a wrong command line).
int handle(int argc, char **argv, const char *purpose);

}
