#pragma once

#include "bindings/table/CallbackTraits.h"
#include "bindings/table/Module.h"
#include "bindings/table/StrictArg.h"

#include "ui/Widget.h"

#include <type_traits>

#define KITE_BOUND_CLASS(Namespace, Type, Declare)                                                           \
    namespace Namespace {                                                                                    \
    class Type;                                                                                              \
    }
#include "bindings/modules/ui/UiClasses.inc"
#undef KITE_BOUND_CLASS

// The ui module: "ccui", js_kite_ui_ names, the family's messages, proxy links.
namespace kite::bind {

extern const ModulePolicy kUiPolicy;

// A native of another class is never taken for the parameter's; widgets built bare by scripts do
// nothing in their rows until their init made the renderers.
struct UiModule : StrictProxyModule {};

#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_CLASS_DECL(UiModule, ::Namespace::Type, Declare);
#include "bindings/modules/ui/UiClasses.inc"
#undef KITE_BOUND_CLASS

} // namespace kite::bind

// The generated ui module: 26 classes in "ccui", after the core classes.
void register_all_kite_ui(JSContext* cx, JS::HandleObject global);
