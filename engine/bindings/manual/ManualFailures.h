#pragma once

#include "bindings/ErrorReporting.h"

// The source name in the hand-written core functions' error lines.
#define JSB_MANUAL_FILE "frameworks/js-bindings/bindings/manual/js_core_manual"

// Logged (the function's name in the line), raised unless an exception is pending.
#define JSB_MANUAL_ERROR(cx, function, message) JSB_REPORT_ERROR((cx), JSB_MANUAL_FILE, (function), (message))
