/*
 * Defines the link's log category; only warnings and above show by default.
 */
#include "linkLog.h"

Q_LOGGING_CATEGORY(lcLink, "quelmo.link", QtWarningMsg)
