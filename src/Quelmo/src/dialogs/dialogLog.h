#pragma once

#include <QLoggingCategory>

// Log category of the dialogs; debug output is off unless
// QT_LOGGING_RULES="quelmo.dialogs.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDialogs)
