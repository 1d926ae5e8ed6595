#pragma once

#include "bindings/MozJS.h"

#include <chipmunk/chipmunk.h>

#include <vector>

// The physics bindings' own conversions and failure report.
#define JSB_CHIPMUNK_FUNCTIONS_FILE                                                                          \
    "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_functions"
#define JSB_CHIPMUNK_CLASSES_FILE                                                                            \
    "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_auto_classes"
#define JSB_CHIPMUNK_MANUAL_FILE "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_manual"

// The log line, the message, the message raised unless an exception is pending; false.
#define JSB_CP_FAIL(cx, function, message)                                                                   \
    ::kite::script::reportBindingError((cx), JSB_CHIPMUNK_MANUAL_FILE, __LINE__, (function), (message))

// Arrays of vectors longer than this are refused before anything is allocated.
constexpr uint32_t kMaxPolyVertices = 1u << 16;

bool jsval_to_cpBB(JSContext* cx, JS::HandleValue value, cpBB* out);
JS::Value cpBB_to_jsval(JSContext* cx, cpBB box);
// A flat array [x0, y0, x1, y1, ...] of even length.
bool jsval_to_array_of_cpvect(JSContext* cx, JS::HandleValue value, std::vector<cpVect>* out);
