// Animation lists through the animation cache, over two known sprite frames ("a.png" and
// "b.png"): every animation read, looked up and stepped through its frames, then the cache
// emptied. Sprite sheets the list names are looked up beside a folder that does not exist.
#include "FuzzFile.h"

#include "2d/sprites/Animation.h"
#include "2d/sprites/AnimationCache.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "base/Value.h"
#include "math/Geometry.h"
#include "renderer/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kite::fuzz::writeScratchFile(data, size, ".plist");
    if (path.empty()) return 0;
    kite::SpriteFrameCache* frames = kite::SpriteFrameCache::getInstance();
    auto* texture = new kite::Texture2D();
    for (const char* name : {"a.png", "b.png"})
        frames->addSpriteFrame(kite::SpriteFrame::createWithTexture(texture, kite::Rect(0, 0, 4, 4)), name);

    kite::AnimationCache* cache = kite::AnimationCache::getInstance();
    cache->addAnimationsWithFile(path);
    const kite::ValueMap list = kite::FileUtils::getInstance()->getValueMapFromFile(path);
    auto animations = list.find("animations");
    float sum = 0.0f;
    if (animations != list.end() && animations->second.getType() == kite::Value::Type::MAP) {
        for (const auto& entry : animations->second.asValueMap()) {
            kite::Animation* animation = cache->getAnimation(entry.first);
            if (!animation) continue;
            sum += animation->getDelayPerUnit() + animation->getTotalDelayUnits() + animation->getDuration();
            for (kite::AnimationFrame* frame : animation->getFrames()) {
                if (!frame->getSpriteFrame()) __builtin_trap();
                sum += frame->getDelayUnits() + frame->getSpriteFrame()->getRect().size.width;
            }
        }
    }
    kite::AnimationCache::destroyInstance();
    frames->removeSpriteFrames();
    texture->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return sum == 1234.5f ? 1 : 0;
}
