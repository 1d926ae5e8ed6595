#pragma once

#include "bindings/table/CallbackTraits.h"
#include "bindings/table/Module.h"
#include "bindings/table/StrictArg.h"

#include <type_traits>

#define KITE_BOUND_CLASS(Namespace, Type, Declare)                                                           \
    namespace Namespace {                                                                                    \
    class Type;                                                                                              \
    }
#include "bindings/modules/extension/ExtensionClasses.inc"
#undef KITE_BOUND_CLASS

// The extension module: its classes join the core's in "cc", js_kite_extension_ names, the
// family's messages, proxy links, roots "kite::extension::X".
namespace kite::bind {

extern const ModulePolicy kExtensionPolicy;

// A native of another class never passes for the parameter's; controls, views, edit boxes and
// nine-slice sprites built bare by scripts do nothing until an init row built their parts.
struct ExtensionModule : StrictProxyModule {};

#define KITE_BOUND_CLASS(Namespace, Type, Declare)                                                           \
    KITE_CLASS_DECL(ExtensionModule, ::Namespace::Type, Declare);
#include "bindings/modules/extension/ExtensionClasses.inc"
#undef KITE_BOUND_CLASS

} // namespace kite::bind

// The generated extension module: 18 classes in "cc", right after the core classes.
void register_all_kite_extension(JSContext* cx, JS::HandleObject global);
