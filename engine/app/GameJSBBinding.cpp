/*
 * Describes GameJSB to the script engine as data: a policy for the module, a function that
 * declares the class, and a table of classes. register_all_kite_custom hands the policy and the
 * table to registerModule.
 */
#include "app/GameJSBBinding.h"

#include "2d/nodes/RenderTexture.h"
#include "app/GameJSB.h"
#include "bindings/table/Module.h"
#include "bindings/table/ValueTraits.h"

#include <iterator>

namespace kite::bind {

namespace {

// An empty type that serves as a tag. KITE_CLASS and KITE_REGISTER below have to name the same
// tag, class and declaring function.
struct CustomModule : ProxyModule {};

const ModulePolicy kCustomPolicy = {"cc",
                                    NamespaceRule::Reuse,
                                    "js_kite_custom_",
                                    "frameworks/js-bindings/bindings/auto/jsb_kite_custom",
                                    MessageStyle::Family,
                                    LinkKind::Proxy,
                                    ""};

// The quoted names are the ones scripts use, so renaming a C++ method must leave them alone.
// service and setService are not declared, which keeps the pointer out of the scripts' reach here.
KITE_CLASS(CustomModule, GameJSB, declareGameJSB) {
    c.constructor<>();
    c.method("setVPaylogState", KITE_FN(&Self::setVPaylogState));
    c.method("doSomeString", KITE_FN(&Self::doSomeString));
    c.method("init", KITE_FN(&Self::init));
    c.method("loadPic", KITE_FN(&Self::loadPic));
    c.method("gotoPay", KITE_FN(&Self::gotoPay));
    c.method("getVerifyOrderNos", KITE_FN(&Self::getVerifyOrderNos));
    c.method("openSdkView", KITE_FN(&Self::openSdkView));
    c.method("sendLocalPushMsg", KITE_FN(&Self::sendLocalPushMsg));
    c.method("pixelReadFromRenderTexture", KITE_FN(&Self::pixelReadFromRenderTexture));
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("sharedGJSB", KITE_FN(&Self::sharedGJSB));
}

const ClassRegistration kCustomClasses[] = {
    KITE_REGISTER(CustomModule, GameJSB, declareGameJSB),
};

} // namespace

} // namespace kite::bind

void register_all_kite_custom(JSContext* cx, JS::HandleObject global) {
    // The count comes from the array itself, so a further class needs just its entry in the table.
    kite::bind::registerModule(cx, global, kite::bind::kCustomPolicy, kite::bind::kCustomClasses,
                               std::size(kite::bind::kCustomClasses));
}
