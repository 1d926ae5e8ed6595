/*
 * Applies the properties read from a document to a quad particle system. A typical handler casts
 * the node to ParticleSystem, compares the property name, and calls the matching setter; a node of
 * another type or an unknown name goes on to the NodeLoader handler of the same kind. The
 * value-and-variance floats are looked up in a table instead of an if chain. The loader itself
 * keeps no state between calls, so everything a handler learns ends up in the node. Applying a
 * texture also turns additive blending on, so the order in which texture and blend function arrive
 * can matter.
 */
#include "builder/ParticleSystemQuadLoader.h"

#include "2d/particles/ParticleSystemQuad.h"
#include "base/CreateAutoreleased.h"
#include "base/Log.h"
#include "builder/LoaderPropertyNames.h"

#include <iterator>

namespace kite::builder {

namespace {

// A value-and-variance property: its name and the particle system's two setters.
struct VariedSetter {
    // Compared with the incoming property name through isPropertyName, so it must be spelled as
    // documents spell it.
    const char* name;
    // Member pointers, so one loop can drive any row; they need a system to be called on, as in
    // (system->*setter.value)(x).
    void (ParticleSystem::*value)(float);
    void (ParticleSystem::*variance)(float);
};

// One row per property, searched from the top by onHandlePropTypeFloatVar, where the first match
// wins, so names must stay unique. A new pair of this kind needs just a row here. For example,
// "life" with the values {2.0, 0.5} calls setLife(2.0) and then setLifeVar(0.5).
constexpr VariedSetter kVariedSetters[] = {
    {"life", &ParticleSystem::setLife, &ParticleSystem::setLifeVar},
    {"startSize", &ParticleSystem::setStartSize, &ParticleSystem::setStartSizeVar},
    {"endSize", &ParticleSystem::setEndSize, &ParticleSystem::setEndSizeVar},
    {"startSpin", &ParticleSystem::setStartSpin, &ParticleSystem::setStartSpinVar},
    {"endSpin", &ParticleSystem::setEndSpin, &ParticleSystem::setEndSpinVar},
    {"angle", &ParticleSystem::setAngle, &ParticleSystem::setAngleVar},
    {"speed", &ParticleSystem::setSpeed, &ParticleSystem::setSpeedVar},
    {"tangentialAccel", &ParticleSystem::setTangentialAccel, &ParticleSystem::setTangentialAccelVar},
    {"radialAccel", &ParticleSystem::setRadialAccel, &ParticleSystem::setRadialAccelVar},
    {"startRadius", &ParticleSystem::setStartRadius, &ParticleSystem::setStartRadiusVar},
    {"endRadius", &ParticleSystem::setEndRadius, &ParticleSystem::setEndRadiusVar},
    {"rotatePerSecond", &ParticleSystem::setRotatePerSecond, &ParticleSystem::setRotatePerSecondVar},
};

} // namespace

// The callback has nothing to set up, so it simply reports success.
ParticleSystemQuadLoader* ParticleSystemQuadLoader::create() {
    return createAutoreleased<ParticleSystemQuadLoader>([](ParticleSystemQuadLoader*) { return true; });
}

// Parent and reader are not needed to build the node. The handlers cast to the base class
// ParticleSystem, so they rely on nothing specific to the quad type created here.
Node* ParticleSystemQuadLoader::createNode(Node*, KBReader*) {
    return ParticleSystemQuad::create();
}

void ParticleSystemQuadLoader::onHandlePropTypeIntegerLabeled(Node* node, Node* parent,
                                                              const char* propertyName, int integerLabeled,
                                                              KBReader* reader) {
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (system && isPropertyName(propertyName, "emitterMode")) {
        // The document's integer is taken directly as the enumerator's value, so renumbering
        // ParticleSystem::Mode would change what existing documents mean.
        system->setEmitterMode(static_cast<ParticleSystem::Mode>(integerLabeled));
    } else {
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, integerLabeled, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypePoint(Node* node, Node* parent, const char* propertyName,
                                                     const Vec2& point, KBReader* reader) {
    auto* system = dynamic_cast<ParticleSystem*>(node);
    // The position variance arrives alone as a point, without its base value, which is why it is
    // matched here and not through the table of pairs.
    if (system && isPropertyName(propertyName, "posVar")) {
        system->setPosVar(point);
    } else if (system && isPropertyName(propertyName, "gravity")) {
        system->setGravity(point);
    } else {
        NodeLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeFloat(Node* node, Node* parent, const char* propertyName,
                                                     float value, KBReader* reader) {
    auto* system = dynamic_cast<ParticleSystem*>(node);
    // These two floats have no variance, so they come as single values and not as pairs.
    if (system && isPropertyName(propertyName, "emissionRate")) {
        system->setEmissionRate(value);
    } else if (system && isPropertyName(propertyName, "duration")) {
        system->setDuration(value);
    } else {
        NodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeInteger(Node* node, Node* parent, const char* propertyName,
                                                       int integer, KBReader* reader) {
    auto* system = dynamic_cast<ParticleSystem*>(node);
    // Inverted compared with the other handlers: foreign nodes and names leave first, so the range
    // check below applies to totalParticles alone.
    if (!system || !isPropertyName(propertyName, "totalParticles")) {
        NodeLoader::onHandlePropTypeInteger(node, parent, propertyName, integer, reader);
        return;
    }
    // Both ends are allowed: 0 and 16384 pass, while -1 and 16385 are refused. At four vertices a
    // quad, 16384 particles use 65536 vertices, whose highest index, 65535, is the largest a
    // 16-bit index can hold.
    if (integer < 0 || integer > kMaxTotalParticles) {
        log("totalParticles %d is out of range (0 to %d)", integer, kMaxTotalParticles);
        // The name was recognised, so the base handler is not tried; the system keeps the count it
        // had.
        return;
    }
    system->setTotalParticles(integer);
}

void ParticleSystemQuadLoader::onHandlePropTypeFloatVar(Node* node, Node* parent, const char* propertyName,
                                                        const float* floatVar, KBReader* reader) {
    // Falls through to the base handler in two cases: the node is not a particle system, or no row
    // carries the name.
    if (auto* system = dynamic_cast<ParticleSystem*>(node)) {
        // floatVar must point to at least two floats, the value at index 0 and the variance at
        // index 1.
        for (const VariedSetter& setter : kVariedSetters) {
            if (!isPropertyName(propertyName, setter.name)) continue;
            (system->*setter.value)(floatVar[0]);
            (system->*setter.variance)(floatVar[1]);
            // Leaves the whole method, not just the loop, so a handled property does not reach the
            // base handler as well.
            return;
        }
    }
    NodeLoader::onHandlePropTypeFloatVar(node, parent, propertyName, floatVar, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeColor4FVar(Node* node, Node* parent, const char* propertyName,
                                                          const Color4F* colorVar, KBReader* reader) {
    auto* system = dynamic_cast<ParticleSystem*>(node);
    // colorVar holds two colours in the same layout as the float pairs: the base colour first,
    // then its variance.
    if (system && isPropertyName(propertyName, "startColor")) {
        system->setStartColor(colorVar[0]);
        system->setStartColorVar(colorVar[1]);
    } else if (system && isPropertyName(propertyName, "endColor")) {
        system->setEndColor(colorVar[0]);
        system->setEndColorVar(colorVar[1]);
    } else {
        NodeLoader::onHandlePropTypeColor4FVar(node, parent, propertyName, colorVar, reader);
    }
}

void ParticleSystemQuadLoader::onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* propertyName,
                                                         const BlendFunc& blendFunc, KBReader* reader) {
    // applyNodeBlendFunc does both the name check and the assignment; a false result means the
    // property was not taken, and the base handler gets it.
    if (!applyNodeBlendFunc(node, propertyName, blendFunc))
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
}

void ParticleSystemQuadLoader::onHandlePropTypeTexture(Node* node, Node* parent, const char* propertyName,
                                                       Texture2D* texture, KBReader* reader) {
    auto* system = dynamic_cast<ParticleSystem*>(node);
    if (!system || !isPropertyName(propertyName, "texture")) {
        NodeLoader::onHandlePropTypeTexture(node, parent, propertyName, texture, reader);
        return;
    }
    // Returning before both setters matters: going on would switch the blend mode even though no
    // texture had arrived.
    if (!texture) return;
    system->setTexture(texture);
    // Done for each texture applied, whatever blending was set earlier.
    system->setBlendAdditive(true);
}

} // namespace kite::builder
