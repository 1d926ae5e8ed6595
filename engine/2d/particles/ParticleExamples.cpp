/*
 * Defines eleven ready-made particle effects as sets of numbers over the quad particle system.
 * Creation goes through makeEffect to the effect's initWithTotalParticles, which initialises the
 * base, fills an EffectSettings and passes it to initEffect; that applies the numbers, the
 * built-in texture and the blending. The base must be initialised first, because the emission rate
 * is worked out from the particle count it holds. Positions are taken from the window size at that
 * moment and do not follow later changes.
 */
#include "2d/particles/ParticleExamples.h"

#include "2d/DirectorMetrics.h"
#include "2d/particles/ParticleBuiltinTexture.h"
#include "core/Director.h"
#include "math/Geometry.h"

#include <new>

namespace kite {

namespace {

// Everything an effect sets beyond the quad system's own initialisation.
struct EffectSettings {
    // The explosion is the one effect that replaces this; the others emit without end.
    float duration = ParticleSystem::DURATION_INFINITY;
    Vec2 gravity;
    // An effect names only what differs from these defaults, but applySettings writes every field,
    // so the unnamed ones also overwrite what the base initialisation left.
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float angle = 0, angleVar = 0;
    Vec2 position;
    // An effect that leaves this alone emits from a single point.
    Vec2 posVar;
    float life = 0, lifeVar = 0;
    float startSize = 0, startSizeVar = 0;
    // Particles per second when positive; otherwise totalParticles / rateDivisor.
    float fixedRate = 0;
    // Matches the life in the continuous effects that use it, so particles are replaced about as
    // fast as they die. Snow and rain set fixedRate and leave this unread.
    float rateDivisor = 1;
    Color4F startColor, startColorVar, endColor, endColorVar;
    bool additive = false;
};

// Needs an initialised system, since it reads the particle count back from it. The gravity mode is
// chosen before the accelerations and speeds that describe movement in that mode.
void applySettings(ParticleSystemQuad* system, const EffectSettings& s) {
    system->setDuration(s.duration);
    system->setEmitterMode(ParticleSystem::Mode::GRAVITY);
    system->setGravity(s.gravity);
    system->setSpeed(s.speed);
    system->setSpeedVar(s.speedVar);
    system->setRadialAccel(s.radialAccel);
    system->setRadialAccelVar(s.radialAccelVar);
    system->setTangentialAccel(s.tangentialAccel);
    system->setTangentialAccelVar(s.tangentialAccelVar);
    system->setAngle(s.angle);
    system->setAngleVar(s.angleVar);
    system->setPosition(s.position);
    system->setPosVar(s.posVar);
    system->setLife(s.life);
    system->setLifeVar(s.lifeVar);
    system->setStartSize(s.startSize);
    system->setStartSizeVar(s.startSizeVar);
    // A marker rather than a size: particles keep their start size for life, which is why
    // EffectSettings has no end size.
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    const float total = static_cast<float>(system->getTotalParticles());
    // Fire with 300 particles and a divisor of 3 emits 300 / 3 = 100 per second; snow's fixed 10
    // per second is the same for any count.
    system->setEmissionRate(s.fixedRate > 0 ? s.fixedRate : total / s.rateDivisor);
    system->setStartColor(s.startColor);
    system->setStartColorVar(s.startColorVar);
    system->setEndColor(s.endColor);
    system->setEndColorVar(s.endColorVar);
}

// The common steps of every effect; the sun sets its additive blending before the rest.
bool initEffect(ParticleSystemQuad* system, const EffectSettings& s, bool blendFirst = false) {
    if (blendFirst) system->setBlendAdditive(s.additive);
    applySettings(system, s);
    if (Texture2D* texture = getBuiltinParticleTexture()) system->setTexture(texture);
    if (!blendFirst) system->setBlendAdditive(s.additive);
    return true;
}

Vec2 centre() {
    return Vec2(winSize().width / 2, winSize().height / 2);
}

template <typename T>
T* makeEffect(int count, bool withDefault) {
    // When withDefault is true, count is not read and the effect's init supplies its default
    // capacity. A failed object has not been handed to anyone, so it is deleted directly; a
    // successful one is autoreleased, and a caller who wants to keep it must retain it.
    auto* effect = new (std::nothrow) T();
    if (!effect) return nullptr;
    if (withDefault ? effect->init() : effect->initWithTotalParticles(count)) {
        effect->autorelease();
        return effect;
    }
    delete effect;
    return nullptr;
}

} // namespace

// Creation, the same for every effect.
#define KITE_PARTICLE_EFFECT_CREATORS(Effect)                                                                \
    Effect* Effect::create() {                                                                               \
        return makeEffect<Effect>(0, true);                                                                  \
    }                                                                                                        \
    Effect* Effect::createWithTotalParticles(int numberOfParticles) {                                        \
        return makeEffect<Effect>(numberOfParticles, false);                                                 \
    }                                                                                                        \
    bool Effect::init() {                                                                                    \
        return initWithTotalParticles(DEFAULT_CAPACITY);                                                     \
    }

// Each line defines create, createWithTotalParticles and init for one class. A new effect needs
// such a line and its own initWithTotalParticles, where both ways of creation end up.
KITE_PARTICLE_EFFECT_CREATORS(ParticleFire)
KITE_PARTICLE_EFFECT_CREATORS(ParticleFireworks)
KITE_PARTICLE_EFFECT_CREATORS(ParticleSun)
KITE_PARTICLE_EFFECT_CREATORS(ParticleGalaxy)
KITE_PARTICLE_EFFECT_CREATORS(ParticleFlower)
KITE_PARTICLE_EFFECT_CREATORS(ParticleMeteor)
KITE_PARTICLE_EFFECT_CREATORS(ParticleSpiral)
KITE_PARTICLE_EFFECT_CREATORS(ParticleExplosion)
KITE_PARTICLE_EFFECT_CREATORS(ParticleSmoke)
KITE_PARTICLE_EFFECT_CREATORS(ParticleSnow)
KITE_PARTICLE_EFFECT_CREATORS(ParticleRain)

#undef KITE_PARTICLE_EFFECT_CREATORS

bool ParticleFire::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    s.speed = 60;
    s.speedVar = 20;
    s.angle = 90;
    s.angleVar = 10;
    // The emitter sits 60 above the bottom edge, in the middle, and angle 90 sends the flames
    // upwards.
    s.position = Vec2(winSize().width / 2, 60);
    s.posVar = Vec2(40, 20);
    s.life = 3;
    s.lifeVar = 0.25f;
    s.startSize = 54;
    s.startSizeVar = 10;
    s.rateDivisor = 3;
    s.startColor = Color4F(0.76f, 0.25f, 0.12f, 1);
    s.startColorVar = Color4F(0, 0, 0, 0);
    // Black adds nothing under additive blending, so the flames fade out although their alpha
    // stays 1.
    s.endColor = Color4F(0, 0, 0, 1);
    s.endColorVar = Color4F(0, 0, 0, 0);
    s.additive = true;
    return initEffect(this, s);
}

bool ParticleFireworks::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    // Pulls against the upward speed of 180: a particle shot straight up stops rising after 180 /
    // 90 = 2 seconds, at 180 above the start, and falls for the rest of its 3.5 seconds.
    s.gravity = Vec2(0, -90);
    s.speed = 180;
    s.speedVar = 50;
    s.angle = 90;
    s.angleVar = 20;
    s.position = centre();
    s.life = 3.5f;
    s.lifeVar = 1;
    s.startSize = 8;
    s.startSizeVar = 2;
    // Equal to the life, so 350 particles are emitted at 100 per second.
    s.rateDivisor = 3.5f;
    s.startColor = Color4F(0.5f, 0.5f, 0.5f, 1);
    s.startColorVar = Color4F(0.5f, 0.5f, 0.5f, 0.1f);
    s.endColor = Color4F(0.1f, 0.1f, 0.1f, 0.2f);
    s.endColorVar = Color4F(0.1f, 0.1f, 0.1f, 0.2f);
    s.additive = false;
    return initEffect(this, s);
}

bool ParticleSun::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    s.speed = 20;
    s.speedVar = 5;
    s.angle = 90;
    // A spread of 360 covers the whole circle, so particles leave in all directions and the base
    // angle hardly matters.
    s.angleVar = 360;
    s.position = centre();
    s.life = 1;
    s.lifeVar = 0.5f;
    s.startSize = 30;
    s.startSizeVar = 10;
    // With a life of 1 second the whole particle count is emitted anew each second.
    s.rateDivisor = 1;
    s.startColor = Color4F(0.76f, 0.25f, 0.12f, 1);
    s.startColorVar = Color4F(0, 0, 0, 0);
    s.endColor = Color4F(0, 0, 0, 1);
    s.endColorVar = Color4F(0, 0, 0, 0);
    s.additive = true;
    // The last argument puts the blending before the other settings and the texture.
    return initEffect(this, s, true);
}

bool ParticleGalaxy::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    s.speed = 60;
    s.speedVar = 10;
    // A negative radial acceleration pulls back towards the emitter while the tangential one
    // pushes sideways with equal strength, which bends the outward paths into a swirl.
    s.radialAccel = -80;
    s.radialAccelVar = 0;
    s.tangentialAccel = 80;
    s.tangentialAccelVar = 0;
    s.angle = 90;
    s.angleVar = 360;
    s.position = centre();
    s.life = 4;
    s.lifeVar = 1;
    s.startSize = 37;
    s.startSizeVar = 10;
    s.rateDivisor = 4;
    s.startColor = Color4F(0.12f, 0.25f, 0.76f, 1);
    s.startColorVar = Color4F(0, 0, 0, 0);
    s.endColor = Color4F(0, 0, 0, 1);
    s.endColorVar = Color4F(0, 0, 0, 0);
    s.additive = true;
    return initEffect(this, s);
}

bool ParticleFlower::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    s.speed = 80;
    s.speedVar = 10;
    s.radialAccel = -60;
    s.radialAccelVar = 0;
    // A quarter of the inward pull of 60, so the paths curve far less than the galaxy's, where
    // both are 80.
    s.tangentialAccel = 15;
    s.tangentialAccelVar = 0;
    s.angle = 90;
    s.angleVar = 360;
    s.position = centre();
    s.life = 4;
    s.lifeVar = 1;
    s.startSize = 30;
    s.startSizeVar = 10;
    s.rateDivisor = 4;
    s.startColor = Color4F(0.5f, 0.5f, 0.5f, 1);
    s.startColorVar = Color4F(0.5f, 0.5f, 0.5f, 0.5f);
    s.endColor = Color4F(0, 0, 0, 1);
    s.endColorVar = Color4F(0, 0, 0, 0);
    s.additive = true;
    return initEffect(this, s);
}

bool ParticleMeteor::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    // Outweighs the start speed of 15 by far: within a life of 2 seconds it carries a particle
    // about 0.5 * 200 * 4 = 400 to the left and as far up, forming the tail.
    s.gravity = Vec2(-200, 200);
    s.speed = 15;
    s.speedVar = 5;
    s.angle = 90;
    s.angleVar = 360;
    s.position = centre();
    s.life = 2;
    s.lifeVar = 1;
    s.startSize = 60;
    s.startSizeVar = 10;
    s.rateDivisor = 2;
    s.startColor = Color4F(0.2f, 0.4f, 0.7f, 1);
    s.startColorVar = Color4F(0, 0, 0.2f, 0.1f);
    s.endColor = Color4F(0, 0, 0, 1);
    s.endColorVar = Color4F(0, 0, 0, 0);
    s.additive = true;
    return initEffect(this, s);
}

bool ParticleSpiral::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    s.speed = 150;
    // Speed, angle, accelerations, life and size have no spread, so particles follow one another
    // along the same path and draw a single line; only their colours differ. A spread in any of
    // the movement values would blur it.
    s.speedVar = 0;
    s.radialAccel = -380;
    s.radialAccelVar = 0;
    s.tangentialAccel = 45;
    s.tangentialAccelVar = 0;
    s.angle = 90;
    s.angleVar = 0;
    s.position = centre();
    s.life = 12;
    s.lifeVar = 0;
    s.startSize = 20;
    s.startSizeVar = 0;
    // The long life makes for a slow rate: 360 particles give 30 per second.
    s.rateDivisor = 12;
    s.startColor = Color4F(0.5f, 0.5f, 0.5f, 1);
    s.startColorVar = Color4F(0.5f, 0.5f, 0.5f, 0);
    s.endColor = Color4F(0.5f, 0.5f, 0.5f, 1);
    s.endColorVar = Color4F(0.5f, 0.5f, 0.5f, 0);
    s.additive = false;
    return initEffect(this, s);
}

bool ParticleExplosion::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    s.duration = 0.1f;
    s.speed = 70;
    s.speedVar = 40;
    s.angle = 90;
    s.angleVar = 360;
    s.position = centre();
    s.life = 5;
    s.lifeVar = 2;
    s.startSize = 15;
    s.startSizeVar = 10;
    // Equal to the duration, not to the life, so the full count leaves in one burst: 200 particles
    // give 2000 per second for 0.1 seconds. Changing one of the two without the other alters how
    // many are emitted.
    s.rateDivisor = 0.1f;
    s.startColor = Color4F(0.7f, 0.1f, 0.2f, 1);
    s.startColorVar = Color4F(0.5f, 0.5f, 0.5f, 0);
    // Blending is not additive here, so the fragments fade by their alpha falling to 0 rather than
    // by turning black.
    s.endColor = Color4F(0.5f, 0.5f, 0.5f, 0);
    s.endColorVar = Color4F(0.5f, 0.5f, 0.5f, 0);
    s.additive = false;
    return initEffect(this, s);
}

bool ParticleSmoke::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    s.speed = 25;
    s.speedVar = 10;
    s.angle = 90;
    s.angleVar = 5;
    // Rises from the bottom edge, from a strip around the middle that has no height.
    s.position = Vec2(winSize().width / 2, 0);
    s.posVar = Vec2(20, 0);
    s.life = 4;
    s.lifeVar = 1;
    s.startSize = 60;
    s.startSizeVar = 10;
    s.rateDivisor = 4;
    s.startColor = Color4F(0.8f, 0.8f, 0.8f, 1);
    s.startColorVar = Color4F(0.02f, 0.02f, 0.02f, 0);
    // Alpha stays at 1, so the puffs darken from light grey to black instead of turning
    // transparent.
    s.endColor = Color4F(0, 0, 0, 1);
    s.endColorVar = Color4F(0, 0, 0, 0);
    s.additive = false;
    return initEffect(this, s);
}

bool ParticleSnow::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    s.gravity = Vec2(0, -1);
    s.speed = 5;
    s.speedVar = 1;
    s.radialAccel = 0;
    s.radialAccelVar = 1;
    s.tangentialAccel = 0;
    s.tangentialAccelVar = 1;
    s.angle = -90;
    s.angleVar = 5;
    // Starts 10 above the top edge: a flake of size 10 + 5 = 15 reaches 7.5 from its centre, so it
    // is still out of sight when it appears.
    s.position = Vec2(winSize().width / 2, winSize().height + 10);
    s.posVar = Vec2(winSize().width / 2, 0);
    s.life = 45;
    s.lifeVar = 15;
    s.startSize = 10;
    s.startSizeVar = 5;
    // With a life of 45 seconds a steady fall needs about 10 * 45 = 450 particles, whatever count
    // was asked for.
    s.fixedRate = 10;
    s.startColor = Color4F(1, 1, 1, 1);
    s.startColorVar = Color4F(0, 0, 0, 0);
    s.endColor = Color4F(1, 1, 1, 0);
    s.endColorVar = Color4F(0, 0, 0, 0);
    s.additive = false;
    return initEffect(this, s);
}

bool ParticleRain::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    EffectSettings s;
    // The sideways part makes the drops drift to the right as they fall.
    s.gravity = Vec2(10, -10);
    s.speed = 130;
    s.speedVar = 30;
    s.radialAccel = 0;
    s.radialAccelVar = 1;
    s.tangentialAccel = 0;
    s.tangentialAccelVar = 1;
    s.angle = -90;
    s.angleVar = 5;
    s.position = Vec2(winSize().width / 2, winSize().height);
    // Half the width around the middle covers the top edge from side to side.
    s.posVar = Vec2(winSize().width / 2, 0);
    s.life = 4.5f;
    s.lifeVar = 0;
    s.startSize = 4;
    s.startSizeVar = 2;
    // At a life of 4.5 seconds this keeps about 20 * 4.5 = 90 drops in the air.
    s.fixedRate = 20;
    s.startColor = Color4F(0.7f, 0.8f, 1, 1);
    s.startColorVar = Color4F(0, 0, 0, 0);
    // The drops are still half opaque when their life ends, so they vanish at once instead of
    // fading out fully.
    s.endColor = Color4F(0.7f, 0.8f, 1, 0.5f);
    s.endColorVar = Color4F(0, 0, 0, 0);
    s.additive = false;
    return initEffect(this, s);
}

} // namespace kite
