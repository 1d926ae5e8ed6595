/*
 * Gives scripts the __ext object, through which they read state that extension natives keep in C++
 * and change the device profile's limit on remote images. The natives are reached through the
 * proxies of the script objects passed in. A changed limit stays in force after the call, as
 * nothing here puts the old one back.
 */
#include "ExtensionProbe.h"

#include "ScriptHarness.h"

#include "bindings/Proxy.h"
#include "bindings/manual/extension/NativeKeeper.h"

#include "2d/nodes/Scale9Sprite.h"
#include "extension/Control.h"
#include "platform/DeviceProfile.h"

namespace kite::test {

namespace {

// Gives null for a value that is not an object or has no proxy, so the casts in
// extensionProbeInitialised also give null and the answer is false.
Ref* extensionProbeNative(JS::HandleValue value) {
    js_proxy* proxy = value.isObject() ? jsb_get_js_proxy(&value.toObject()) : nullptr;
    return proxy ? proxy->ptr : nullptr;
}

// initialised(object): whether an init built the control or the nine-slice sprite.
bool extensionProbeInitialised(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Ref* native = extensionProbeNative(args.get(0));
    auto* control = dynamic_cast<extension::Control*>(native);
    auto* sprite = dynamic_cast<extension::Scale9Sprite*>(native);
    args.rval().setBoolean((control && control->isInitialised()) || (sprite && sprite->isInitialised()));
    return true;
}

bool extensionProbeKept(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(int32_t(script::keptWithNativeCount()));
    return true;
}

// imageCap(bytes): the profile's largest remote image.
bool extensionProbeImageCap(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double bytes = 0;
    if (!JS::ToNumber(cx, args.get(0), &bytes)) return false;
    // Changes one field in a copy of the current profile, so the other fields are set back
    // unchanged.
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.remoteImageMaxBytes = static_cast<uint64_t>(bytes);
    platform::setDeviceProfile(profile);
    args.rval().setUndefined();
    return true;
}

} // namespace

void registerExtensionProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("initialised", extensionProbeInitialised, 1, 0),
                                               JS_FN("kept", extensionProbeKept, 0, 0),
                                               JS_FN("imageCap", extensionProbeImageCap, 1, 0), JS_FS_END};
    defineTestObject(cx, global, "__ext", functions);
}

} // namespace kite::test
