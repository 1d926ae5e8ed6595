#pragma once

#include "bindings/MozJS.h"

#include <cstddef>
#include <cstdint>

// The hand-written core functions of no class (those of the classes are rows of their tables):
// one ordered table of definitions, applied after the core classes exist.
namespace kite::script {

enum class ManualTarget : uint8_t {
    Namespace,    // the "cc" object (made when absent)
    Global,       // the global object
    Console,      // the "console" object (made when absent)
    ParserObject, // cc.PlistParser.getInstance()
};

// Read-only and permanent.
constexpr unsigned kFixedFunction = JSPROP_READONLY | JSPROP_PERMANENT;

struct ManualRow {
    ManualTarget target;
    const char* name; // null: the row only makes its target
    JSNative native;
    uint16_t length;
    unsigned attributes;
};

// The table, in definition order.
const ManualRow* manualRows(size_t* count);

// The global property `name` as an object, made a new plain object when undefined.
JSObject* js_namespace_object(JSContext* cx, JS::HandleObject global, const char* name);

} // namespace kite::script

// The registration callback of the hand-written core extensions.
void register_all_kite_manual(JSContext* cx, JS::HandleObject global);
