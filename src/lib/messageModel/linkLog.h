#pragma once

#include <QLoggingCategory>

// The device link's log: debug lines are off unless switched on with
// QT_LOGGING_RULES="quelmo.link.debug=true"; warnings are always on.
Q_DECLARE_LOGGING_CATEGORY(lcLink)
