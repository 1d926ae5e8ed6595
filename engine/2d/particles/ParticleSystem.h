#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "base/Value.h"
#include "core/Node.h"
#include "math/Color.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"

#include <cstddef>
#include <string>

namespace kite {

class Image;
class ParticleBatchNode;
class Texture2D;

// One particle. Both motion-mode parts are always present.
struct ParticleRecord {
    Vec2 position;
    Vec2 startPosition;
    Color4F color;
    Color4F colorDelta;
    float size = 0;
    float sizeDelta = 0;
    float rotation = 0;
    float rotationDelta = 0;
    float lifeLeft = 0;
    // Quad slot relative to the system's first slot in a batch node's atlas.
    int atlasIndex = 0;

    struct GravityPart {
        Vec2 direction;
        float radialAccel = 0;
        float tangentialAccel = 0;
    } modeA;

    struct RadiusPart {
        float angle = 0;
        float angularSpeed = 0;
        float radius = 0;
        float radiusDelta = 0;
    } modeB;
};

// The emitter: a fixed-capacity array of particles, emitted at a rate and moved every frame in
// gravity or radius mode. Each live particle is handed to updateQuadWithParticle with its final
// position; this class draws nothing itself (see ParticleSystemQuad).
class ParticleSystem : public Node, public TextureProtocol {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };

    // Duration of an emitter that never stops.
    static constexpr float DURATION_INFINITY = -1;
    // endSize that keeps the start size.
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    // endRadius that keeps the start radius.
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;

    // Largest particle count an init or setTotalParticles takes; larger ones are refused with a
    // log line before anything is allocated.
    static constexpr int MAX_PARTICLES = 1 << 20;

    // Largest embedded image a property list may inflate to (bytes of the image file).
    static constexpr size_t MAX_EMBEDDED_IMAGE_BYTES = size_t{16} << 20;

    // Base64, then zlib or gzip (at most MAX_EMBEDDED_IMAGE_BYTES), then any image format.
    static bool decodeEmbeddedImage(const std::string& base64Text, Image* image);

    // Autoreleased, null on failure. These do not draw: use ParticleSystemQuad for that.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    ParticleSystem();
    ~ParticleSystem() override;

    // Appends one particle; false when full.
    bool addParticle();
    void initParticle(ParticleRecord* particle);
    bool isFull() const;
    // Stops emitting; live particles die out.
    void stopSystem();
    // Emits again from elapsed 0; live particles die at the next update.
    void resetSystem();

    // Full path resolution, then initWithDictionary with the argument's directory.
    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const ValueMap& dictionary);
    // `dirname` ends with "/" or is empty; prefixes the texture file name.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);

    // --- Virtual operations, in this order.
    virtual void updateQuadWithParticle(ParticleRecord* particle, const Vec2& newPosition);
    virtual void postStep();
    virtual void updateWithNoTime();
    virtual bool isAutoRemoveOnFinish() const;
    virtual void setAutoRemoveOnFinish(bool autoRemoveOnFinish);
    virtual const Vec2& getGravity();
    virtual void setGravity(const Vec2& gravity);
    virtual float getSpeed() const;
    virtual void setSpeed(float speed);
    virtual float getSpeedVar() const;
    virtual void setSpeedVar(float speedVar);
    virtual float getTangentialAccel() const;
    virtual void setTangentialAccel(float t);
    virtual float getTangentialAccelVar() const;
    virtual void setTangentialAccelVar(float t);
    virtual float getRadialAccel() const;
    virtual void setRadialAccel(float t);
    virtual float getRadialAccelVar() const;
    virtual void setRadialAccelVar(float t);
    virtual bool getRotationIsDir() const;
    virtual void setRotationIsDir(bool t);
    virtual float getStartRadius() const;
    virtual void setStartRadius(float startRadius);
    virtual float getStartRadiusVar() const;
    virtual void setStartRadiusVar(float startRadiusVar);
    virtual float getEndRadius() const;
    virtual void setEndRadius(float endRadius);
    virtual float getEndRadiusVar() const;
    virtual void setEndRadiusVar(float endRadiusVar);
    virtual float getRotatePerSecond() const;
    virtual void setRotatePerSecond(float degrees);
    virtual float getRotatePerSecondVar() const;
    virtual void setRotatePerSecondVar(float degrees);
    virtual bool isActive() const;
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool value);
    virtual ParticleBatchNode* getBatchNode() const;
    // Only null or the batch node that holds this system (its parent); another is refused with
    // a log line (the system keeps no pointer to a node that does not own it).
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    virtual int getTotalParticles() const;
    // Counts outside 0 ... MAX_PARTICLES are refused with a log line. A plain system only
    // records the count: it never emits more than its init allocated.
    virtual void setTotalParticles(int totalParticles);
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;
    virtual bool initWithTotalParticles(int numberOfParticles);
    // Opacity-modifies-RGB and blend function from the texture's premultiplication; only when
    // the blend function is the default one.
    virtual void adjustBlendForTexture();

    // --- Node overrides.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setOpacityModifyRGB(bool opacityModifyRGB) override;
    bool isOpacityModifyRGB() const override;

    // --- Plain accessors.
    int getParticleCount() const { return _particleCount; }
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& pos) { _sourcePosition = pos; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& pos) { _posVar = pos; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float startSize) { _startSize = startSize; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float endSize) { _endSize = endSize; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float sizeVar) { _endSizeVar = sizeVar; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float pinVar) { _startSpinVar = pinVar; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float endSpin) { _endSpin = endSpin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float endSpinVar) { _endSpinVar = endSpinVar; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }

    // Read-only views for drawing subclasses, the batch node and tests.
    const ParticleRecord* getParticles() const { return _particles; }
    int getParticleIndex() const { return _particleIndex; }
    int getAllocatedCount() const { return _allocatedCount; }
    float getElapsed() const { return _elapsed; }
    float getEmissionAccumulator() const { return _emitCounter; }
    int getYCoordFlipped() const { return _yCoordFlipped; }
    const std::string& getPlistFile() const { return _plistFile; }
    const std::string& getConfigName() const { return _configName; }

protected:
    // False, with a log line naming `operation`, for a count outside 0 ... MAX_PARTICLES.
    static bool particleCountAllowed(int count, const char* operation);
    // False, with a log line, for a batch node other than null or the parent.
    bool batchNodeAllowed(const ParticleBatchNode* batchNode) const;
    // The property-list texture step: file name, then embedded image data.
    bool loadTextureFromDictionary(const ValueMap& dictionary, const std::string& dirname);
    // One particle step; false when the particle died (the record at `index` was replaced).
    // Sets `removed` when the last death removed this node from its parent.
    bool stepParticle(int index, float dt, const Vec2& currentPosition, bool& removed);

    std::string _plistFile;
    std::string _configName;
    float _elapsed = 0;
    float _emitCounter = 0;
    int _particleIndex = 0;
    int _particleCount = 0;
    int _allocatedCount = 0;
    int _totalParticles = 0;
    bool _isActive = true;
    ParticleRecord* _particles = nullptr;

    float _duration = 0;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0;
    float _lifeVar = 0;
    float _angle = 0;
    float _angleVar = 0;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0;
    float _startSizeVar = 0;
    float _endSize = 0;
    float _endSizeVar = 0;
    Color4F _startColor{0, 0, 0, 0};
    Color4F _startColorVar{0, 0, 0, 0};
    Color4F _endColor{0, 0, 0, 0};
    Color4F _endColorVar{0, 0, 0, 0};
    float _startSpin = 0;
    float _startSpinVar = 0;
    float _endSpin = 0;
    float _endSpinVar = 0;
    float _emissionRate = 0;

    struct GravityMode {
        Vec2 gravity;
        float speed = 0;
        float speedVar = 0;
        float tangentialAccel = 0;
        float tangentialAccelVar = 0;
        float radialAccel = 0;
        float radialAccelVar = 0;
        bool rotationIsDir = false;
    } _modeA;

    struct RadiusMode {
        float startRadius = 0;
        float startRadiusVar = 0;
        float endRadius = 0;
        float endRadiusVar = 0;
        float rotatePerSecond = 0;
        float rotatePerSecondVar = 0;
    } _modeB;

    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    int _yCoordFlipped = 1;
    PositionType _positionType = PositionType::FREE;
    ParticleBatchNode* _batchNode = nullptr;
    int _atlasIndex = 0;
    bool _isAutoRemoveOnFinish = false;
};

} // namespace kite
