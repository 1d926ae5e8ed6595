// Particle systems: the plain emitter and the quad emitter, which scripts know by one name.
#include "bindings/auto/core/CoreModule.h"

#include "2d/ParticleSystem.h"
#include "2d/ParticleSystemQuad.h"
#include "core/Node.h"

namespace kite::bind {

KITE_CLASS(CoreModule, ParticleSystem, declareParticleSystem) {
    c.parent<Node>();
    c.constructor<>();
    c.ctor();
}

// Registered after the plain class under the same name: `new cc.ParticleSystem()` is a quad system.
KITE_CLASS(CoreModule, ParticleSystemQuad, declareParticleSystemQuad) {
    c.name("ParticleSystem");
    c.parent<ParticleSystem>();
    c.constructor<>();
}

} // namespace kite::bind
