#pragma once

#include "2d/particles/ParticleSystemQuad.h"
#include "math/Color.h"
#include "math/Vec2.h"

namespace kite::test {

// Makes the system emit at once and keep its particles: squares of `size` points of one colour
// at the system's position, living long.
inline void makeSteadyEmitter(ParticleSystemQuad* system, const Color4F& color, const Vec2& position,
                              float size = 8) {
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setLife(100);
    system->setEmissionRate(1000);
    system->setStartSize(size);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setStartColor(color);
    system->setEndColor(color);
    system->setPosition(position);
}

} // namespace kite::test
