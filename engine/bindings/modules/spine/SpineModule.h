#pragma once

#include "bindings/table/Module.h"
#include "bindings/table/ValueTraits.h"

#include "skeleton/runtime/AnimationState.h"

#define KITE_BOUND_CLASS(Namespace, Type, Declare)                                                           \
    namespace Namespace {                                                                                    \
    class Type;                                                                                              \
    }
#include "bindings/modules/spine/SpineClasses.inc"
#undef KITE_BOUND_CLASS

// The skeleton module: "sp", js_kite_spine_ names, the family's messages.
namespace kite::bind {

extern const ModulePolicy kSpinePolicy;

// A track of an animation state: an integer from 0 to the state's last track.
struct TrackIndex {
    int value = 0;
    static bool admits(int32_t index) { return index >= 0 && index < spine::spAnimationState::kMaxTracks; }
};

template <class T>
struct SpineArg : DefaultArg<T> {};
template <>
struct SpineArg<TrackIndex> {
    using Storage = int32_t;
    static Read read(JSContext* cx, const JS::CallArgs& args, JS::HandleValue v, Storage& s) {
        const Read r = DefaultArg<int32_t>::read(cx, args, v, s);
        return r == Read::Ok && !TrackIndex::admits(s) ? Read::Mismatch : r;
    }
    static TrackIndex pass(Storage s) { return {s}; }
};

struct SpineModule : ProxyModule {
    template <class T>
    using Arg = SpineArg<T>;
};

#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_CLASS_DECL(SpineModule, ::Namespace::Type, Declare);
#include "bindings/modules/spine/SpineClasses.inc"
#undef KITE_BOUND_CLASS

} // namespace kite::bind

// The generated skeleton module: "Skeleton" and "SkeletonAnimation" in "sp".
void register_all_kite_spine(JSContext* cx, JS::HandleObject global);
