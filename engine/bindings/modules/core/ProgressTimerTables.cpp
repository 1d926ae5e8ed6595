// The progress timer: part of a sprite shown by a percentage, radially or as a bar.
#include "bindings/modules/core/CoreModule.h"

#include "2d/nodes/ProgressTimer.h"
#include "2d/sprites/Sprite.h"
#include "core/Node.h"

namespace kite::bind {

KITE_CLASS(CoreModule, ProgressTimer, declareProgressTimer) {
    c.parent<Node>();
    c.constructor<>();
    c.method("initWithSprite", KITE_FN(&Self::initWithSprite));
    c.method("isReverseDirection", KITE_FN(&Self::isReverseDirection));
    c.method("setBarChangeRate", KITE_FN(&Self::setBarChangeRate));
    c.method("getPercentage", KITE_FN(&Self::getPercentage));
    c.method("setSprite", KITE_FN(&Self::setSprite));
    c.method("getType", KITE_FN(&Self::getType));
    c.method("getSprite", KITE_FN(&Self::getSprite));
    c.method("setMidpoint", KITE_FN(&Self::setMidpoint));
    c.method("getBarChangeRate", KITE_FN(&Self::getBarChangeRate));
    // Through the setter: a reverse bar has twice the vertices, which it then rebuilds.
    c.method("setReverseDirection", KITE_FN(&Self::setReverseDirection), CountWithoutNumbers);
    c.method("getMidpoint", KITE_FN(&Self::getMidpoint));
    c.method("setPercentage", KITE_FN(&Self::setPercentage));
    c.method("setType", KITE_FN(&Self::setType));
    c.staticMethod("create", KITE_FN(&ProgressTimer::create));
    c.ctor();
}

} // namespace kite::bind
