/*
 * Manages the emitter's particle pool, its running state, its texture and blending, and its link
 * to a batch node. An init allocates the records and restores the defaults, after which
 * addParticle fills them from the front, so the live ones occupy indexes 0 to _particleCount - 1.
 * _totalParticles is the requested limit and _allocatedCount the real size of the array; they can
 * differ after setTotalParticles, so code that walks or extends the array must respect both.
 * Texture and blend changes meet in adjustBlendForTexture.
 */
#include "2d/particles/ParticleSystem.h"

#include "2d/particles/ParticleBatchNode.h"
#include "base/Log.h"
#include "base/ScriptEngineManager.h"
#include "base/ScriptEngineProtocol.h"
#include "renderer/Texture2D.h"

#include <cstdlib>
#include <new>

namespace kite {

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (system && system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    // Reached with null when the allocation failed, which delete accepts, or with an object whose
    // init failed. That object was not yet autoreleased, so deleting it directly frees it once.
    delete system;
    return nullptr;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    auto* system = new (std::nothrow) ParticleSystem();
    if (system && system->initWithTotalParticles(numberOfParticles)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    // The records come from calloc, so they must go back through free, not delete[].
    std::free(_particles);
    _particles = nullptr;
    if (_texture) _texture->release();
}

bool ParticleSystem::init() {
    // The call is virtual, so a subclass that overrides only initWithTotalParticles still gets its
    // own setup, with 150 records.
    return initWithTotalParticles(150);
}

bool ParticleSystem::particleCountAllowed(int count, const char* operation) {
    // Both ends are allowed: 0 gives an emitter without records, and 1048576 (1 << 20) passes
    // while 1048577 is refused.
    if (count >= 0 && count <= MAX_PARTICLES) return true;
    log("ParticleSystem: %s refused: %d particles outside 0 ... %d", operation, count, MAX_PARTICLES);
    return false;
}

// May be called again on a live system: the old records are dropped and the defaults below
// restored, so configure the emitter after this call. A refused count returns before anything
// changes.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (!particleCountAllowed(numberOfParticles, "initWithTotalParticles")) return false;
    _totalParticles = numberOfParticles;
    std::free(_particles);
    _particles = nullptr;
    _allocatedCount = 0;
    _particleCount = 0;
    // calloc may return null for zero elements, which would look like a failed allocation, so an
    // empty pool skips it and keeps _particles null.
    if (numberOfParticles > 0) {
        // Constructors do not run here: the records start as zero bytes, so a nonzero default
        // member value added to ParticleRecord would not take effect.
        _particles = static_cast<ParticleRecord*>(
            std::calloc(static_cast<size_t>(numberOfParticles), sizeof(ParticleRecord)));
        if (!_particles) {
            // Keeps the limit in step with the null array, so later loops over the records do
            // nothing.
            _totalParticles = 0;
            return false;
        }
    }
    _allocatedCount = numberOfParticles;
    if (_batchNode) {
        for (int i = 0; i < _totalParticles; ++i) _particles[i].atlasIndex = i;
    }
    _isActive = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _isAutoRemoveOnFinish = false;
    return true;
}

// With 100 records allocated and the total raised to 500, the 101st particle is refused even
// though isFull() is still false.
bool ParticleSystem::addParticle() {
    // totalParticles may have been set past the records (setTotalParticles stores it unchecked).
    if (isFull() || _particleCount >= _allocatedCount) return false;
    initParticle(&_particles[_particleCount]);
    ++_particleCount;
    return true;
}

bool ParticleSystem::isFull() const {
    return _particleCount == _totalParticles;
}

// Moves elapsed to the end of the duration and drops the fraction of a particle still owed, so it
// is not carried into a restart.
void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0;
    // Only marks the particles as expired; _particleCount keeps counting them until an update
    // removes them.
    for (int i = 0; i < _particleCount; ++i) _particles[i].lifeLeft = 0;
}

void ParticleSystem::onEnter() {
    // When the script side reports the event as handled, neither Node::onEnter nor the update
    // scheduling runs from here.
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter))
        return;
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Empty hook: a drawing subclass overrides it to turn a particle into vertices.
void ParticleSystem::updateQuadWithParticle(ParticleRecord* /*particle*/, const Vec2& /*newPosition*/) {}

void ParticleSystem::postStep() {}

void ParticleSystem::updateWithNoTime() {
    // Goes through the virtual update, so a subclass's override runs too.
    update(0.0f);
}

// Texture and blending

Texture2D* ParticleSystem::getTexture() const {
    return _texture;
}

// Holds one reference to the current texture, given back here or in the destructor. Null is
// accepted and drops the texture, leaving the blend function as it was.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (_texture == texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    adjustBlendForTexture();
}

// The stored function may differ from the argument: ALPHA_PREMULTIPLIED becomes
// ALPHA_NON_PREMULTIPLIED when the texture's alpha is not premultiplied.
void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc) {
    if (_blendFunc == blendFunc) return;
    _blendFunc = blendFunc;
    adjustBlendForTexture();
}

const BlendFunc& ParticleSystem::getBlendFunc() const {
    return _blendFunc;
}

void ParticleSystem::adjustBlendForTexture() {
    if (!_texture) return;
    // Cleared for every blend function, so switching from the default to another one also turns
    // off a flag set earlier.
    _opacityModifyRGB = false;
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        if (_texture->hasPremultipliedAlpha())
            _opacityModifyRGB = true;
        else
            _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

bool ParticleSystem::isBlendAdditive() const {
    // Compares the factors themselves, so a matching pair set through setBlendFunc counts as
    // additive too.
    return _blendFunc.src == GL_SRC_ALPHA && _blendFunc.dst == GL_ONE;
}

void ParticleSystem::setBlendAdditive(bool additive) {
    // Without a texture, turning additive off picks the premultiplied default, which setTexture
    // can still correct once a texture arrives.
    if (additive)
        _blendFunc = BlendFunc::ADDITIVE;
    else if (_texture && !_texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    else
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

void ParticleSystem::setOpacityModifyRGB(bool opacityModifyRGB) {
    _opacityModifyRGB = opacityModifyRGB;
}

bool ParticleSystem::isOpacityModifyRGB() const {
    return _opacityModifyRGB;
}

// Batch node and capacity

ParticleBatchNode* ParticleSystem::getBatchNode() const {
    return _batchNode;
}

bool ParticleSystem::batchNodeAllowed(const ParticleBatchNode* batchNode) const {
    // The system must already be a child of the batch node when it is linked. Null always passes,
    // so unlinking works at any time.
    if (!batchNode || batchNode == _parent) return true;
    log("ParticleSystem: setBatchNode refused: the batch node does not hold this system");
    return false;
}

void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode) {
    if (_batchNode == batchNode || !batchNodeAllowed(batchNode)) return;
    _batchNode = batchNode;
    if (batchNode) {
        // Gives record i slot i. Both limits are needed: with a total of 500 over 100 allocated
        // records, the loop must stop at 100.
        for (int i = 0; i < _totalParticles && i < _allocatedCount; ++i) _particles[i].atlasIndex = i;
    }
}

int ParticleSystem::getTotalParticles() const {
    return _totalParticles;
}

void ParticleSystem::setTotalParticles(int totalParticles) {
    if (!particleCountAllowed(totalParticles, "setTotalParticles")) return;
    _totalParticles = totalParticles;
}

// Virtual accessors

bool ParticleSystem::isAutoRemoveOnFinish() const {
    return _isAutoRemoveOnFinish;
}
void ParticleSystem::setAutoRemoveOnFinish(bool autoRemoveOnFinish) {
    // initWithTotalParticles resets this to false, so set it after init.
    _isAutoRemoveOnFinish = autoRemoveOnFinish;
}
// The gravity accessors do not check the emitter mode. Gravity and radius settings live in
// separate structs, so values set for one mode survive a switch to the other.
const Vec2& ParticleSystem::getGravity() {
    return _modeA.gravity;
}
void ParticleSystem::setGravity(const Vec2& gravity) {
    _modeA.gravity = gravity;
}
float ParticleSystem::getSpeed() const {
    return _modeA.speed;
}
void ParticleSystem::setSpeed(float speed) {
    _modeA.speed = speed;
}
float ParticleSystem::getSpeedVar() const {
    return _modeA.speedVar;
}
void ParticleSystem::setSpeedVar(float speedVar) {
    _modeA.speedVar = speedVar;
}
float ParticleSystem::getTangentialAccel() const {
    return _modeA.tangentialAccel;
}
void ParticleSystem::setTangentialAccel(float t) {
    _modeA.tangentialAccel = t;
}
float ParticleSystem::getTangentialAccelVar() const {
    return _modeA.tangentialAccelVar;
}
void ParticleSystem::setTangentialAccelVar(float t) {
    _modeA.tangentialAccelVar = t;
}
float ParticleSystem::getRadialAccel() const {
    return _modeA.radialAccel;
}
void ParticleSystem::setRadialAccel(float t) {
    _modeA.radialAccel = t;
}
float ParticleSystem::getRadialAccelVar() const {
    return _modeA.radialAccelVar;
}
void ParticleSystem::setRadialAccelVar(float t) {
    _modeA.radialAccelVar = t;
}
bool ParticleSystem::getRotationIsDir() const {
    return _modeA.rotationIsDir;
}
void ParticleSystem::setRotationIsDir(bool t) {
    _modeA.rotationIsDir = t;
}
float ParticleSystem::getStartRadius() const {
    return _modeB.startRadius;
}
void ParticleSystem::setStartRadius(float startRadius) {
    _modeB.startRadius = startRadius;
}
float ParticleSystem::getStartRadiusVar() const {
    return _modeB.startRadiusVar;
}
void ParticleSystem::setStartRadiusVar(float startRadiusVar) {
    _modeB.startRadiusVar = startRadiusVar;
}
float ParticleSystem::getEndRadius() const {
    return _modeB.endRadius;
}
void ParticleSystem::setEndRadius(float endRadius) {
    // Stored as given, including the special value START_RADIUS_EQUAL_TO_END_RADIUS (-1).
    _modeB.endRadius = endRadius;
}
float ParticleSystem::getEndRadiusVar() const {
    return _modeB.endRadiusVar;
}
void ParticleSystem::setEndRadiusVar(float endRadiusVar) {
    _modeB.endRadiusVar = endRadiusVar;
}
float ParticleSystem::getRotatePerSecond() const {
    return _modeB.rotatePerSecond;
}
void ParticleSystem::setRotatePerSecond(float degrees) {
    _modeB.rotatePerSecond = degrees;
}
float ParticleSystem::getRotatePerSecondVar() const {
    return _modeB.rotatePerSecondVar;
}
void ParticleSystem::setRotatePerSecondVar(float degrees) {
    _modeB.rotatePerSecondVar = degrees;
}
bool ParticleSystem::isActive() const {
    // Tells whether the system is emitting, not whether it is empty: after stopSystem it is false
    // while particles may still be alive.
    return _isActive;
}

} // namespace kite
