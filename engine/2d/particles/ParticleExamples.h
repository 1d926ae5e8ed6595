/*
 * Declares eleven preset emitters of one shape: a capacity constant, two static factories and two
 * virtual init overrides. The count passed in is a capacity for live particles, not an emission
 * rate, and ParticleSystem accepts only 0 to MAX_PARTICLES. Each effect overrides init because
 * ParticleSystem::init passes 150 to the virtual initWithTotalParticles, whatever the subclass.
 * Inherited setters can adjust an effect after its init has succeeded.
 */
#pragma once

#include "2d/particles/ParticleSystemQuad.h"

namespace kite {

// Ready-made gravity-mode effects over the built-in particle texture
// (see ParticleBuiltinTexture.h). Each create form returns an autoreleased object, or null
// when initialisation fails; create and init use the effect's default capacity.

// Flames rising from the bottom centre of the window.
class ParticleFire : public ParticleSystemQuad {
public:
    static constexpr int DEFAULT_CAPACITY = 250;
    // Hides the inherited create(const std::string&), so ParticleFire::create cannot take a
    // property-list path. The same holds for the other effects here.
    static ParticleFire* create();
    static ParticleFire* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

// Has the largest default pool of these effects, ten times that of ParticleMeteor.
class ParticleFireworks : public ParticleSystemQuad {
public:
    static constexpr int DEFAULT_CAPACITY = 1500;
    static ParticleFireworks* create();
    static ParticleFireworks* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

class ParticleSun : public ParticleSystemQuad {
public:
    static constexpr int DEFAULT_CAPACITY = 350;
    static ParticleSun* create();
    static ParticleSun* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

class ParticleGalaxy : public ParticleSystemQuad {
public:
    static constexpr int DEFAULT_CAPACITY = 200;
    static ParticleGalaxy* create();
    static ParticleGalaxy* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

class ParticleFlower : public ParticleSystemQuad {
public:
    static constexpr int DEFAULT_CAPACITY = 250;
    static ParticleFlower* create();
    static ParticleFlower* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

class ParticleMeteor : public ParticleSystemQuad {
public:
    // Equals the count ParticleSystem::init passes, but is a separate constant: changing one
    // leaves the other as it was.
    static constexpr int DEFAULT_CAPACITY = 150;
    static ParticleMeteor* create();
    static ParticleMeteor* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

class ParticleSpiral : public ParticleSystemQuad {
public:
    static constexpr int DEFAULT_CAPACITY = 500;
    static ParticleSpiral* create();
    static ParticleSpiral* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

// Emits for 0.1 s only.
class ParticleExplosion : public ParticleSystemQuad {
public:
    // Filling 700 records within the 0.1 s of emission takes a rate of 7000 particles per second.
    static constexpr int DEFAULT_CAPACITY = 700;
    static ParticleExplosion* create();
    static ParticleExplosion* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

class ParticleSmoke : public ParticleSystemQuad {
public:
    static constexpr int DEFAULT_CAPACITY = 200;
    static ParticleSmoke* create();
    static ParticleSmoke* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

// Emits 10 particles per second whatever the capacity.
class ParticleSnow : public ParticleSystemQuad {
public:
    // At 10 particles per second, 700 records fill only if particles live for about 70 seconds, so
    // a larger capacity alone does not make the snow denser.
    static constexpr int DEFAULT_CAPACITY = 700;
    static ParticleSnow* create();
    // A small count can still thin the effect: 50 records fill after 5 seconds at 10 per second if
    // no particle has died by then.
    static ParticleSnow* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

// Emits 20 particles per second whatever the capacity.
class ParticleRain : public ParticleSystemQuad {
public:
    // At 20 particles per second this holds 50 seconds of rain; denser rain needs a higher
    // setEmissionRate.
    static constexpr int DEFAULT_CAPACITY = 1000;
    static ParticleRain* create();
    static ParticleRain* createWithTotalParticles(int numberOfParticles);
    bool init() override;
    bool initWithTotalParticles(int numberOfParticles) override;
};

} // namespace kite
