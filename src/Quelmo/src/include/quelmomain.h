#pragma once

class QApplication;

// The program: single instance, screen constraint, number locale, style
// sheet, then the window manager and the event loop. Returns the exit code.
// purpose: the program's line in --help (CommandLine::ToolPurpose, ...).
int quelmoMain(int argc, char **argv, const char *purpose);

// Nothing draws with OpenGL, yet the first native window would make the xcb
// platform load its GL integration (about half the resident memory and a
// third of the start-up time). Unless the user chose one, none is loaded.
void skipUnusedOpenGl();

// What the tool sets before its application exists: no unused OpenGL, and
// scaling by the screen's own pixel ratio, fractions kept. Whatever builds
// the tool's windows outside it (tests, benchmarks) starts the same way.
void prepareApplication();

// Large blocks (pictures, paint buffers, a window's backing image) are
// mapped each on its own and given back when freed. The C library would
// otherwise raise its threshold for that on the first such free and place
// the next ones in the heap, where every window built anew (a language
// switch) leaves holes that keep the heap from shrinking.
void mapLargeBlocksApart();

// Number locale, the CJK font standing in for the families the windows
// name, and the style sheet: how every window of the tool looks. Logs the
// locale it made the default.
void applyLookAndLocale(QApplication &app);
