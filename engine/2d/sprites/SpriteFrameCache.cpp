#include "2d/sprites/SpriteFrameCache.h"

#include "2d/sprites/SpriteFrame.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Director.h"
#include "math/GeometryStrings.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <cstdlib>
#include <vector>

namespace kite {

namespace {

// The Director drops unused frames with its unused textures, and the cache at its end.
[[maybe_unused]] const bool s_spriteFrameCacheHandlerAdded =
    Director::addCacheHandler({[](Director* director) {
                                   if (director->getOpenGLView() && director->getTextureCache())
                                       SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
                               },
                               &SpriteFrameCache::destroyInstance});

} // namespace

namespace {

SpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// The sheet's own texture: "textureFileName" beside the list, else the list's name with ".png"
// in place of its extension.
std::string texturePathFor(const std::string& plist, const ValueMap& dictionary) {
    const Value& metadata = valueForKey(dictionary, "metadata");
    if (metadata.getType() == Value::Type::MAP) {
        const std::string textureFileName = valueForKey(metadata.asValueMap(), "textureFileName").asString();
        if (!textureFileName.empty())
            return FileUtils::getInstance()->fullPathFromRelativeFile(textureFileName, plist);
    }
    // Only a dot in the file name itself starts the extension.
    const size_t slash = plist.rfind('/');
    const size_t dot = plist.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

Texture2D* loadTexture(const std::string& path) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    return cache ? cache->addImage(path) : nullptr;
}

SpriteFrame* frameOfFormat0(const ValueMap& entry, Texture2D* texture) {
    const Rect rect(valueForKey(entry, "x").asFloat(), valueForKey(entry, "y").asFloat(),
                    valueForKey(entry, "width").asFloat(), valueForKey(entry, "height").asFloat());
    const Vec2 offset(valueForKey(entry, "offsetX").asFloat(), valueForKey(entry, "offsetY").asFloat());
    const Size original(static_cast<float>(std::abs(valueForKey(entry, "originalWidth").asInt())),
                        static_cast<float>(std::abs(valueForKey(entry, "originalHeight").asInt())));
    return SpriteFrame::createWithTexture(texture, rect, false, offset, original);
}

SpriteFrame* frameOfFormat1Or2(const ValueMap& entry, int format, Texture2D* texture) {
    const Rect rect = RectFromString(valueForKey(entry, "frame").asString());
    const bool rotated = format == 2 && valueForKey(entry, "rotated").asBool();
    const Vec2 offset = PointFromString(valueForKey(entry, "offset").asString());
    const Size original = SizeFromString(valueForKey(entry, "sourceSize").asString());
    return SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
}

SpriteFrame* frameOfFormat3(const ValueMap& entry, Texture2D* texture) {
    const Size size = SizeFromString(valueForKey(entry, "spriteSize").asString());
    const Vec2 offset = PointFromString(valueForKey(entry, "spriteOffset").asString());
    const Size original = SizeFromString(valueForKey(entry, "spriteSourceSize").asString());
    const Rect textureRect = RectFromString(valueForKey(entry, "textureRect").asString());
    const bool rotated = valueForKey(entry, "textureRotated").asBool();
    const Rect rect(textureRect.origin, size);
    return SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_sharedSpriteFrameCache) {
        s_sharedSpriteFrameCache = new SpriteFrameCache();
        s_sharedSpriteFrameCache->init();
    }
    return s_sharedSpriteFrameCache;
}

void SpriteFrameCache::destroyInstance() {
    SpriteFrameCache* cache = s_sharedSpriteFrameCache;
    s_sharedSpriteFrameCache = nullptr;
    if (cache) cache->release();
}

SpriteFrameCache::SpriteFrameCache() = default;

SpriteFrameCache::~SpriteFrameCache() {
    delete _loadedFileNames;
    _loadedFileNames = nullptr;
}

bool SpriteFrameCache::init() {
    _spriteFrames.reserve(20);
    _spriteFramesAliases.reserve(20);
    delete _loadedFileNames;
    _loadedFileNames = new std::set<std::string>();
    return true;
}

void SpriteFrameCache::addFramesFromDictionary(const ValueMap& dictionary, Texture2D* texture) {
    const Value& frames = valueForKey(dictionary, "frames");
    if (frames.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: the sheet has no \"frames\" dictionary");
        return;
    }
    int format = 0;
    const Value& metadata = valueForKey(dictionary, "metadata");
    if (metadata.getType() == Value::Type::MAP) format = valueForKey(metadata.asValueMap(), "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: unsupported sheet format %d", format);
        return;
    }

    for (const auto& [name, value] : frames.asValueMap()) {
        // The first sheet that defines a name wins.
        if (_spriteFrames.at(name)) continue;
        if (value.getType() != Value::Type::MAP) {
            log("SpriteFrameCache: frame \"%s\" is not a dictionary", name.c_str());
            continue;
        }
        const ValueMap& entry = value.asValueMap();
        SpriteFrame* frame = nullptr;
        if (format == 0) {
            frame = frameOfFormat0(entry, texture);
        } else if (format < 3) {
            frame = frameOfFormat1Or2(entry, format, texture);
        } else {
            for (const Value& alias : valueForKey(entry, "aliases").asValueVector())
                _spriteFramesAliases[alias.asString()] = Value(name);
            frame = frameOfFormat3(entry, texture);
        }
        addSpriteFrame(frame, name);
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (_loadedFileNames->count(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    const ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
    Texture2D* texture = loadTexture(texturePathFor(plist, dictionary));
    if (!texture) return;
    addFramesFromDictionary(dictionary, texture);
    _loadedFileNames->insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    Texture2D* texture = loadTexture(textureFileName);
    if (texture) addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Frames without a texture would show nothing: such a sheet is not loaded.
    if (!texture || _loadedFileNames->count(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    addFramesFromDictionary(files->getValueMapFromFile(files->fullPathForFilename(plist)), texture);
    _loadedFileNames->insert(plist);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName) {
    if (frame) _spriteFrames.insert(frameName, frame);
}

std::string SpriteFrameCache::frameNameOfAlias(const std::string& alias) const {
    auto it = _spriteFramesAliases.find(alias);
    return it == _spriteFramesAliases.end() ? std::string() : it->second.asString();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (SpriteFrame* frame = _spriteFrames.at(name)) return frame;
    const std::string key = frameNameOfAlias(name);
    return key.empty() ? nullptr : _spriteFrames.at(key);
}

void SpriteFrameCache::removeSpriteFrames() {
    _spriteFrames.clear();
    _spriteFramesAliases.clear();
    _loadedFileNames->clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    for (const auto& [name, frame] : _spriteFrames)
        if (frame->getReferenceCount() == 1) unused.push_back(name);
    _spriteFrames.erase(unused);
    // Sheets that lost frames must be read again on their next load.
    if (!unused.empty()) _loadedFileNames->clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (name.empty()) return;
    const std::string key = frameNameOfAlias(name);
    if (!key.empty()) {
        _spriteFrames.erase(key);
        _spriteFramesAliases.erase(key);
    } else {
        _spriteFrames.erase(name);
    }
    _loadedFileNames->clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    const ValueMap dictionary = files->getValueMapFromFile(files->fullPathForFilename(plist));
    if (dictionary.empty()) return;
    removeFramesOfDictionary(dictionary);
    _loadedFileNames->erase(plist);
}

void SpriteFrameCache::removeFramesOfDictionary(const ValueMap& dictionary) {
    std::vector<std::string> names;
    for (const auto& entry : valueForKey(dictionary, "frames").asValueMap())
        if (_spriteFrames.at(entry.first)) names.push_back(entry.first);
    _spriteFrames.erase(names);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    std::vector<std::string> names;
    for (const auto& [name, frame] : _spriteFrames)
        if (frame->getTexture() == texture) names.push_back(name);
    _spriteFrames.erase(names);
    // As for unused frames: the sheets of that texture must be read again on their next load.
    if (!names.empty()) _loadedFileNames->clear();
}

} // namespace kite
