// Particle property lists: emitter parameters, texture file or embedded image.
#include "2d/particles/ParticleSystem.h"

#include "base/Base64.h"
#include "base/FileUtils.h"
#include "base/ZipUtils.h"
#include "core/Director.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace kite {

namespace {

float floatFor(const ValueMap& dictionary, const char* key) {
    return valueForKey(dictionary, key).asFloat();
}

int intFor(const ValueMap& dictionary, const char* key) {
    return valueForKey(dictionary, key).asInt();
}

// Truncation toward zero into 32 unsigned bits; NaN and values out of range saturate (the
// plain cast would be undefined there).
unsigned truncateToUnsigned(float value) {
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up
    // here.
    if (!(value > 0)) return 0;
    // The bound is 2 to the power 32, which a float holds exactly. The next lower float is
    // 4294967040, which still fits the cast.
    if (value >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<unsigned>(value);
}

// The directory part of a path, up to and including its last "/"; empty without one.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "fx/smoke/a.plist" gives "fx/smoke/", and "a.plist" gives an empty string. Keeping the slash
    // lets callers append a file name directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Lets unique_ptr release C-style buffers with free, where the default deleter would use delete.
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

} // namespace

// Decodes the base64 text, inflates the result and hands the bytes to the image. False means that
// one of the three steps failed; the caller keeps ownership of the image in either case.
bool ParticleSystem::decodeEmbeddedImage(const std::string& base64Text, Image* image) {
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(base64Text.data()),
                                           static_cast<unsigned>(base64Text.size()), &decoded);
    // Takes ownership before the check, so a buffer returned together with a bad length is still
    // freed.
    MallocBuffer decodedOwner(decoded);
    if (!decoded || decodedLength <= 0) return false;

    unsigned char* inflated = nullptr;
    const ssize_t inflatedLength = ZipUtils::inflateMemoryWithHint(
        decoded, decodedLength, &inflated, ZipUtils::kDefaultInflateHint, MAX_EMBEDDED_IMAGE_BYTES);
    MallocBuffer inflatedOwner(inflated);
    if (!inflated || inflatedLength <= 0) return false;

    // The inflated buffer is freed on return, so the image must not keep a pointer into it.
    return image->initWithImageData(inflated, inflatedLength);
}

// Stores the resolved path in _plistFile but takes the texture directory from the name as given,
// so texture names stay relative in the same way as the property list's own name.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    _plistFile = files->fullPathForFilename(plistFile);
    const ValueMap dictionary = files->getValueMapFromFile(_plistFile);
    return initWithDictionary(dictionary, directoryOf(plistFile));
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary) {
    return initWithDictionary(dictionary, "");
}

// Fills the emitter from the dictionary and then loads its texture. False can come back after
// storage has been set up and fields changed, so a failed system should be discarded, as the
// create functions of ParticleSystemQuad do.
bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& dirname) {
    // Comes first because it is virtual and sets up storage in subclasses, and because the
    // emission rate below needs _totalParticles.
    if (!initWithTotalParticles(intFor(dictionary, "maxParticles"))) return false;

    _configName = valueForKey(dictionary, "configName").asString();
    // A non-empty configName switches how some numbers are read: blendFuncSource goes through a
    // float, and the radii and rotatePerSecond through an int.
    const bool integerKeys = !_configName.empty();

    _angle = floatFor(dictionary, "angle");
    _angleVar = floatFor(dictionary, "angleVariance");
    _duration = floatFor(dictionary, "duration");
    // Read as a float and truncated, 770.0 becomes 770, while a negative value becomes 0.
    _blendFunc.src = integerKeys ? truncateToUnsigned(floatFor(dictionary, "blendFuncSource"))
                                 : static_cast<GLenum>(intFor(dictionary, "blendFuncSource"));
    _blendFunc.dst = static_cast<GLenum>(intFor(dictionary, "blendFuncDestination"));

    _startColor = {floatFor(dictionary, "startColorRed"), floatFor(dictionary, "startColorGreen"),
                   floatFor(dictionary, "startColorBlue"), floatFor(dictionary, "startColorAlpha")};
    _startColorVar = {
        floatFor(dictionary, "startColorVarianceRed"), floatFor(dictionary, "startColorVarianceGreen"),
        floatFor(dictionary, "startColorVarianceBlue"), floatFor(dictionary, "startColorVarianceAlpha")};
    _endColor = {floatFor(dictionary, "finishColorRed"), floatFor(dictionary, "finishColorGreen"),
                 floatFor(dictionary, "finishColorBlue"), floatFor(dictionary, "finishColorAlpha")};
    _endColorVar = {
        floatFor(dictionary, "finishColorVarianceRed"), floatFor(dictionary, "finishColorVarianceGreen"),
        floatFor(dictionary, "finishColorVarianceBlue"), floatFor(dictionary, "finishColorVarianceAlpha")};

    _startSize = floatFor(dictionary, "startParticleSize");
    _startSizeVar = floatFor(dictionary, "startParticleSizeVariance");
    _endSize = floatFor(dictionary, "finishParticleSize");
    _endSizeVar = floatFor(dictionary, "finishParticleSizeVariance");

    // Moves the node itself. _sourcePosition, the offset initParticle adds at birth, is not set
    // here.
    setPosition(floatFor(dictionary, "sourcePositionx"), floatFor(dictionary, "sourcePositiony"));
    _posVar.x = floatFor(dictionary, "sourcePositionVariancex");
    _posVar.y = floatFor(dictionary, "sourcePositionVariancey");

    _startSpin = floatFor(dictionary, "rotationStart");
    _startSpinVar = floatFor(dictionary, "rotationStartVariance");
    _endSpin = floatFor(dictionary, "rotationEnd");
    _endSpinVar = floatFor(dictionary, "rotationEndVariance");

    const int emitterType = intFor(dictionary, "emitterType");
    // Only the parameters of the chosen mode are read; those of the other mode keep their previous
    // values.
    if (emitterType == static_cast<int>(Mode::GRAVITY)) {
        _emitterMode = Mode::GRAVITY;
        _modeA.gravity.x = floatFor(dictionary, "gravityx");
        _modeA.gravity.y = floatFor(dictionary, "gravityy");
        _modeA.speed = floatFor(dictionary, "speed");
        _modeA.speedVar = floatFor(dictionary, "speedVariance");
        _modeA.radialAccel = floatFor(dictionary, "radialAcceleration");
        _modeA.radialAccelVar = floatFor(dictionary, "radialAccelVariance");
        _modeA.tangentialAccel = floatFor(dictionary, "tangentialAcceleration");
        _modeA.tangentialAccelVar = floatFor(dictionary, "tangentialAccelVariance");
        _modeA.rotationIsDir = valueForKey(dictionary, "rotationIsDir").asBool();
    } else if (emitterType == static_cast<int>(Mode::RADIUS)) {
        _emitterMode = Mode::RADIUS;
        // With integer keys the fraction is lost. The variances are read as floats either way.
        auto radiusValue = [&](const char* key) {
            return integerKeys ? static_cast<float>(intFor(dictionary, key)) : floatFor(dictionary, key);
        };
        // Particles start at the maximum radius and travel towards the minimum, so maxRadius maps
        // to the start and minRadius to the end.
        _modeB.startRadius = radiusValue("maxRadius");
        _modeB.startRadiusVar = floatFor(dictionary, "maxRadiusVariance");
        _modeB.endRadius = radiusValue("minRadius");
        _modeB.endRadiusVar = floatFor(dictionary, "minRadiusVariance");
        _modeB.rotatePerSecond = radiusValue("rotatePerSecond");
        _modeB.rotatePerSecondVar = floatFor(dictionary, "rotatePerSecondVariance");
    } else {
        // An unknown emitter type fails the load, because initParticle and stepParticle handle
        // just these two modes.
        return false;
    }

    _life = floatFor(dictionary, "particleLifespan");
    _lifeVar = floatFor(dictionary, "particleLifespanVariance");
    // Births balance deaths at this rate: 100 particles living 2 seconds need 50 per second to
    // keep the system full.
    _emissionRate = static_cast<float>(_totalParticles) / _life;

    // A system already in a batch node reads neither the texture keys nor yCoordFlipped.
    if (_batchNode) return true;
    _opacityModifyRGB = false;
    if (!loadTextureFromDictionary(dictionary, dirname)) return false;

    auto flipped = dictionary.find("yCoordFlipped");
    // stepParticle multiplies motion by this value, so the default 1 leaves it unchanged and -1
    // reverses it.
    _yCoordFlipped = flipped == dictionary.end() ? 1 : flipped->second.asInt();
    return true;
}

// Tries the named file first and the embedded image second. Having neither still counts as success
// and leaves the texture unset, in which case the quad system draws nothing.
bool ParticleSystem::loadTextureFromDictionary(const ValueMap& dictionary, const std::string& dirname) {
    std::string name = valueForKey(dictionary, "textureFileName").asString();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        // Replaces a foreign directory with that of the property list: with dirname "fx/",
        // "img/a.png" becomes "fx/a.png", while "fx/a.png" is kept.
        if (!dirname.empty() && name.compare(0, slash + 1, dirname) != 0)
            name = dirname + name.substr(slash + 1);
    } else if (!dirname.empty() && !name.empty()) {
        // A bare "a.png" becomes "fx/a.png". An empty name stays empty, so the directory alone is
        // not tried as a file.
        name = dirname + name;
    }

    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!name.empty()) {
        FileUtils* files = FileUtils::getInstance();
        // A missing file is no error yet, since embedded data may follow. The popup is therefore
        // turned off for this one lookup, and the caller's setting is restored right after it.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        Texture2D* texture = cache->addImage(name);
        files->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    auto data = dictionary.find("textureImageData");
    if (data == dictionary.end()) return true;
    const std::string text = data->second.asString();
    if (text.empty()) return true;

    auto* image = new (std::nothrow) Image();
    if (!image) return false;
    const bool decoded = decodeEmbeddedImage(text, image);
    if (decoded) setTexture(cache->addImage(image, name));
    // Drops the reference from new on both paths, whether or not decoding succeeded.
    image->release();
    // Embedded data that is present but cannot be decoded fails the load, unlike data that is
    // absent.
    return decoded;
}

} // namespace kite
