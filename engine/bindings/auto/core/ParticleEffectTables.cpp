// The built-in particle effects: one shape under the quad particle system, eleven classes.
#include "bindings/auto/core/CoreModule.h"

#include "2d/ParticleExamples.h"

namespace kite::bind {

namespace {

// Says whether an effect class gets an initWithTotalParticles row of its own.
enum class EffectInit { Own, Inherited };

// The rows of every effect; Inherited leaves initWithTotalParticles to the particle system's row
// (its virtual call still reaches the effect's preset).
template <class Effect>
void effectRows(ClassBuilder<CoreModule, Effect>& c, EffectInit totalInit) {
    // The builder's type depends on Effect, so the template keyword is required before parent and
    // constructor; without it the < would be parsed as less-than.
    c.template parent<ParticleSystemQuad>();
    c.template constructor<>();
    // A lambda fixes the receiver as Effect. A pointer such as &Effect::init would have the base
    // class's type wherever the effect only inherits the method.
    c.method("init", [](Effect& e) { return e.init(); });
    // This is a plain run-time if, so the call below is compiled for Inherited effects too, and
    // each effect type must accept initWithTotalParticles(int).
    if (totalInit == EffectInit::Own)
        c.method("initWithTotalParticles",
                 [](Effect& e, int count) { return e.initWithTotalParticles(count); });
    // The qualified call names the effect's own scope first, so a create declared there hides the
    // one of the parent class.
    c.staticMethod("create", [] { return Effect::create(); });
    c.staticMethod("createWithTotalParticles",
                   [](int count) { return Effect::createWithTotalParticles(count); });
}

} // namespace

// The only effect that passes Inherited; the other ten add their own initWithTotalParticles row.
KITE_CLASS_DECL(CoreModule, ParticleFire, declareParticleFire) {
    effectRows(c, EffectInit::Inherited);
}
KITE_CLASS_DECL(CoreModule, ParticleFireworks, declareParticleFireworks) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleSun, declareParticleSun) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleGalaxy, declareParticleGalaxy) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleFlower, declareParticleFlower) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleMeteor, declareParticleMeteor) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleSpiral, declareParticleSpiral) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleExplosion, declareParticleExplosion) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleSmoke, declareParticleSmoke) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleSnow, declareParticleSnow) {
    effectRows(c, EffectInit::Own);
}
KITE_CLASS_DECL(CoreModule, ParticleRain, declareParticleRain) {
    effectRows(c, EffectInit::Own);
}

} // namespace kite::bind
