#pragma once

#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "actions/Sequence.h"

namespace kite::test {

// Three quarter-second moves one after the other under sine, back and exponential eases.
inline constexpr float kEasedLeg = 0.25f;
inline const Vec2 kEasedLegMoves[3] = {{40, 0}, {0, 30}, {-40, -30}};

inline ActionInterval* easedLegSequence() {
    return Sequence::create(EaseSineInOut::create(MoveBy::create(kEasedLeg, kEasedLegMoves[0])),
                            EaseBackOut::create(MoveBy::create(kEasedLeg, kEasedLegMoves[1])),
                            EaseExponentialIn::create(MoveBy::create(kEasedLeg, kEasedLegMoves[2])), nullptr);
}

} // namespace kite::test
