// Particle systems: the plain emitter and the quad emitter, which scripts know by one name.
#include "bindings/modules/core/CoreModule.h"

#include "2d/particles/ParticleBatchNode.h"
#include "2d/particles/ParticleSystem.h"
#include "2d/particles/ParticleSystemQuad.h"
#include "2d/sprites/SpriteFrame.h"
#include "base/EventCustom.h"
#include "core/Node.h"
#include "renderer/Texture2D.h"

namespace kite::bind {

namespace {

// The particle record has no script form: rows that take one never succeed.
using ScriptlessParticle = NoScriptForm<ParticleRecord*>;

} // namespace

// These rows serve more than the plain emitter. The quad class names this class as its parent, and
// the built-in effects name the quad class as theirs, so changing or removing a row here reaches
// all of them. The exceptions are names those tables declare again, such as create,
// createWithTotalParticles and, for the effects, init. A new emitter setting therefore belongs
// here rather than in the quad table.
KITE_CLASS(CoreModule, ParticleSystem, declareParticleSystem) {
    using Text = const std::string&;
    c.parent<Node>();
    c.constructor<>();
    // Rows of this kind take the address of a member, which compiles only while the name has a
    // single form. If the engine adds an overload, the row must become a lambda, as for setScale
    // below, or name its signature.
    c.method("getStartSizeVar", KITE_FN(&Self::getStartSizeVar));
    c.method("getTexture", KITE_FN(&Self::getTexture));
    c.method("isFull", KITE_FN(&Self::isFull));
    c.method("getBatchNode", KITE_FN(&Self::getBatchNode));
    c.method("getStartColor", KITE_FN(&Self::getStartColor));
    c.method("getPositionType", KITE_FN(&Self::getPositionType));
    c.method("setPosVar", KITE_FN(&Self::setPosVar));
    c.method("getEndSpin", KITE_FN(&Self::getEndSpin));
    c.method("setRotatePerSecondVar", KITE_FN(&Self::setRotatePerSecondVar));
    c.method("getStartSpinVar", KITE_FN(&Self::getStartSpinVar));
    c.method("getRadialAccelVar", KITE_FN(&Self::getRadialAccelVar));
    // The lambda fixes the call to the form without arguments and passes its result back, so the
    // script can tell whether init succeeded.
    c.method("init", [](ParticleSystem& p) { return p.init(); });
    c.method("getEndSizeVar", KITE_FN(&Self::getEndSizeVar));
    // A transform setter gets a row here although the parent is Node: as with setScale, a row in
    // this table hides the node's row of the same name for particle systems. The same holds for
    // setScaleX and setScaleY.
    c.method("setRotation", KITE_FN(&Self::setRotation));
    c.method("setTangentialAccel", KITE_FN(&Self::setTangentialAccel));
    c.method("setScaleY", KITE_FN(&Self::setScaleY));
    c.method("setScaleX", KITE_FN(&Self::setScaleX));
    c.method("getRadialAccel", KITE_FN(&Self::getRadialAccel));
    c.method("setStartRadius", KITE_FN(&Self::setStartRadius));
    c.method("setRotatePerSecond", KITE_FN(&Self::setRotatePerSecond));
    c.method("setEndSize", KITE_FN(&Self::setEndSize));
    c.method("getGravity", KITE_FN(&Self::getGravity));
    c.method("getTangentialAccel", KITE_FN(&Self::getTangentialAccel));
    c.method("setEndRadius", KITE_FN(&Self::setEndRadius));
    c.method("getSpeed", KITE_FN(&Self::getSpeed));
    c.method("getAngle", KITE_FN(&Self::getAngle));
    c.method("setEndColor", KITE_FN(&Self::setEndColor));
    c.method("setStartSpin", KITE_FN(&Self::setStartSpin));
    c.method("setDuration", KITE_FN(&Self::setDuration));
    // ParticleFire relies on this row. Its table passes EffectInit::Inherited and so adds no
    // initWithTotalParticles of its own, and the quad table has none either, so a script call on a
    // fire effect climbs to this one. The other effects declare their own row.
    c.method("initWithTotalParticles", KITE_FN(&Self::initWithTotalParticles));
    c.method("setTexture", KITE_FN(&Self::setTexture));
    c.method("getPosVar", KITE_FN(&Self::getPosVar));
    c.method("updateWithNoTime", KITE_FN(&Self::updateWithNoTime));
    c.method("isBlendAdditive", KITE_FN(&Self::isBlendAdditive));
    c.method("getSpeedVar", KITE_FN(&Self::getSpeedVar));
    c.method("setPositionType", KITE_FN(&Self::setPositionType));
    c.method("stopSystem", KITE_FN(&Self::stopSystem));
    c.method("getSourcePosition", KITE_FN(&Self::getSourcePosition));
    c.method("setLifeVar", KITE_FN(&Self::setLifeVar));
    c.method("setTotalParticles", KITE_FN(&Self::setTotalParticles));
    c.method("setEndColorVar", KITE_FN(&Self::setEndColorVar));
    // The lambda's body is empty because it is never meant to run: its parameters only describe
    // the arguments, a particle record and a position. As the record cannot be converted from a
    // script value, the call ends before the engine is reached, yet the name stays known to
    // scripts.
    c.unavailable("updateQuadWithParticle", "updateQuadWithParticle",
                  [](ParticleSystem&, ScriptlessParticle, const Vec2&) {});
    c.method("getAtlasIndex", KITE_FN(&Self::getAtlasIndex));
    c.method("getStartSize", KITE_FN(&Self::getStartSize));
    c.method("setStartSpinVar", KITE_FN(&Self::setStartSpinVar));
    c.method("resetSystem", KITE_FN(&Self::resetSystem));
    c.method("setAtlasIndex", KITE_FN(&Self::setAtlasIndex));
    c.method("setTangentialAccelVar", KITE_FN(&Self::setTangentialAccelVar));
    c.method("setEndRadiusVar", KITE_FN(&Self::setEndRadiusVar));
    c.method("getEndRadius", KITE_FN(&Self::getEndRadius));
    c.method("isOpacityModifyRGB", KITE_FN(&Self::isOpacityModifyRGB));
    c.method("isActive", KITE_FN(&Self::isActive));
    c.method("setRadialAccelVar", KITE_FN(&Self::setRadialAccelVar));
    c.method("setStartSize", KITE_FN(&Self::setStartSize));
    c.method("setSpeed", KITE_FN(&Self::setSpeed));
    c.method("getStartSpin", KITE_FN(&Self::getStartSpin));
    c.method("getRotatePerSecond", KITE_FN(&Self::getRotatePerSecond));
    // Handled like updateQuadWithParticle, with the particle record as the only argument.
    c.unavailable("initParticle", "initParticle", [](ParticleSystem&, ScriptlessParticle) {});
    c.method("setEmitterMode", KITE_FN(&Self::setEmitterMode));
    c.method("getDuration", KITE_FN(&Self::getDuration));
    c.method("setSourcePosition", KITE_FN(&Self::setSourcePosition));
    c.method("getEndSpinVar", KITE_FN(&Self::getEndSpinVar));
    c.method("setBlendAdditive", KITE_FN(&Self::setBlendAdditive));
    c.method("setLife", KITE_FN(&Self::setLife));
    c.method("setAngleVar", KITE_FN(&Self::setAngleVar));
    c.method("setRotationIsDir", KITE_FN(&Self::setRotationIsDir));
    c.method("setEndSizeVar", KITE_FN(&Self::setEndSizeVar));
    c.method("setAngle", KITE_FN(&Self::setAngle));
    // The engine refuses (with a log line) a batch node that does not hold the system.
    c.method("setBatchNode", KITE_FN(&Self::setBatchNode));
    c.method("getTangentialAccelVar", KITE_FN(&Self::getTangentialAccelVar));
    c.method("getEmitterMode", KITE_FN(&Self::getEmitterMode));
    c.method("setEndSpinVar", KITE_FN(&Self::setEndSpinVar));
    c.method("initWithFile", KITE_FN(&Self::initWithFile));
    c.method("getAngleVar", KITE_FN(&Self::getAngleVar));
    c.method("setStartColor", KITE_FN(&Self::setStartColor));
    c.method("getRotatePerSecondVar", KITE_FN(&Self::getRotatePerSecondVar));
    c.method("getEndSize", KITE_FN(&Self::getEndSize));
    c.method("getLife", KITE_FN(&Self::getLife));
    c.method("setSpeedVar", KITE_FN(&Self::setSpeedVar));
    c.method("setAutoRemoveOnFinish", KITE_FN(&Self::setAutoRemoveOnFinish));
    c.method("setGravity", KITE_FN(&Self::setGravity));
    c.method("postStep", KITE_FN(&Self::postStep));
    c.method("setEmissionRate", KITE_FN(&Self::setEmissionRate));
    c.method("getEndColorVar", KITE_FN(&Self::getEndColorVar));
    c.method("getRotationIsDir", KITE_FN(&Self::getRotationIsDir));
    // One factor only: it hides the node's two-factor form.
    c.method("setScale", [](ParticleSystem& p, float scale) { p.setScale(scale); });
    c.method("getEmissionRate", KITE_FN(&Self::getEmissionRate));
    c.method("getEndColor", KITE_FN(&Self::getEndColor));
    c.method("getLifeVar", KITE_FN(&Self::getLifeVar));
    c.method("setStartSizeVar", KITE_FN(&Self::setStartSizeVar));
    c.method("setOpacityModifyRGB", KITE_FN(&Self::setOpacityModifyRGB));
    c.method("addParticle", KITE_FN(&Self::addParticle));
    c.method("getStartRadius", KITE_FN(&Self::getStartRadius));
    // The cast fixes the script's result as an unsigned number, whatever integer type the engine
    // returns. A count of 250 stays 250, while a negative value would wrap to a large positive
    // one.
    c.method("getParticleCount", [](const ParticleSystem& p) { return unsigned(p.getParticleCount()); });
    c.method("getStartRadiusVar", KITE_FN(&Self::getStartRadiusVar));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("setStartColorVar", KITE_FN(&Self::setStartColorVar));
    c.method("setEndSpin", KITE_FN(&Self::setEndSpin));
    c.method("setRadialAccel", KITE_FN(&Self::setRadialAccel));
    // The two forms differ in their number of arguments, so the choice does not hang on how a
    // value converts: a dictionary alone fits only the first, and a dictionary with a directory
    // fits only the second.
    c.method("initWithDictionary", "initWithDictionary",
             overloads([](ParticleSystem& p,
                          const ValueMap& dictionary) { return p.initWithDictionary(dictionary); },
                       [](ParticleSystem& p, const ValueMap& dictionary, Text directory) {
                           return p.initWithDictionary(dictionary, directory);
                       }));
    c.method("isAutoRemoveOnFinish", KITE_FN(&Self::isAutoRemoveOnFinish));
    c.method("getTotalParticles", KITE_FN(&Self::getTotalParticles));
    c.method("setStartRadiusVar", KITE_FN(&Self::setStartRadiusVar));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("getEndRadiusVar", KITE_FN(&Self::getEndRadiusVar));
    c.method("getStartColorVar", KITE_FN(&Self::getStartColorVar));
    // The quad class declares this static and createWithTotalParticles again under the same script
    // name and is registered later, so cc.ParticleSystem.create() gives a script the quad version,
    // not this one.
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("createWithTotalParticles", KITE_FN(&Self::createWithTotalParticles));
    // This row binds a plain ParticleSystem to the script object. The quad table has no ctor row
    // of its own, so an object set up this way can use the rows above but not setDisplayFrame,
    // setTextureWithRect or listenRendererRecreated.
    c.ctor();
}

// Registered after the plain class under the same name: `new cc.ParticleSystem()` is a quad system.
// Its rows find no native on an object that the plain class's ctor bound.
KITE_CLASS(CoreModule, ParticleSystemQuad, declareParticleSystemQuad) {
    using Text = const std::string&;
    // This replaces the name scripts would otherwise see for the C++ type. Without it,
    // cc.ParticleSystem would stay the plain emitter.
    c.name("ParticleSystem");
    // The emitter settings come from the plain class's rows, so this table holds only what the
    // quad class adds or must declare again.
    c.parent<ParticleSystem>();
    c.constructor<>();
    c.method("setDisplayFrame", KITE_FN(&Self::setDisplayFrame));
    c.method("setTextureWithRect", KITE_FN(&Self::setTextureWithRect));
    c.method("listenRendererRecreated", KITE_FN(&Self::listenRendererRecreated));
    // A string first (every value but a throwing one converts), a dictionary only after that.
    c.staticMethod(
        "create", "create",
        overloads([] { return ParticleSystemQuad::create(); },
                  [](Text file) { return ParticleSystemQuad::create(file); },
                  [](const ValueMap& dictionary) { return ParticleSystemQuad::create(dictionary); }));
    // Self is the quad class here, so this static builds a quad system where the plain table's row
    // of the same name builds a plain emitter.
    c.staticMethod("createWithTotalParticles", KITE_FN(&Self::createWithTotalParticles));
}

} // namespace kite::bind
