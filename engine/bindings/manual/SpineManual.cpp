/*
 * Lets script look up bones, slots and attachments on skeleton nodes, set debug flags, start or
 * queue animations on tracks and hear animation events. Registration puts a table of functions on
 * the prototypes of two node classes. Nearly all entries come from one template, which finds the
 * native node, checks the argument count and hands a SpineCall to a small body; the body converts
 * its arguments, acts, and answers with a snapshot or null. Listeners take their own path: a
 * wrapper kept by the binding holds the script function and its target, and the node's events
 * travel back through that wrapper into script.
 */
#include "bindings/manual/SpineManual.h"

#include "bindings/Conversions.h"
#include "bindings/ScriptingCore.h"
#include "bindings/manual/ManualHelpers.h"
#include "bindings/manual/SpineSnapshots.h"
#include "bindings/manual/StudioEventListener.h"
#include "bindings/modules/spine/SpineModule.h"
#include "bindings/table/ClassBuilder.h"

#include "ui/KeepAlive.h"

#include <string>

namespace kite::manual {

namespace {

constexpr const char* kSpineManualFile = "frameworks/js-bindings/bindings/manual/spine/jsb_kite_spine_manual";

using spine::Skeleton;
using spine::SkeletonAnimation;

// The arguments of one call, converted before any is judged.
struct SpineCall {
    JSContext* cx;
    // A reference into the frame of the running spineFunction, so a SpineCall must not outlive
    // that call.
    const JS::CallArgs& args;
    const char* binding;
    // Once false it stays false: later conversions can clear it but none sets it again, so a body
    // may test it once after the last argument.
    bool ok = true;

    std::string text(unsigned i) {
        std::string out;
        // The conversion stands left of the && so that it runs even after an earlier argument
        // failed; swapping the two would skip it.
        ok = jsval_to_std_string(cx, args[i], &out) && ok;
        return out;
    }
    int integer(unsigned i) {
        int32_t out = 0;
        ok = jsval_to_int32(cx, args[i], &out) && ok;
        return out;
    }
    // A track index from 0 to the state's last track.
    int track(unsigned i) {
        const int out = integer(i);
        // An index outside the range counts as a failed argument, so -1 ends in the same error as
        // a value that cannot be converted.
        ok = ok && bind::TrackIndex::admits(out);
        return out;
    }
    // Truth conversion cannot fail in JavaScript, so ok is left alone.
    bool flag(unsigned i) { return JS::ToBoolean(args[i]); }
    double number(unsigned i) {
        double out = 0;
        ok = JS::ToNumber(cx, args[i], &out) && ok;
        return out;
    }
    // The reported line is this one for every binding, so the binding's name is what tells failing
    // calls apart.
    bool failed() { return fail(cx, binding, "Error processing arguments", kSpineManualFile, __LINE__); }
};

template <class T>
T* spineThis(JSContext* cx, const JS::CallArgs& args, const char* binding) {
    T* node = thisNative<T>(cx, args);
    if (!node) fail(cx, binding, "Invalid Native Object", kSpineManualFile, __LINE__);
    return node;
}

// One look-up or switch: the binding's name, its count and its body (false: failed).
template <class T>
using SpineBody = bool (*)(T& node, SpineCall& call);

// Counts from Min to Max; the count message names Expected.
template <class T, const char* const* Binding, SpineBody<T> Body, unsigned Min, unsigned Max = Min,
          unsigned Expected = Min>
bool spineFunction(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T* node = spineThis<T>(cx, args, *Binding);
    if (!node) return false;
    // The node is resolved before the count is judged. With Min 0, Max 1 and Expected 1, two
    // arguments fail with a message naming 1; with Min 3 and Max 4, both three and four pass.
    if (argc < Min || argc > Max) return failCount(cx, argc, Expected);
    SpineCall call{cx, args, *Binding};
    return Body(*node, call);
}

// Sets the result; a failed conversion fails the call.
bool spineResult(SpineCall& call, JS::Value value) {
    // The value is dropped when ok is false, so callers may pass a placeholder null after a failed
    // conversion.
    if (!call.ok) return call.failed();
    call.args.rval().set(value);
    return true;
}

bool findBoneBody(Skeleton& node, SpineCall& call) {
    const std::string name = call.text(0);
    // The look-up is skipped when the name did not convert, as the text would then be empty or
    // partial. A null bone gives script null, not an error.
    return spineResult(call,
                       call.ok ? script::spine_bone_to_jsval(call.cx, node.findBone(name)) : JS::NullValue());
}

bool findSlotBody(Skeleton& node, SpineCall& call) {
    const std::string name = call.text(0);
    return spineResult(call,
                       call.ok ? script::spine_slot_to_jsval(call.cx, node.findSlot(name)) : JS::NullValue());
}

bool setDebugBonesBody(Skeleton& node, SpineCall& call) {
    node.setDebugBones(call.flag(0));
    return spineResult(call, JS::NullValue());
}

bool setDebugSlotsBody(Skeleton& node, SpineCall& call) {
    node.setDebugSolots(call.flag(0));
    return spineResult(call, JS::NullValue());
}

bool getAttachmentBody(Skeleton& node, SpineCall& call) {
    // Both names are converted before the look-up, slot first and attachment second.
    const std::string slot = call.text(0);
    const std::string attachment = call.text(1);
    return spineResult(
        call, call.ok ? script::spine_attachment_to_jsval(call.cx, node.getAttachment(slot, attachment))
                      : JS::NullValue());
}

// Tracks outside the state's give null.
bool getCurrentBody(SkeletonAnimation& node, SpineCall& call) {
    // Reads with integer, not track, so that an index such as -1 leaves ok true and yields null. A
    // value that cannot be converted still clears ok and fails the call.
    const int track = call.args.length() == 0 ? 0 : call.integer(0);
    const spine::spTrackEntry* entry =
        call.ok && bind::TrackIndex::admits(track) ? node.getCurrent(track) : nullptr;
    return spineResult(call, script::spine_track_entry_to_jsval(call.cx, entry));
}

// The entry when the track still holds it: a listener run inside the call may have replaced it,
// and the state frees what it drops when the call returns.
const spine::spTrackEntry* liveEntry(const SkeletonAnimation& node, int track,
                                     const spine::spTrackEntry* entry) {
    // The given entry may no longer belong to the state, so it is compared by address and never
    // dereferenced. A null entry skips the state altogether.
    const spine::spTrackEntry* current = entry ? node.getCurrent(track) : nullptr;
    // Covers an entry that a listener has just replaced: the new current entry still links to it
    // as its previous. The loop below covers the current entry itself and those queued behind it.
    if (current && current->previous == entry) return entry;
    for (const spine::spTrackEntry* at = current; at; at = at->next)
        if (at == entry) return entry;
    return nullptr;
}

bool setAnimationBody(SkeletonAnimation& node, SpineCall& call) {
    const int track = call.track(0);
    const std::string name = call.text(1);
    const bool loop = call.flag(2);
    // Judged before the node is touched, so a bad argument starts no animation.
    if (!call.ok) return call.failed();
    const spine::spTrackEntry* entry = node.setAnimation(track, name, loop);
    return spineResult(call, script::spine_track_entry_to_jsval(call.cx, liveEntry(node, track, entry)));
}

bool addAnimationBody(SkeletonAnimation& node, SpineCall& call) {
    const int track = call.track(0);
    const std::string name = call.text(1);
    const bool loop = call.flag(2);
    // With three arguments the delay is 0; a fourth is read as a double and narrowed to float at
    // the call.
    const double delay = call.args.length() == 4 ? call.number(3) : 0;
    if (!call.ok) return call.failed();
    const spine::spTrackEntry* entry = node.addAnimation(track, name, loop, float(delay));
    return spineResult(call, script::spine_track_entry_to_jsval(call.cx, liveEntry(node, track, entry)));
}

// These need static storage, as their addresses serve as template arguments in the registration
// table.
constexpr const char* kFindBone = "jsb_kite_spine_findBone";
constexpr const char* kFindSlot = "jsb_kite_spine_findSlot";
constexpr const char* kSetDebugBones = "jsb_kite_spine_setDebugBones";
constexpr const char* kSetDebugSlots = "jsb_kite_spine_setDebugSolots";
constexpr const char* kGetAttachment = "jsb_kite_spine_getAttachment";
constexpr const char* kGetCurrent = "jsb_kite_spine_getCurrent";
constexpr const char* kSetAnimation = "jsb_kite_spine_setAnimation";
constexpr const char* kAddAnimation = "jsb_kite_spine_addAnimation";
constexpr const char* kSetAnimationListener = "jsb_kite_spine_setAnimationListener";

// Kept apart from spineFunction because it stores raw script values instead of converting them,
// and it answers undefined where the bodies above give null.
bool setAnimationListener(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SkeletonAnimation* node = spineThis<SkeletonAnimation>(cx, args, kSetAnimationListener);
    if (!node) return false;
    if (argc != 2) return raise(cx, "Invalid number of arguments");
    // Script passes the target first and the function second; the wrapper takes them the other way
    // round.
    auto* wrapper = new JSSkeletonAnimationWrapper(args[1], args[0]);
    // The binding's is the one reference: the node holds its listener weakly.
    script::keepListener(node, "skeletonAnimationListener", wrapper);
    // Gives up the reference from new. It must follow keepListener, whose reference then keeps the
    // wrapper alive; released earlier, the wrapper would be destroyed before it was stored.
    wrapper->release();
    node->setAnimationListener(wrapper, static_cast<spine::SEL_AnimationStateEvent>(
                                            &JSSkeletonAnimationWrapper::animationCallbackFunc));
    args.rval().setUndefined();
    return true;
}

} // namespace

} // namespace kite::manual

// The function is stored first and the target second, which is why the callback reads them with
// get and getSecond.
JSSkeletonAnimationWrapper::JSSkeletonAnimationWrapper(JS::HandleValue function, JS::HandleValue target)
    : _values(function, target, "JSSkeletonAnimationWrapper") {}

void JSSkeletonAnimationWrapper::animationCallbackFunc(spine::SkeletonAnimation* node, int trackIndex,
                                                       spine::spEventType type, spine::spEvent* event,
                                                       int loopCount) {
    // An event that arrives with no script engine, context or global is dropped quietly.
    if (!ScriptingCore::hasInstance()) return;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JSObject* global = core->getGlobalObject();
    if (!cx || !global) return;
    JS::RootedObject globalObject(cx, global);
    // The realm must be entered before the node's object and the event's snapshot are made below,
    // since new objects belong to the current realm.
    JSAutoRealm realm(cx, globalObject);
    JS::RootedValueArray<5> args(cx);
    args[0].set(kite::manual::objectValue(cx, node));
    // Function and target are copied into local roots, so they survive even if the call replaces
    // this listener and its stored values go.
    JS::RootedValue function(cx, _values.get());
    if (function.isUndefined()) return;
    args[1].setInt32(trackIndex);
    args[2].setInt32(static_cast<int>(type));
    args[3].set(kite::script::spine_event_to_jsval(cx, event));
    args[4].setInt32(loopCount);
    JS::RootedValue target(cx, _values.getSecond());
    // A target that is not an object, such as undefined or a number, becomes a null this.
    if (!target.isObject()) target.setNull();
    // The function may set the node's next listener, which releases this one.
    const kite::ui::KeepAlive keep(this);
    core->executeJSFunctionWithThisObj(target, function, 5, args.begin());
}

void register_all_kite_spine_manual(JSContext* cx, JS::HandleObject) {
    using namespace kite;
    using namespace kite::manual;
    // The type names tell definePrototypeFunctions which class each row belongs to; those
    // prototypes must already exist when this runs.
    const char* skeleton = typeid(Skeleton).name();
    const char* animation = typeid(SkeletonAnimation).name();
    const bind::PrototypeFunction functions[] = {
        {skeleton, "findBone", &spineFunction<Skeleton, &kFindBone, &findBoneBody, 1>, 1},
        {skeleton, "findSlot", &spineFunction<Skeleton, &kFindSlot, &findSlotBody, 1>, 1},
        {skeleton, "setDebugBones", &spineFunction<Skeleton, &kSetDebugBones, &setDebugBonesBody, 1>, 1},
        {skeleton, "setDebugSolots", &spineFunction<Skeleton, &kSetDebugSlots, &setDebugSlotsBody, 1>, 1},
        {skeleton, "getAttachment", &spineFunction<Skeleton, &kGetAttachment, &getAttachmentBody, 2>, 1},
        // No track is track 0.
        {animation, "getCurrent", &spineFunction<SkeletonAnimation, &kGetCurrent, &getCurrentBody, 0, 1, 1>,
         1},
        {animation, "setAnimation", &spineFunction<SkeletonAnimation, &kSetAnimation, &setAnimationBody, 3>,
         3},
        {animation, "addAnimation",
         &spineFunction<SkeletonAnimation, &kAddAnimation, &addAnimationBody, 3, 4>, 4},
        {animation, "setAnimationListener", &setAnimationListener, 2},
    };
    bind::definePrototypeFunctions(cx, functions, std::size(functions));
}
