#pragma once

#include <QLoggingCategory>

// The application's log categories: debug lines are off unless switched on
// with QT_LOGGING_RULES (for example "quelmo.*.debug=true"); warnings are
// always on. The dialogs log under quelmo.dialogs, the device link under
// quelmo.link.
Q_DECLARE_LOGGING_CATEGORY(lcApp)     // quelmo.app: start-up, window manager
Q_DECLARE_LOGGING_CATEGORY(lcWindow)  // quelmo.window: the main window and its areas
Q_DECLARE_LOGGING_CATEGORY(lcWidgets) // quelmo.widgets: controls and the side panel
