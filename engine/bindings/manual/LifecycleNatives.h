/*
 * Declares natives with the script engine's calling convention, where false means that an
 * exception was raised and the result otherwise goes through vp.
 */
#pragma once

#include "bindings/MozJS.h"

// The small functions of the hand-written registration: reference counts, life-cycle
// passthroughs, the node's init and console.log.
bool js_kite_retain(JSContext* cx, unsigned argc, JS::Value* vp);
// May destroy the native when the script drops the last count.
bool js_kite_release(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_Node_onEnter(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_Node_onExit(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_Node_onEnterTransitionDidFinish(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_Node_onExitTransitionDidStart(JSContext* cx, unsigned argc, JS::Value* vp);
// Gives true without looking for a native.
bool js_kite_Node_init(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_Component_onEnter(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_Component_onExit(JSContext* cx, unsigned argc, JS::Value* vp);
// Takes exactly one argument; another count raises an error.
bool js_console_log(JSContext* cx, unsigned argc, JS::Value* vp);
