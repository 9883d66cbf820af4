/*
 * Defines three logging categories that show info messages and above by default.
 */
#include "appLog.h"

Q_LOGGING_CATEGORY(lcApp, "quelmo.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWindow, "quelmo.window", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWidgets, "quelmo.widgets", QtInfoMsg)
