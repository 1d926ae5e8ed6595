/*
 * Holds the builder module's policy and class list and hands both to registerModule. The list is
 * expanded from BuilderClasses.inc, which BuilderModule.h also expands for its declarations, so a
 * class added there is both declared and registered.
 */
#include "bindings/modules/builder/BuilderModule.h"

#include "builder/KBAnimationManager.h"
#include "builder/KBReader.h"

namespace kite::bind {

// The extern declaration in the header gives this const external linkage; without it the object
// would be private to this file.
const ModulePolicy kBuilderPolicy = {"cc",
                                     NamespaceRule::Reuse,
                                     "js_kite_builder_",
                                     "frameworks/js-bindings/bindings/auto/jsb_kite_builder_auto",
                                     MessageStyle::Family,
                                     LinkKind::Proxy,
                                     "kite::"};

namespace {

// The module's list (BuilderClasses.inc), in its order.
const ClassRegistration kBuilderClasses[] = {
#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_REGISTER(BuilderModule, ::Namespace::Type, Declare),
#include "bindings/modules/builder/BuilderClasses.inc"
#undef KITE_BOUND_CLASS
};

} // namespace

} // namespace kite::bind

void register_all_kite_builder(JSContext* cx, JS::HandleObject global) {
    kite::bind::registerModule(cx, global, kite::bind::kBuilderPolicy, kite::bind::kBuilderClasses,
                               std::size(kite::bind::kBuilderClasses));
}
