#pragma once

#include "2d/sprites/Sprite.h"

namespace kite {

class Node;

// The sprite an action that changes sprites works on: the target when it is a sprite or
// derives from one, else null, and the action then only takes its time.
inline Sprite* spriteTarget(Node* target) {
    return dynamic_cast<Sprite*>(target);
}

} // namespace kite
