/*
 * Lets scripts schedule functions on nodes and on the Scheduler. The native Scheduler cannot call
 * a script function, so each pair of script target and callback is represented by a
 * JSScheduleWrapper, and it is the wrapper that is scheduled as the native target. Scheduling
 * converts the arguments, gets the wrapper from findOrMake, then registers it; unscheduling looks
 * the wrapper up by target, takes it off the scheduler, then removes it from the wrapper tables.
 * Both sides have to be kept in step, or the tables and the scheduler would disagree about what is
 * scheduled.
 */
#include "bindings/manual/ScheduleBindings.h"

#include "bindings/Conversions.h"
#include "bindings/Proxy.h"
#include "bindings/manual/ManualFailures.h"
#include "bindings/manual/NativeOf.h"
#include "bindings/manual/ScheduleWrapper.h"

#include "base/Scheduler.h"
#include "bindings/manual/ManualHelpers.h"
#include "core/Node.h"

#include <cmath>

using kite::script::thisNativeOf;

namespace {

// One below the largest uint32. scheduleTimer compares with exactly this value, so a script that
// passes 4294967294 itself also gets an endless timer.
constexpr uint32_t kRepeatForever = 4294967294u;
// Every callback timer shares this selector and is told apart by its wrapper. The cast to the base
// class's member type holds only while the target passed along with it really is a
// JSScheduleWrapper.
const kite::SEL_SCHEDULE kSelector = static_cast<kite::SEL_SCHEDULE>(&JSScheduleWrapper::scheduleFunc);

// Leaves an exception pending; the native must return this false for the script to see it thrown.
bool failPlainCount(JSContext* cx) {
    JS_ReportErrorUTF8(cx, "wrong number of arguments");
    return false;
}

bool failNative(JSContext* cx) {
    JS_ReportErrorUTF8(cx, "Invalid Native Object");
    return false;
}

// On failure out keeps its old value and the exception stays pending. NaN is let through, so
// undefined is accepted here and gives NaN.
bool toFloat(JSContext* cx, JS::HandleValue value, float* out) {
    double number = 0;
    if (!JS::ToNumber(cx, value, &number)) return false;
    *out = float(number);
    return true;
}

// Truncated toward zero; negative and NaN give 0, too large the largest count.
bool toRepeat(JSContext* cx, JS::HandleValue value, uint32_t* out) {
    double number = 0;
    if (!JS::ToNumber(cx, value, &number)) return false;
    // The limits are tested before the cast, because converting NaN or an out of range double to
    // an integer is undefined. 2.9 gives 2, 0.5 gives 0, and -3 gives 0.
    if (std::isnan(number) || number <= 0)
        *out = 0;
    else if (number >= 4294967295.0)
        *out = 4294967295u;
    else
        *out = uint32_t(number);
    return true;
}

bool toPriority(JSContext* cx, JS::HandleValue value, int32_t* out) {
    return jsval_to_int32(cx, value, out);
}

// The target's wrapper for the callback, else a new one recorded in both tables.
JSScheduleWrapper* findOrMake(JSContext* cx, JS::HandleObject target, JS::HandleValue callback,
                              kite::Node* node, bool update) {
    // Stays in place while the table by callback changes.
    JSScheduleWrapper::List* list = JSScheduleWrapper::listForJSObject(target);
    // Callbacks match by identity, so scheduling the same function again finds its wrapper instead
    // of adding a second one. A wrapper that is found keeps the target and the update mark it was
    // made with; node and update matter only for a new one.
    if (list)
        for (JSScheduleWrapper* wrapper : *list)
            if (wrapper->getJSCallbackFunc() == callback.get()) return wrapper;
    auto* wrapper = new JSScheduleWrapper();
    // Gives up this function's own reference, so the returned pointer does not keep the wrapper
    // alive by itself.
    wrapper->autorelease();
    JS::RootedValue thisValue(cx, JS::ObjectValue(*target));
    wrapper->setJSCallbackThis(thisValue);
    wrapper->setJSCallbackFunc(callback);
    // A node becomes the wrapper's native target. Without a node, only an object that has no
    // native behind it is recorded as script-only; a target with a proxy gets neither setting.
    if (node)
        wrapper->setTarget(node);
    else if (!jsb_get_js_proxy(target))
        wrapper->setScriptOnlyTarget(target);
    wrapper->setUpdateSchedule(update);
    JSScheduleWrapper::setTargetForSchedule(callback, wrapper);
    // Without a list for the target, the wrapper is entered by callback only.
    if (list) list->pushBack(wrapper);
    return wrapper;
}

// The target's "update" property, undefined when it has none; false when reading failed.
bool updateOf(JSContext* cx, JS::HandleObject target, JS::MutableHandleValue out) {
    bool has = false;
    // Set first, so that a missing property and a failed lookup both leave a defined value.
    out.setUndefined();
    if (!JS_HasProperty(cx, target, "update", &has)) return false;
    return !has || JS_GetProperty(cx, target, "update", out);
}

// Registers the wrapper's timer with the full form. A new timer tells the wrapper whether it can
// end by itself; an existing one only changes its interval.
void scheduleTimer(kite::Scheduler* scheduler, JSScheduleWrapper* wrapper, float interval, uint32_t repeat,
                   float delay, bool paused) {
    // Has to be asked before the schedule call below, after which the answer would be yes for a
    // new timer too. A repeat of 0 marks the timer as one that ends, kRepeatForever as one that
    // does not.
    if (!scheduler->isScheduled(kSelector, wrapper)) wrapper->setTimerEndsByItself(repeat != kRepeatForever);
    scheduler->schedule(kSelector, wrapper, interval, repeat, delay, paused);
}

// Returns the first match in list order, and null for a null list, so callers can pass on a lookup
// result without testing it. The test is a plain function pointer; whatever it has to compare with
// travels through data.
JSScheduleWrapper* firstWhere(JSScheduleWrapper::List* list, bool (*test)(JSScheduleWrapper*, const void*),
                              const void* data) {
    if (list)
        for (JSScheduleWrapper* wrapper : *list)
            if (test(wrapper, data)) return wrapper;
    return nullptr;
}

bool isUpdate(JSScheduleWrapper* wrapper, const void*) {
    return wrapper->isUpdateSchedule();
}

// args.get gives undefined beyond the last argument, so a missing argument is treated like one
// that is not an object. The pointer returned is unrooted and must go into a rooted variable at
// once, as the callers here do.
JSObject* objectArgument(const JS::CallArgs& args, unsigned index) {
    return args.get(index).isObject() ? &args.get(index).toObject() : nullptr;
}

// The common part of the node's per-frame schedules.
bool scheduleNodeUpdate(JSContext* cx, const JS::CallArgs& args, kite::Node* node, int32_t priority,
                        bool setPriority) {
    // Rooted because reading the property may run script and collect garbage.
    JS::RootedObject self(cx, kite::script::thisObjectOf(cx, args));
    JS::RootedValue update(cx);
    args.rval().setUndefined();
    if (!updateOf(cx, self, &update)) return true;
    // The wrapper is keyed by the function found now. A target with no "update" property still
    // gets one, with undefined as its callback.
    JSScheduleWrapper* wrapper = findOrMake(cx, self, update, node, true);
    // Only the call with an explicit priority stores it in the wrapper; the plain form passes 0 to
    // the scheduler and leaves the wrapper's own value alone.
    if (setPriority) wrapper->setPriority(priority);
    kite::Scheduler* scheduler = node->getScheduler();
    wrapper->setScheduler(scheduler);
    // A node that is not running gets its schedule in the paused state.
    scheduler->scheduleUpdate(wrapper, priority, !node->isRunning());
    return true;
}

} // namespace

bool js_CCNode_schedule(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1) return failPlainCount(cx);
    auto* node = thisNativeOf<kite::Node>(cx, args);
    if (!node) return JSB_MANUAL_ERROR(cx, "js_CCNode_schedule", "Invalid Native Object");
    float interval = 0, delay = 0;
    uint32_t repeat = 0;
    // Arguments are callback, interval, repeat and delay, all but the first optional. They are
    // converted before the wrapper is made, so a bad one leaves the tables unchanged.
    if ((argc >= 2 && !toFloat(cx, args[1], &interval)) || (argc >= 3 && !toRepeat(cx, args[2], &repeat)) ||
        (argc >= 4 && !toFloat(cx, args[3], &delay)))
        return JSB_MANUAL_ERROR(cx, "js_CCNode_schedule", "Error processing arguments");
    JS::RootedObject self(cx, kite::script::thisObjectOf(cx, args));
    JSScheduleWrapper* wrapper = findOrMake(cx, self, args[0], node, false);
    kite::Scheduler* scheduler = node->getScheduler();
    const bool paused = !node->isRunning();
    if (argc <= 4) wrapper->setScheduler(scheduler);
    // The short form is the full one repeating forever without a delay.
    if (argc <= 2)
        scheduleTimer(scheduler, wrapper, interval, kRepeatForever, 0, paused);
    else if (argc <= 4)
        scheduleTimer(scheduler, wrapper, interval, repeat, delay, paused);
    args.rval().setUndefined();
    return true;
}

bool js_CCNode_scheduleOnce(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1) return failPlainCount(cx);
    auto* node = thisNativeOf<kite::Node>(cx, args);
    if (!node) return JSB_MANUAL_ERROR(cx, "js_CCNode_scheduleOnce", "Invalid Native Object");
    float delay = 0;
    if (argc >= 2 && !toFloat(cx, args[1], &delay))
        return JSB_MANUAL_ERROR(cx, "js_CCNode_scheduleOnce", "Error processing arguments");
    JS::RootedObject self(cx, kite::script::thisObjectOf(cx, args));
    JSScheduleWrapper* wrapper = findOrMake(cx, self, args[0], node, false);
    kite::Scheduler* scheduler = node->getScheduler();
    wrapper->setScheduler(scheduler);
    // Interval 0 and repeat 0 make one call after the delay. As 0 is not kRepeatForever, a new
    // timer is marked as ending by itself.
    scheduleTimer(scheduler, wrapper, 0, 0, delay, !node->isRunning());
    args.rval().setUndefined();
    return true;
}

bool js_kite_CCNode_scheduleUpdateWithPriority(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = thisNativeOf<kite::Node>(cx, args);
    if (!node)
        return JSB_MANUAL_ERROR(cx, "js_kite_CCNode_scheduleUpdateWithPriority", "Invalid Native Object");
    if (argc != 1) return kite::manual::failCount(cx, argc, 1);
    int32_t priority = 0;
    if (!toPriority(cx, args[0], &priority))
        return JSB_MANUAL_ERROR(cx, "js_kite_CCNode_scheduleUpdateWithPriority",
                                "Error processing arguments");
    // Here a priority was given, so the wrapper records it.
    return scheduleNodeUpdate(cx, args, node, priority, true);
}

bool js_kite_CCNode_scheduleUpdate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = thisNativeOf<kite::Node>(cx, args);
    if (!node) return JSB_MANUAL_ERROR(cx, "js_kite_CCNode_scheduleUpdate", "Invalid Native Object");
    if (argc != 0) return kite::manual::failCount(cx, argc, 0);
    return scheduleNodeUpdate(cx, args, node, 0, false);
}

bool js_kite_CCNode_unscheduleUpdate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = thisNativeOf<kite::Node>(cx, args);
    if (!node) return failNative(cx);
    if (argc != 0) return kite::manual::failCount(cx, argc, 0);
    // Stops the node's native update. The script's update runs through a wrapper, which is a
    // scheduler target of its own and has to be stopped separately below.
    node->unscheduleUpdate();
    JS::RootedObject self(cx, kite::script::thisObjectOf(cx, args));
    if (JSScheduleWrapper* wrapper =
            firstWhere(JSScheduleWrapper::getTargetForJSObject(self), isUpdate, nullptr)) {
        // The scheduler is told first, while the table still holds the wrapper; after the removal
        // the pointer is not used again.
        node->getScheduler()->unscheduleUpdate(wrapper);
        JSScheduleWrapper::removeTargetForJSObject(self, wrapper);
    }
    args.rval().setUndefined();
    return true;
}

bool js_CCNode_unschedule(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Set before the checks, because a wrong argument count and a callback that was not scheduled
    // both end quietly with undefined.
    args.rval().setUndefined();
    if (argc != 1) return true;
    auto* node = thisNativeOf<kite::Node>(cx, args);
    if (!node) return JSB_MANUAL_ERROR(cx, "js_CCNode_unschedule", "Invalid Native Object");
    // Looked for among the node's own wrappers (a few), not among every wrapper of the function
    // (one per node when nodes schedule a method of their class).
    struct Wanted {
        JS::Value callback;
        const kite::Ref* node;
    };
    // Captures nothing, so it converts to the function pointer firstWhere takes; the node and
    // callback arrive through data. Both must match.
    auto isWanted = [](JSScheduleWrapper* wrapper, const void* data) {
        const auto* wanted = static_cast<const Wanted*>(data);
        return wrapper->getTarget() == wanted->node && wrapper->getJSCallbackFunc() == wanted->callback;
    };
    JS::RootedObject self(cx, kite::script::thisObjectOf(cx, args));
    // The bare callback value needs no rooting of its own, as the call's arguments keep it alive
    // until the native returns.
    const Wanted wanted{args[0], node};
    JSScheduleWrapper* wrapper = firstWhere(JSScheduleWrapper::getTargetForJSObject(self), isWanted, &wanted);
    if (!wrapper) return true;
    node->getScheduler()->unschedule(kSelector, wrapper);
    JSScheduleWrapper::removeTargetForJSObject(self, wrapper);
    return true;
}

bool js_kite_CCNode_unscheduleAllCallbacks(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = thisNativeOf<kite::Node>(cx, args);
    if (!node) return failNative(cx);
    if (argc != 0) return kite::manual::failCount(cx, argc, 0);
    // Covers what is scheduled on the node itself; the loop below does the same for each of its
    // wrappers.
    node->unscheduleAllCallbacks();
    JS::RootedObject self(cx, kite::script::thisObjectOf(cx, args));
    if (JSScheduleWrapper::List* list = JSScheduleWrapper::getTargetForJSObject(self))
        for (JSScheduleWrapper* wrapper : *list) node->getScheduler()->unscheduleAllForTarget(wrapper);
    // Has to follow the loop, which walks the very list this removes.
    JSScheduleWrapper::removeAllTargetsForJSObject(self);
    args.rval().setUndefined();
    return true;
}

bool js_CCScheduler_schedule(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 2) return failPlainCount(cx);
    auto* scheduler = thisNativeOf<kite::Scheduler>(cx, args);
    if (!scheduler) return JSB_MANUAL_ERROR(cx, "js_CCScheduler_schedule", "Invalid Native Object");
    float interval = 0, delay = 0;
    // Stays in force when the script gives no repeat, so target, callback and interval alone make
    // an endless timer.
    uint32_t repeat = kRepeatForever;
    JS::RootedObject target(cx, objectArgument(args, 0));
    // A target that is not an object is an error here, whereas the calls that unschedule ignore
    // one.
    if (!target || (argc >= 3 && !toFloat(cx, args[2], &interval)) ||
        (argc >= 4 && !toRepeat(cx, args[3], &repeat)) || (argc >= 5 && !toFloat(cx, args[4], &delay)))
        return JSB_MANUAL_ERROR(cx, "js_CCScheduler_schedule", "Error processing arguments");
    // There is no node to ask whether it is running, so the script decides; when omitted, the
    // timer starts unpaused.
    const bool paused = argc >= 6 && JS::ToBoolean(args[5]);
    // With a null node, findOrMake judges the target by whether it has a native proxy.
    JSScheduleWrapper* wrapper = findOrMake(cx, target, args[1], nullptr, false);
    wrapper->setScheduler(scheduler);
    scheduleTimer(scheduler, wrapper, interval, repeat, delay, paused);
    args.rval().setUndefined();
    return true;
}

bool js_CCScheduler_scheduleUpdateForTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1) return failPlainCount(cx);
    auto* scheduler = thisNativeOf<kite::Scheduler>(cx, args);
    if (!scheduler)
        return JSB_MANUAL_ERROR(cx, "js_CCScheduler_scheduleUpdateForTarget", "Invalid Native Object");
    JS::RootedObject target(cx, objectArgument(args, 0));
    if (!target)
        return JSB_MANUAL_ERROR(cx, "js_CCScheduler_scheduleUpdateForTarget", "Error processing arguments");
    args.rval().setUndefined();
    JS::RootedValue update(cx);
    if (!updateOf(cx, target, &update)) return true;
    int32_t priority = 0;
    if (argc >= 2 && !toPriority(cx, args[1], &priority))
        return JSB_MANUAL_ERROR(cx, "js_CCScheduler_scheduleUpdateForTarget", "Error processing arguments");
    const bool paused = argc >= 3 && JS::ToBoolean(args[2]);
    JSScheduleWrapper* wrapper = findOrMake(cx, target, update, nullptr, true);
    // Stored even when the script gave none, in which case it is 0, so a wrapper used again loses
    // its earlier priority.
    wrapper->setPriority(priority);
    wrapper->setScheduler(scheduler);
    scheduler->scheduleUpdate(wrapper, priority, paused);
    return true;
}

namespace {

// The Scheduler's calls on one target: the native check, the count check, then the body with the
// target object (nothing happens for a target that is not an object).
using TargetBody = void (*)(kite::Scheduler* scheduler, JS::HandleObject target, const JS::CallArgs& args);
// The count and the body are template arguments, so each use becomes its own function and a body
// can be written without any checks. A body returns nothing: finding no wrapper is not a failure,
// and the script gets undefined either way.
template <unsigned Expected, TargetBody Body>
bool onTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* scheduler = thisNativeOf<kite::Scheduler>(cx, args);
    if (!scheduler) return failNative(cx);
    if (argc != Expected) return kite::manual::failCount(cx, argc, Expected);
    args.rval().setUndefined();
    JS::RootedObject target(cx, objectArgument(args, 0));
    if (target) Body(scheduler, target, args);
    return true;
}

// Compares identity: two closures made from the same source text are different callbacks.
bool hasCallback(JSScheduleWrapper* wrapper, const void* data) {
    return wrapper->getJSCallbackFunc() == *static_cast<const JS::Value*>(data);
}

void unscheduleCallback(kite::Scheduler* scheduler, JS::HandleObject target, const JS::CallArgs& args) {
    // A plain copy is enough, since args keeps the function alive during the call.
    const JS::Value callback = args[1];
    JSScheduleWrapper* wrapper =
        firstWhere(JSScheduleWrapper::getTargetForJSObject(target), hasCallback, &callback);
    if (!wrapper) return;
    // Unscheduled before it leaves the table, so the wrapper is still held while the scheduler
    // works with it.
    scheduler->unschedule(kSelector, wrapper);
    JSScheduleWrapper::removeTargetForJSObject(target, wrapper);
}

void unscheduleUpdate(kite::Scheduler* scheduler, JS::HandleObject target, const JS::CallArgs&) {
    // Finds the wrapper by its update mark, not by the target's present "update" function, so
    // replacing that property after scheduling does not hide it.
    JSScheduleWrapper* wrapper =
        firstWhere(JSScheduleWrapper::getTargetForJSObject(target), isUpdate, nullptr);
    if (!wrapper) return;
    scheduler->unscheduleUpdate(wrapper);
    JSScheduleWrapper::removeTargetForJSObject(target, wrapper);
}

void unscheduleEverything(kite::Scheduler* scheduler, JS::HandleObject target, const JS::CallArgs&) {
    if (JSScheduleWrapper::List* list = JSScheduleWrapper::getTargetForJSObject(target))
        for (JSScheduleWrapper* wrapper : *list) scheduler->unscheduleAllForTarget(wrapper);
    // Runs after the loop, since it empties the list being walked.
    JSScheduleWrapper::removeAllTargetsForJSObject(target);
}

} // namespace

bool js_CCScheduler_unscheduleCallbackForTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Two arguments: the target and the callback.
    return onTarget<2, unscheduleCallback>(cx, argc, vp);
}

bool js_CCScheduler_unscheduleUpdateForTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    return onTarget<1, unscheduleUpdate>(cx, argc, vp);
}

bool js_CCScheduler_unscheduleAllCallbacksForTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    return onTarget<1, unscheduleEverything>(cx, argc, vp);
}

bool js_kite_CCScheduler_unscheduleAll(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* scheduler = thisNativeOf<kite::Scheduler>(cx, args);
    if (!scheduler) return JSB_MANUAL_ERROR(cx, "js_kite_CCScheduler_unscheduleAll", "Invalid Native Object");
    if (argc != 0) return kite::manual::failCount(cx, argc, 0);
    scheduler->unscheduleAll();
    // The tables are cleared for every target, matching what the scheduler has just dropped.
    JSScheduleWrapper::removeAllTargets();
    args.rval().setUndefined();
    return true;
}

bool js_kite_CCScheduler_unscheduleAllCallbacksWithMinPriority(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const char* name = "js_kite_CCScheduler_unscheduleAllCallbacksWithMinPriority";
    auto* scheduler = thisNativeOf<kite::Scheduler>(cx, args);
    if (!scheduler) return JSB_MANUAL_ERROR(cx, name, "Invalid Native Object");
    if (argc != 1) return kite::manual::failCount(cx, argc, 1);
    int32_t minimum = 0;
    if (!toPriority(cx, args[0], &minimum)) return JSB_MANUAL_ERROR(cx, name, "Error processing arguments");
    // The same minimum goes to the scheduler and to the tables, so that both let go of wrappers by
    // one limit.
    scheduler->unscheduleAllWithMinPriority(minimum);
    JSScheduleWrapper::removeAllTargetsForMinPriority(minimum);
    args.rval().setUndefined();
    return true;
}

namespace {

// A script target may have several wrappers, each a separate target to the scheduler, so pausing
// or resuming it means applying the operation to all of them. A target with none is left as it is,
// without an error.
template <void (kite::Scheduler::*Operation)(void*)>
bool eachWrapperOfTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1) return kite::manual::failCount(cx, argc, 1);
    auto* scheduler = thisNativeOf<kite::Scheduler>(cx, args);
    if (!scheduler) return failNative(cx);
    args.rval().setUndefined();
    JS::RootedObject target(cx, objectArgument(args, 0));
    if (!target) return true;
    if (JSScheduleWrapper::List* list = JSScheduleWrapper::getTargetForJSObject(target))
        for (JSScheduleWrapper* wrapper : *list) (scheduler->*Operation)(wrapper);
    return true;
}

} // namespace

bool js_kite_CCScheduler_pauseTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    return eachWrapperOfTarget<&kite::Scheduler::pauseTarget>(cx, argc, vp);
}

bool js_kite_CCScheduler_resumeTarget(JSContext* cx, unsigned argc, JS::Value* vp) {
    return eachWrapperOfTarget<&kite::Scheduler::resumeTarget>(cx, argc, vp);
}

bool js_kite_CCScheduler_isTargetPaused(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* scheduler = thisNativeOf<kite::Scheduler>(cx, args);
    if (!scheduler)
        return JSB_MANUAL_ERROR(cx, "js_kite_CCScheduler_isTargetPaused", "Invalid Native Object");
    if (argc != 1) return kite::manual::failCount(cx, argc, 1);
    JS::RootedObject target(cx, objectArgument(args, 0));
    JSScheduleWrapper::List* list = target ? JSScheduleWrapper::getTargetForJSObject(target) : nullptr;
    // The first wrapper answers for the whole target, as pauseTarget and resumeTarget switch all
    // of them together. A missing or empty list, or a target that is not an object, gives false;
    // the emptiness test has to come before at(0).
    args.rval().setBoolean(list && !list->empty() && scheduler->isTargetPaused(list->at(0)));
    return true;
}
