/*
 * Gives scripts a touch's identifier, its start, previous and current positions and its movement,
 * in a table that has no parent class.
 */
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/modules/core/CoreModule.h"

#include "base/Touch.h"

namespace kite::bind {

KITE_CLASS(CoreModule, Touch, declareTouch) {
    c.constructor<>();
    c.method("getPreviousLocationInView", KITE_FN(&Self::getPreviousLocationInView));
    c.method("getLocation", KITE_FN(&Self::getLocation));
    c.method("getDelta", KITE_FN(&Self::getDelta));
    c.method("getStartLocationInView", KITE_FN(&Self::getStartLocationInView));
    c.method("getStartLocation", KITE_FN(&Self::getStartLocation));
    // Scripts call getId; the second name is the engine's own spelling.
    c.method("getId", "getID", KITE_FN(&Self::getID));
    c.method("setTouchInfo", KITE_FN(&Self::setTouchInfo));
    c.method("getLocationInView", KITE_FN(&Self::getLocationInView));
    c.method("getPreviousLocation", KITE_FN(&Self::getPreviousLocation));
    // With no parent table to inherit them from, the lifetime rows are listed here.
    c.shared("retain", js_kite_retain, 0);
    c.shared("release", js_kite_release, 0);
}

} // namespace kite::bind
