#pragma once

#include "bindings/table/Module.h"
#include "bindings/table/ValueTraits.h"

#include <type_traits>

#define KITE_BOUND_CLASS(Namespace, Type, Declare)                                                           \
    namespace Namespace {                                                                                    \
    class Type;                                                                                              \
    }
#include "bindings/modules/builder/BuilderClasses.inc"
#undef KITE_BOUND_CLASS

// The scene-file reader's module: "cc", js_kite_builder_ names, the family's messages.
namespace kite::bind {

extern const ModulePolicy kBuilderPolicy;

// Object arguments, engine classes and the reader's callback interfaces alike: a native of
// another class is never taken for the parameter's (it stops the call as an object without a
// native would).
template <class T>
struct BuilderArg : DefaultArg<T> {};
template <class T>
requires std::is_polymorphic_v<T>
struct BuilderArg<T*> : ObjectArg<T, Read::Abort> {
};

struct BuilderModule : ProxyModule {
    template <class T>
    using Arg = BuilderArg<T>;
};

#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_CLASS_DECL(BuilderModule, ::Namespace::Type, Declare);
#include "bindings/modules/builder/BuilderClasses.inc"
#undef KITE_BOUND_CLASS

} // namespace kite::bind

// The generated builder module: "BuilderAnimationManager" and "_Reader" in "cc".
void register_all_kite_builder(JSContext* cx, JS::HandleObject global);
