#include "bindings/modules/builder/BuilderModule.h"

#include "builder/KBAnimationManager.h"
#include "builder/KBReader.h"

namespace kite::bind {

const ModulePolicy kBuilderPolicy = {"cc",
                                     NamespaceRule::Reuse,
                                     "js_kite_builder_",
                                     "frameworks/js-bindings/bindings/auto/jsb_kite_builder_auto",
                                     MessageStyle::Family,
                                     LinkKind::Proxy,
                                     "kite::"};

namespace {

const ClassRegistration kBuilderClasses[] = {
    KITE_REGISTER(BuilderModule, builder::KBAnimationManager, declareKBAnimationManager),
    KITE_REGISTER(BuilderModule, builder::KBReader, declareKBReader),
};

} // namespace

} // namespace kite::bind

void register_all_kite_builder(JSContext* cx, JS::HandleObject global) {
    kite::bind::registerModule(cx, global, kite::bind::kBuilderPolicy, kite::bind::kBuilderClasses,
                               std::size(kite::bind::kBuilderClasses));
}
