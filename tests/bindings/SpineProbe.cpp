#include "SpineProbe.h"

#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/manual/NativeOf.h"

#include "skeleton/SkeletonAnimation.h"

namespace kite::test {
namespace {

// linkBack(node, track, on): the current entry's previous entry gets it as next (on), or none.
// True when the track has both entries.
bool spineProbeLinkBack(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = script::nativeOf<spine::SkeletonAnimation>(args.get(0));
    int32_t track = 0;
    if (!node || !jsval_to_int32(cx, args.get(1), &track)) return false;
    spine::spTrackEntry* current = node->getCurrent(track);
    const bool linked = current && current->previous;
    if (linked) current->previous->next = JS::ToBoolean(args.get(2)) ? current : nullptr;
    args.rval().setBoolean(linked);
    return true;
}

} // namespace

void registerSpineProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("linkBack", spineProbeLinkBack, 3, 0), JS_FS_END};
    defineTestObject(cx, global, "__skel", functions);
}

} // namespace kite::test
