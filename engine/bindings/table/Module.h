#pragma once

#include "bindings/table/ClassBuilder.h"

#include <cstddef>

// A module: its policy, its traits and its registration list (parents first).
namespace kite::bind {

using ClassRegistration = bool (*)(ModuleContext& module);

template <class M, class T, void (*Declare)(ClassBuilder<M, T>&)>
bool registerClass(ModuleContext& module) {
    ClassBuilder<M, T> builder(module);
    Declare(builder);
    return builder.finish();
}

// Finds or makes the namespace object by the policy's rule, then registers the classes in
// order; a class whose parent is missing stops the module (reported).
bool registerModule(JSContext* cx, JS::HandleObject global, const ModulePolicy& policy,
                    const ClassRegistration* classes, size_t count);
// The namespace object by the policy's rule; null on failure.
JSObject* namespaceObject(JSContext* cx, JS::HandleObject global, const ModulePolicy& policy);

// The default traits; a module overrides what it needs.
struct ProxyModule {
    static constexpr LinkKind link = LinkKind::Proxy;
    template <class T>
    using Arg = DefaultArg<T>;
    template <class T>
    using Result = DefaultResult<T>;
};

} // namespace kite::bind

#define KITE_REGISTER(Module, Type, Declare) &::kite::bind::registerClass<Module, Type, Declare>
