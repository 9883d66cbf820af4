#pragma once

// The program: single instance, screen constraint, number locale, style
// sheet, then the window manager and the event loop. Returns the exit code.
int quelmoMain(int argc, char **argv);
