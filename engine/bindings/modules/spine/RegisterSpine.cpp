/*
 * Registers the skeleton classes with a script context. SpineClasses.inc, which the module header
 * already expands for the forward and table declarations, is expanded once more here into the
 * registration table that registerModule receives with the policy.
 */
#include "bindings/modules/spine/SpineModule.h"

#include "skeleton/SkeletonAnimation.h"

namespace kite::bind {

// The extern declaration in SpineModule.h gives this constant external linkage; a const at
// namespace scope would otherwise be private to this file.
const ModulePolicy kSpinePolicy = {"sp",
                                   NamespaceRule::Reuse,
                                   "js_kite_spine_",
                                   "frameworks/js-bindings/bindings/auto/jsb_kite_spine_auto",
                                   MessageStyle::Family,
                                   LinkKind::Proxy,
                                   ""};

namespace {

// The module's list (SpineClasses.inc), in its order.
const ClassRegistration kSpineClasses[] = {
#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_REGISTER(SpineModule, ::Namespace::Type, Declare),
#include "bindings/modules/spine/SpineClasses.inc"
#undef KITE_BOUND_CLASS
};

} // namespace

} // namespace kite::bind

void register_all_kite_spine(JSContext* cx, JS::HandleObject global) {
    kite::bind::registerModule(cx, global, kite::bind::kSpinePolicy, kite::bind::kSpineClasses,
                               std::size(kite::bind::kSpineClasses));
}
