/*
 * Keeps animations by name and fills itself from property lists. A file is read into a dictionary,
 * its sprite sheets are loaded into the sprite frame cache, and the format number then picks one
 * of two parsers. Both parsers look up frames by name in that cache, so the sheets must come
 * first. Bad entries are logged or skipped one at a time, and the rest of the list still loads.
 * The single instance is made on first use and destroyed through a handler registered with the
 * Director.
 */
#include "2d/sprites/AnimationCache.h"

#include "2d/sprites/Animation.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Vector.h"
#include "core/Director.h"

namespace kite {

namespace {

// The Director destroys the cache at its end.
[[maybe_unused]] const bool s_animationCacheHandlerAdded =
    Director::addCacheHandler({nullptr, &AnimationCache::destroyInstance});

} // namespace

namespace {

AnimationCache* s_sharedAnimationCache = nullptr;

bool has(const ValueMap& map, const std::string& key) {
    return map.find(key) != map.end();
}

// The entry's "frames" as a list; false (logged) when it is missing or not a list.
bool framesOf(const std::string& name, const ValueMap& entry, const ValueVector** frames) {
    const Value& value = valueForKey(entry, "frames");
    if (value.getType() != Value::Type::VECTOR) {
        log("AnimationCache: animation \"%s\" has no \"frames\" list", name.c_str());
        return false;
    }
    *frames = &value.asValueVector();
    return true;
}

// The animation's entry as a dictionary; null (logged) when it is something else.
const ValueMap* entryOf(const std::string& name, const Value& value) {
    // The result points into the given value, so it can be used only while the source dictionary
    // lives.
    if (value.getType() == Value::Type::MAP) return &value.asValueMap();
    log("AnimationCache: animation \"%s\" is not a dictionary", name.c_str());
    return nullptr;
}

} // namespace

AnimationCache* AnimationCache::getInstance() {
    if (!s_sharedAnimationCache) {
        // The instance is not autoreleased: the reference from new is the one that destroyInstance
        // gives up.
        s_sharedAnimationCache = new AnimationCache();
        s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

void AnimationCache::destroyInstance() {
    AnimationCache* cache = s_sharedAnimationCache;
    // The shared pointer is cleared before the release, so a getInstance call from then on makes a
    // fresh, empty cache instead of returning the one being destroyed.
    s_sharedAnimationCache = nullptr;
    if (cache) cache->release();
}

AnimationCache::AnimationCache() = default;

AnimationCache::~AnimationCache() = default;

bool AnimationCache::init() {
    return true;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A null animation is ignored and leaves what is stored under the name in place.
    if (animation) _animations.insert(name, animation);
}

void AnimationCache::removeAnimation(const std::string& name) {
    if (name.empty()) return;
    _animations.erase(name);
}

Animation* AnimationCache::getAnimation(const std::string& name) {
    return _animations.at(name);
}

void AnimationCache::addAnimationsWithFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    // The name is passed on as the caller gave it, not as the full path, and the sheet names are
    // later resolved against it.
    addAnimationsWithDictionary(files->getValueMapFromFile(files->fullPathForFilename(plist)), plist);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist) {
    const auto animations = dictionary.find("animations");
    // A dictionary without "animations" is skipped without a log line, and its sheets are not
    // loaded either.
    if (animations == dictionary.end()) return;
    if (animations->second.getType() != Value::Type::MAP) {
        log("AnimationCache: \"animations\" of %s is not a dictionary", plist.c_str());
        return;
    }

    // A list without "properties" counts as version 1, and no sheets are loaded for it: its frames
    // must already be in the sprite frame cache.
    int version = 1;
    const auto properties = dictionary.find("properties");
    if (properties != dictionary.end()) {
        const ValueMap& props = properties->second.asValueMap();
        const Value& sheets = valueForKey(props, "spritesheets");
        // Once "properties" is present, both keys are required. If either is missing, the whole
        // list is dropped, its animations included.
        if (properties->second.getType() != Value::Type::MAP || !has(props, "format") ||
            sheets.getType() != Value::Type::VECTOR) {
            log("AnimationCache: \"properties\" of %s needs a \"format\" and a \"spritesheets\" list",
                plist.c_str());
            return;
        }
        version = valueForKey(props, "format").asInt();
        FileUtils* files = FileUtils::getInstance();
        // This has to finish before the parsers run, because they leave out frames whose names the
        // sprite frame cache does not know.
        for (const Value& sheet : sheets.asValueVector())
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                files->fullPathFromRelativeFile(sheet.asString(), plist));
    }

    // With any other format number no animation is added, though the sheets above have been loaded
    // by then.
    if (version == 1)
        parseVersion1(animations->second.asValueMap());
    else if (version == 2)
        parseVersion2(animations->second.asValueMap());
}

void AnimationCache::parseVersion1(const ValueMap& animations) {
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, value] : animations) {
        const ValueMap* entry = entryOf(name, value);
        const ValueVector* frameNames = nullptr;
        if (!entry || !framesOf(name, *entry, &frameNames)) continue;
        if (!has(*entry, "delay")) {
            log("AnimationCache: animation \"%s\" has no \"delay\"", name.c_str());
            continue;
        }
        // Skipping here leaves an animation stored earlier under the same name untouched.
        if (frameNames->empty()) continue;

        Vector<AnimationFrame*> frames(frameNames->size());
        for (const Value& frameName : *frameNames) {
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(frameName.asString());
            // An unknown name shortens the animation instead of failing it. With three names, one
            // of them unknown, and a delay of 0.2, two frames remain and last 0.4 seconds.
            if (spriteFrame) frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
        }
        if (frames.empty()) continue;

        // In this format "delay" is the seconds per frame, since each entry is one unit long, and
        // the animation runs once.
        addAnimation(Animation::create(frames, valueForKey(*entry, "delay").asFloat(), 1), name);
    }
}

void AnimationCache::parseVersion2(const ValueMap& animations) {
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, value] : animations) {
        const ValueMap* entry = entryOf(name, value);
        const ValueVector* frameEntries = nullptr;
        if (!entry || !framesOf(name, *entry, &frameEntries)) continue;
        if (frameEntries->empty()) continue;

        Vector<AnimationFrame*> frames(frameEntries->size());
        for (const Value& frameEntry : *frameEntries) {
            if (frameEntry.getType() != Value::Type::MAP) {
                log("AnimationCache: a frame of animation \"%s\" is not a dictionary", name.c_str());
                // Only this frame is left out; the others of the animation are still read.
                continue;
            }
            const ValueMap& frame = frameEntry.asValueMap();
            SpriteFrame* spriteFrame =
                frameCache->getSpriteFrameByName(valueForKey(frame, "spriteframe").asString());
            if (!spriteFrame) continue;
            const Value& notification = valueForKey(frame, "notification");
            // The notification dictionary becomes the entry's user info. Anything else, a missing
            // key included, gives the empty map.
            const ValueMap& userInfo =
                notification.getType() == Value::Type::MAP ? notification.asValueMap() : ValueMapNull;
            frames.pushBack(
                AnimationFrame::create(spriteFrame, valueForKey(frame, "delayUnits").asFloat(), userInfo));
        }

        const bool hasLoops = has(*entry, "loops");
        const auto loops = hasLoops ? static_cast<unsigned int>(valueForKey(*entry, "loops").asInt()) : 1u;
        // There is no check for an empty list here, unlike version 1: if each frame entry was
        // skipped, an animation with no frames and 0 total units is still stored under the name.
        Animation* animation =
            Animation::create(frames, valueForKey(*entry, "delayPerUnit").asFloat(), loops);
        animation->setRestoreOriginalFrame(valueForKey(*entry, "restoreOriginalFrame").asBool());
        addAnimation(animation, name);
    }
}

} // namespace kite
