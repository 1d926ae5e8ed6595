#pragma once

#include "bindings/MozJS.h"

#include <cstdint>
#include <typeinfo>

// The hand-written core extensions: one ordered table of definitions, applied after the
// generated classes exist.
namespace kite::script {

enum class ManualTarget : uint8_t {
    Namespace,    // the "cc" object (made when absent)
    Prototype,    // the prototype registered for a native type (owner: its type name)
    ClassObject,  // cc.<owner>
    Global,       // the global object
    Console,      // the "console" object (made when absent)
    ParserObject, // cc.PlistParser.getInstance()
};

// Enumerable and permanent (prototypes); permanent only; read-only and permanent (the rest).
constexpr unsigned kPrototypeFunction = JSPROP_ENUMERATE | JSPROP_PERMANENT;
constexpr unsigned kHiddenFunction = JSPROP_PERMANENT;
constexpr unsigned kFixedFunction = JSPROP_READONLY | JSPROP_PERMANENT;

struct ManualRow {
    ManualTarget target;
    // The type name of a prototype's native (typeid(T).name()) or the class object's script name.
    const char* owner;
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
