#include "bindings/modules/spine/SpineModule.h"

#include "skeleton/SkeletonAnimation.h"

namespace kite::bind {

const ModulePolicy kSpinePolicy = {"sp",
                                   NamespaceRule::Reuse,
                                   "js_kite_spine_",
                                   "frameworks/js-bindings/bindings/auto/jsb_kite_spine_auto",
                                   MessageStyle::Family,
                                   LinkKind::Proxy,
                                   ""};

namespace {

const ClassRegistration kSpineClasses[] = {
    KITE_REGISTER(SpineModule, spine::Skeleton, declareSkeleton),
    KITE_REGISTER(SpineModule, spine::SkeletonAnimation, declareSkeletonAnimation),
};

} // namespace

} // namespace kite::bind

void register_all_kite_spine(JSContext* cx, JS::HandleObject global) {
    kite::bind::registerModule(cx, global, kite::bind::kSpinePolicy, kite::bind::kSpineClasses,
                               std::size(kite::bind::kSpineClasses));
}
