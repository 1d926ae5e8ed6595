#pragma once

#include "bindings/MozJS.h"

// The "cp" module (made anew at each registration), then cc.PhysicsSprite and
// cc.PhysicsDebugNode.
void register_all_chipmunk(JSContext* cx, JS::HandleObject global);
