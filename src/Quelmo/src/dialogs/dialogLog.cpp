/*
 * Defines the dialogs' category, with info and higher levels on by default.
 */
#include "dialogLog.h"

Q_LOGGING_CATEGORY(lcDialogs, "quelmo.dialogs", QtInfoMsg)
