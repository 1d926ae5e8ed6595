// The built-in particle effects: one shape under the quad particle system, eleven classes.
#include "bindings/modules/core/CoreModule.h"

#include "2d/particles/ParticleExamples.h"

namespace kite::bind {

namespace {

enum class EffectInit { Own, Inherited };

// The rows of every effect; Inherited leaves initWithTotalParticles to the particle system's row
// (its virtual call still reaches the effect's preset).
template <class Effect>
void effectRows(ClassBuilder<CoreModule, Effect>& c, EffectInit totalInit) {
    c.template parent<ParticleSystemQuad>();
    c.template constructor<>();
    c.method("init", [](Effect& e) { return e.init(); });
    if (totalInit == EffectInit::Own)
        c.method("initWithTotalParticles",
                 [](Effect& e, int count) { return e.initWithTotalParticles(count); });
    c.staticMethod("create", [] { return Effect::create(); });
    c.staticMethod("createWithTotalParticles",
                   [](int count) { return Effect::createWithTotalParticles(count); });
}

} // namespace

// One line an effect: the class and where its initWithTotalParticles row comes from.
#define KITE_PARTICLE_EFFECT(Effect, TotalInit)                                                              \
    KITE_CLASS_DECL(CoreModule, Effect, declare##Effect) {                                                   \
        effectRows(c, EffectInit::TotalInit);                                                                \
    }

KITE_PARTICLE_EFFECT(ParticleFire, Inherited)
KITE_PARTICLE_EFFECT(ParticleFireworks, Own)
KITE_PARTICLE_EFFECT(ParticleSun, Own)
KITE_PARTICLE_EFFECT(ParticleGalaxy, Own)
KITE_PARTICLE_EFFECT(ParticleFlower, Own)
KITE_PARTICLE_EFFECT(ParticleMeteor, Own)
KITE_PARTICLE_EFFECT(ParticleSpiral, Own)
KITE_PARTICLE_EFFECT(ParticleExplosion, Own)
KITE_PARTICLE_EFFECT(ParticleSmoke, Own)
KITE_PARTICLE_EFFECT(ParticleSnow, Own)
KITE_PARTICLE_EFFECT(ParticleRain, Own)

#undef KITE_PARTICLE_EFFECT

} // namespace kite::bind
