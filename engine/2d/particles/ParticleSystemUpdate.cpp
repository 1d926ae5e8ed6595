// Birth and per-frame motion of particles.
#include "2d/particles/ParticleBatchNode.h"
#include "2d/particles/ParticleSystem.h"
#include "math/MathBase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kite {

namespace {

// This is -180 / pi. The sign turns counterclockwise radians into the clockwise degrees that
// particle rotation uses.
constexpr float kRadiansToNegativeDegrees = -57.29577951f;

// Uniform in [-1, 1], from the process-wide generator, in single precision.
float randomMinus1To1() {
    const float n = static_cast<float>(std::rand());
    // The scale matches a RAND_MAX of 2147483647. That value rounds up to 2147483648 as a float,
    // so the upper end is exactly 1, and 0 gives -1.
    return 2.0f * (n * (1.0f / 2147483648.0f)) - 1.0f;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

// Draws start and end values around the configured ones and turns each difference into a rate per
// second, which stepParticle multiplies by dt. The order of the random draws matters: rearranging
// them changes the result for a given seed.
void ParticleSystem::initParticle(ParticleRecord* particle) {
    particle->lifeLeft = _life + _lifeVar * randomMinus1To1();
    // The negated test also turns NaN into 0. Divisions by a zero life below may give infinities
    // or NaN, but stepParticle retires such a record before using them.
    if (!(particle->lifeLeft > 0)) particle->lifeLeft = 0;

    particle->position.x = _sourcePosition.x + _posVar.x * randomMinus1To1();
    particle->position.y = _sourcePosition.y + _posVar.y * randomMinus1To1();

    Color4F start;
    start.r = clamp01(_startColor.r + _startColorVar.r * randomMinus1To1());
    start.g = clamp01(_startColor.g + _startColorVar.g * randomMinus1To1());
    start.b = clamp01(_startColor.b + _startColorVar.b * randomMinus1To1());
    start.a = clamp01(_startColor.a + _startColorVar.a * randomMinus1To1());
    Color4F end;
    end.r = clamp01(_endColor.r + _endColorVar.r * randomMinus1To1());
    end.g = clamp01(_endColor.g + _endColorVar.g * randomMinus1To1());
    end.b = clamp01(_endColor.b + _endColorVar.b * randomMinus1To1());
    end.a = clamp01(_endColor.a + _endColorVar.a * randomMinus1To1());
    const float life = particle->lifeLeft;
    particle->color = start;
    // Going from 1 to 0 over 2 seconds gives -0.5 per second. As both ends are clamped, the values
    // between them stay within range too.
    particle->colorDelta.r = (end.r - start.r) / life;
    particle->colorDelta.g = (end.g - start.g) / life;
    particle->colorDelta.b = (end.b - start.b) / life;
    particle->colorDelta.a = (end.a - start.a) / life;

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    particle->size = startSize;
    // This marker value means the size stays constant, so the end variance is not drawn at all.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        particle->sizeDelta = 0;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        particle->sizeDelta = (endSize - startSize) / life;
    }

    const float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    particle->rotation = startSpin;
    particle->rotationDelta = (endSpin - startSpin) / life;

    // The emitter's place at birth, against which stepParticle measures later movement. The
    // grouped type leaves it unset because it is not read there.
    if (_positionType == PositionType::FREE)
        particle->startPosition = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        particle->startPosition = _position;

    const float a = (_angle + _angleVar * randomMinus1To1()) * kDegreesToRadians;

    if (_emitterMode == Mode::GRAVITY) {
        const Vec2 v(std::cos(a), std::sin(a));
        const float s = _modeA.speed + _modeA.speedVar * randomMinus1To1();
        particle->modeA.direction = v * s;
        particle->modeA.radialAccel = _modeA.radialAccel + _modeA.radialAccelVar * randomMinus1To1();
        particle->modeA.tangentialAccel =
            _modeA.tangentialAccel + _modeA.tangentialAccelVar * randomMinus1To1();
        if (_modeA.rotationIsDir) {
            const Vec2& dir = particle->modeA.direction;
            // Replaces the start spin with the direction of flight: straight up (0, 1) gives -90.
            // This happens at birth only; later turns of the direction do not change the rotation,
            // though rotationDelta still applies.
            particle->rotation = std::atan2(dir.y, dir.x) * kRadiansToNegativeDegrees;
        }
    } else {
        const float startRadius = _modeB.startRadius + _modeB.startRadiusVar * randomMinus1To1();
        const float endRadius = _modeB.endRadius + _modeB.endRadiusVar * randomMinus1To1();
        particle->modeB.radius = startRadius;
        // The marker is compared with the configured end radius, before variance is added.
        particle->modeB.radiusDelta =
            _modeB.endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0.0f : (endRadius - startRadius) / life;
        particle->modeB.angle = a;
        particle->modeB.angularSpeed =
            (_modeB.rotatePerSecond + _modeB.rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
    }
}

// Emits new particles first, then moves all live ones, so newborns take their first step in the
// same call.
void ParticleSystem::update(float dt) {
    // A zero rate is excluded because its reciprocal is taken below.
    if (_isActive && _emissionRate != 0) {
        if (_particleCount < _totalParticles) {
            const float rate = 1.0f / _emissionRate;
            _emitCounter += dt;
            // Time left over carries to the next frame: at one birth per 0.1 seconds, a step of
            // 0.25 emits two and keeps 0.05.
            while (_emitCounter > rate) {
                const bool added = addParticle();
                _emitCounter -= rate;
                // Also ends the loop when the rate is infinite, where the interval is 0 and the
                // counter would not go down.
                if (!added || _particleCount >= _totalParticles) break;
            }
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    // Restarts the count of quads filled. updateQuadWithParticle uses it as the slot for own
    // quads, and postStep and draw use it as their length.
    _particleIndex = 0;
    Vec2 currentPosition = Vec2::ZERO;
    if (_positionType == PositionType::FREE)
        currentPosition = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        currentPosition = _position;

    // The index advances only past survivors. After a death the last record has moved into this
    // place and must be stepped next.
    for (int i = 0; i < _particleCount;) {
        bool removed = false;
        if (stepParticle(i, dt, currentPosition, removed)) {
            ++i;
        } else if (removed) {
            return; // this node may be gone
        }
    }

    if (_visible && !_batchNode) postStep();
}

// Ages and moves one record. Returns true if it lives on; false means it died, and removed then
// tells whether the system also left its parent.
bool ParticleSystem::stepParticle(int index, float dt, const Vec2& currentPosition, bool& removed) {
    ParticleRecord* p = &_particles[index];
    p->lifeLeft -= dt;

    if (p->lifeLeft > 0) {
        if (_emitterMode == Mode::RADIUS) {
            p->modeB.angle += p->modeB.angularSpeed * dt;
            p->modeB.radius += p->modeB.radiusDelta * dt;
            // The particle sits opposite its angle: angle 0 with radius 10 gives (-10, 0).
            p->position.x = -std::cos(p->modeB.angle) * p->modeB.radius;
            p->position.y = -std::sin(p->modeB.angle) * p->modeB.radius * static_cast<float>(_yCoordFlipped);
        } else {
            Vec2 radial = Vec2::ZERO;
            // At the origin there is no outward direction, so radial and tangential acceleration
            // are zero there.
            if (p->position.x != 0 || p->position.y != 0) radial = p->position.getNormalized();
            Vec2 tangential(-radial.y, radial.x);
            radial *= p->modeA.radialAccel;
            tangential *= p->modeA.tangentialAccel;
            const Vec2 accel = radial + tangential + _modeA.gravity;
            // Velocity is updated before position, so the new acceleration already counts in this
            // step.
            p->modeA.direction += accel * dt;
            p->position += p->modeA.direction * dt * static_cast<float>(_yCoordFlipped);
        }

        p->color.r += p->colorDelta.r * dt;
        p->color.g += p->colorDelta.g * dt;
        p->color.b += p->colorDelta.b * dt;
        p->color.a += p->colorDelta.a * dt;
        p->size += p->sizeDelta * dt;
        if (!(p->size > 0)) p->size = 0;
        p->rotation += p->rotationDelta * dt;

        Vec2 newPosition = p->position;
        // Subtracts how far the emitter has moved since birth, which keeps the particle where it
        // was emitted. Born at 100 with the emitter now at 130, a particle at 5 is placed at -25,
        // which is still 105 outside.
        if (_positionType != PositionType::GROUPED)
            newPosition = p->position - (currentPosition - p->startPosition);
        // Batched quads are not drawn through this node's own transform, so its position is added
        // here.
        if (_batchNode) newPosition += _position;

        // Must come before the increment, since _particleIndex is the slot written for own quads.
        updateQuadWithParticle(p, newPosition);
        ++_particleIndex;
        return true;
    }

    // Dies: the last live record takes its place.
    const int slot = p->atlasIndex;
    const int last = _particleCount - 1;
    if (index != last) _particles[index] = _particles[last];
    if (_batchNode) {
        _batchNode->disableParticle(_atlasIndex + slot);
        // The moved record keeps its own atlas slot, and the vacated one takes over the dead
        // particle's slot, so no slot is lost or shared. With slots 0, 1, 2 and the first dying,
        // the order becomes 2, 1, 0.
        _particles[last].atlasIndex = slot;
    }
    --_particleCount;
    if (_particleCount == 0 && _isAutoRemoveOnFinish) {
        unscheduleUpdate();
        // Set before removeChild, which may destroy this system. After that call no member may be
        // touched, so update returns at once.
        removed = true;
        if (_parent) _parent->removeChild(this, true);
    }
    return false;
}

} // namespace kite
