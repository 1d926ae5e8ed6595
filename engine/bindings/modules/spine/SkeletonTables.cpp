// The skeleton nodes: made from a skeleton data file and an atlas, posed, skinned, animated on
// numbered tracks.
#include "bindings/modules/spine/SpineModule.h"

#include "skeleton/SkeletonAnimation.h"

#include <new>
#include <string>

namespace kite::bind {

using spine::Skeleton;
using spine::SkeletonAnimation;

namespace {

// new sp.Skeleton(data, atlas[, scale]): any other count, or a conversion that fails, is the
// count message. A node whose files cannot be read stays empty.
template <class T>
bool skeletonConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    // T chooses both the descriptor and the class allocated below, so the name in the error
    // message and the linked object always agree.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const ClassDescriptor& cls = classOf<SpineModule, T>();
    std::string data, atlas;
    double scale = 0;
    // The count is tested first and && stops at the first failure, so no argument is read that was
    // not passed. With two arguments the last test ends at argc == 2 and scale keeps its 0; with
    // three, ToNumber fills it.
    const bool ok = (argc == 2 || argc == 3) && jsval_to_std_string(cx, args[0], &data) &&
                    jsval_to_std_string(cx, args[1], &atlas) &&
                    (argc == 2 || JS::ToNumber(cx, args[2], &scale));
    T* node = ok ? new (std::nothrow) T() : nullptr;
    if (!node) {
        // A failed conversion may have left its own exception, which is dropped so that the script
        // sees only the count message. A null from the nothrow new also ends here and is reported
        // in the same words.
        JS_ClearPendingException(cx);
        JS_ReportErrorUTF8(cx, "%s : wrong number of arguments", constructorName(cls).c_str());
        return false;
    }
    node->initWithFile(data, atlas, float(scale));
    return linkConstructed(cx, args, cls, node);
}

// Calling createWithFile by name leaves the choice among its forms to the argument types, and
// gives KITE_FN one unambiguous function for each T.
template <class T>
T* createFromFiles(const std::string& data, const std::string& atlas, float scale) {
    return T::createWithFile(data, atlas, scale);
}

} // namespace

KITE_CLASS(SpineModule, Skeleton, declareSkeleton) {
    c.parent<Node>();
    c.constructorNative(&skeletonConstructor<Skeleton>);
    c.method("setToSetupPose", KITE_FN(&Self::setToSetupPose));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("onDraw", KITE_FN(&Self::onDraw));
    c.method("setSlotsToSetupPose", KITE_FN(&Self::setSlotsToSetupPose));
    c.method("setAttachment", KITE_FN(&Self::setAttachment));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("setSkin", KITE_FN(&Self::setSkin));
    c.method("updateWorldTransform", KITE_FN(&Self::updateWorldTransform));
    c.method("setBonesToSetupPose", KITE_FN(&Self::setBonesToSetupPose));
    // Scripts say create while the native name is createWithFile. Without a scale the lambda
    // passes 0, the same value the constructor uses for two arguments, so both ways of making a
    // node agree.
    c.staticMethod(
        "create", "createWithFile",
        overloads([](const std::string& data,
                     const std::string& atlas) { return createFromFiles<Skeleton>(data, atlas, 0); },
                  KITE_FN(&createFromFiles<Skeleton>)));
}

KITE_CLASS(SpineModule, SkeletonAnimation, declareSkeletonAnimation) {
    c.parent<Skeleton>();
    c.constructorNative(&skeletonConstructor<SkeletonAnimation>);
    c.method("update", KITE_FN(&Self::update));
    c.method("setMix", KITE_FN(&Self::setMix));
    c.method("clearTracks", KITE_FN(&Self::clearTracks));
    // The lambda takes a TrackIndex where a bare int would skip the range check. SpineArg turns
    // any index below 0 or from kMaxTracks upwards into a mismatch, so clearTrack(-1) never
    // reaches the node.
    c.method(
        "clearTrack", "clearTrack",
        [](SkeletonAnimation& node, TrackIndex track) { node.clearTrack(track.value); }, Defaults<1>{});
    // The event has no script form: the row always fails.
    c.unavailable("onAnimationStateEvent", "onAnimationStateEvent",
                  [](SkeletonAnimation&, int, int, NoScriptForm<spine::spEvent*>, int) {});
    // Needed besides the create of Skeleton, which would return a plain Skeleton without tracks.
    c.staticMethod(
        "create", "createWithFile",
        overloads([](const std::string& data,
                     const std::string& atlas) { return createFromFiles<SkeletonAnimation>(data, atlas, 0); },
                  KITE_FN(&createFromFiles<SkeletonAnimation>)));
}

} // namespace kite::bind
