#pragma once

#include "bindings/MozJS.h"

namespace kite::script {

// Takes the pending exception, if any, hands it to ScriptingCore::reportError (and its stack
// to the script log sink) and clears it. True when there was one.
bool reportPendingException(JSContext* cx);

// The standard failure report of hand-written bindings: logs
// "jsb: ERROR: File <file>: Line: <line>, Function: <function>" and the message, raises the
// message unless an exception is pending, and returns false.
bool reportBindingError(JSContext* cx, const char* file, int line, const char* function, const char* message);

} // namespace kite::script

// The source names in binding error lines.
#define JSB_CONVERSIONS_FILE "frameworks/js-bindings/bindings/manual/js_manual_conversions"
#define JSB_CORE_FILE "frameworks/js-bindings/bindings/manual/ScriptingCore"

#define JSB_REPORT_ERROR(cx, file, function, message)                                                        \
    ::kite::script::reportBindingError((cx), (file), __LINE__, (function), (message))
