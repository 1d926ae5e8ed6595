#pragma once

#include <cstdint>

namespace kite::bind {

// How a module's failures read: the family's "<binding> : ..." texts (counts reported at once,
// unlogged), or the plain texts without a name, every failure logged.
enum class MessageStyle : uint8_t { Family, Plain };

// How script objects find their natives: the proxy record of a kite::Ref, or the handle record
// of a plain library object (one private slot, a finalizer that ends the link and frees what
// the object owns).
enum class LinkKind : uint8_t { Proxy, Handle };

// What a module's namespace object becomes at registration: the global's existing object
// (made when undefined), or a new object each time.
enum class NamespaceRule : uint8_t { Reuse, Replace };

struct ModulePolicy {
    const char* namespaceName; // "cc", "ccui", "ccs", "cp", "gl"
    NamespaceRule namespaceRule;
    const char* bindingPrefix; // "js_kite_", "js_kite_ui_", "JSB_"
    const char* sourceFile;    // the File of the log line
    MessageStyle style;
    LinkKind link;
    // Root names are the qualified native class name with this leading text removed
    // ("" keeps "kite::Event"; "kite::" gives "studio::Armature").
    const char* rootStrip;
    // The plain style's text for a `this` without a native.
    const char* thisFailure = "Invalid Native Object";
};

} // namespace kite::bind
