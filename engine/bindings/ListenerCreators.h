#pragma once

#include "bindings/MozJS.h"

// The create functions of the script-made touch, mouse and keyboard listeners: each makes the
// engine listener, fills its callbacks with forwarders to the host's handlers (which call the
// methods a script sets on the listener's object) and returns the listener's object.
bool js_EventListenerTouchOneByOne_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_EventListenerTouchAllAtOnce_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_EventListenerMouse_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_EventListenerKeyboard_create(JSContext* cx, unsigned argc, JS::Value* vp);
