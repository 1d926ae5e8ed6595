#pragma once

#include "bindings/MozJS.h"

namespace kite {
class Action;
}

// repeat, repeatForever, _speed and easing on the ActionInterval prototype: each wraps the
// native action behind `this` and moves the script object over to the wrapper, then returns it.
bool js_kite_ActionInterval_repeat(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_ActionInterval_repeatForever(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_ActionInterval_speed(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_ActionInterval_easing(JSContext* cx, unsigned argc, JS::Value* vp);

namespace kite::manual {

// Links `object` to `wrapper` in place of its old native (which keeps no script object); the
// callback slots of the link move along. The root is named rootName (a literal).
void repointObject(JS::HandleObject object, Action* wrapper, const char* rootName);

} // namespace kite::manual
