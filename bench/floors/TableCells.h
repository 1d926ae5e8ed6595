// What the table view benchmarks share: the 1136 x 640 headless target and the cells' sprite.
#pragma once

#include "harness/HeadlessTarget.h"

namespace kite {
class Sprite;
}

namespace kite::bench {

inline constexpr int kTableTargetWidth = 1136;
inline constexpr int kTableTargetHeight = 640;
inline constexpr float kTableCellHeight = 50;

HeadlessTarget& tableTarget();
// A grey sprite across the target, 2 points lower than a cell; autoreleased.
Sprite* tableCellSprite();

} // namespace kite::bench
