/*
 * Declares the native entry points through which scripts start, stop and pause timers and
 * per-frame updates. They share SpiderMonkey's JSNative signature, so each can be installed as a
 * method: arguments and result travel through vp, and returning false without a pending exception
 * ends the script uncatchably.
 */
#pragma once

#include "bindings/MozJS.h"

// Scheduling of script functions: the Node prototype's (the node's own scheduler, paused while
// the node is not running) and the Scheduler prototype's (any script object as target).
bool js_CCNode_schedule(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_CCNode_scheduleOnce(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCNode_scheduleUpdateWithPriority(JSContext* cx, unsigned argc, JS::Value* vp);
// JSScheduleWrapper::update looks up the target's "update" property on each call and skips the
// frame when it is undefined.
bool js_kite_CCNode_scheduleUpdate(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCNode_unscheduleUpdate(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_CCNode_unschedule(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCNode_unscheduleAllCallbacks(JSContext* cx, unsigned argc, JS::Value* vp);

bool js_CCScheduler_schedule(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_CCScheduler_unscheduleCallbackForTarget(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_CCScheduler_scheduleUpdateForTarget(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_CCScheduler_unscheduleUpdateForTarget(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_CCScheduler_unscheduleAllCallbacksForTarget(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCScheduler_unscheduleAll(JSContext* cx, unsigned argc, JS::Value* vp);
// For a minimum of 10, JSScheduleWrapper::removeAllTargetsForMinPriority keeps a per-frame update
// of priority 9, drops one of priority 10, and drops interval timers whatever their priority.
bool js_kite_CCScheduler_unscheduleAllCallbacksWithMinPriority(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCScheduler_pauseTarget(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCScheduler_resumeTarget(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCScheduler_isTargetPaused(JSContext* cx, unsigned argc, JS::Value* vp);
