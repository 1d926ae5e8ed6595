// Sprite-sheet property lists through the sprite-frame cache: every frame read, looked up by
// name and alias, then the sheet removed. The texture is a bare one (no pixels, no GL).
#include "FuzzFile.h"

#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "base/Value.h"
#include "renderer/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Loads the input into the shared sprite-frame cache, then reads the same file a second time as a
// plain map to learn which names to ask for. A frame that the cache returns must carry the very
// texture passed in. The cache and the pool outlive one input, so both are emptied at the end, and
// the texture loses the reference that its creation gave it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kite::fuzz::writeScratchFile(data, size, ".plist");
    if (path.empty()) return 0;
    kite::SpriteFrameCache* cache = kite::SpriteFrameCache::getInstance();
    auto* texture = new kite::Texture2D();
    cache->addSpriteFramesWithFile(path, texture);

    const kite::ValueMap sheet = kite::FileUtils::getInstance()->getValueMapFromFile(path);
    auto frames = sheet.find("frames");
    float sum = 0.0f;
    if (frames != sheet.end() && frames->second.getType() == kite::Value::Type::MAP) {
        for (const auto& [name, entry] : frames->second.asValueMap()) {
            kite::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            // An entry in the file need not have become a frame, so a missing one is skipped, not
            // trapped on.
            if (!frame) continue;
            if (frame->getTexture() != texture) __builtin_trap();
            sum += frame->getRect().size.width + frame->getOffset().x + frame->getOriginalSize().height;
            // The input decides each value's type, so it is tested before the value is used as a
            // map or a vector.
            if (entry.getType() != kite::Value::Type::MAP) continue;
            auto aliases = entry.asValueMap().find("aliases");
            if (aliases == entry.asValueMap().end() || aliases->second.getType() != kite::Value::Type::VECTOR)
                continue;
            for (const kite::Value& alias : aliases->second.asValueVector())
                if (kite::SpriteFrame* aliased = cache->getSpriteFrameByName(alias.asString()))
                    sum += aliased->getRect().origin.x;
        }
    }
    cache->removeSpriteFramesFromFile(path);
    // Empties the whole cache, so no frame is left to answer for a name in the next input.
    cache->removeSpriteFrames();
    texture->release();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    return sum == 1234.5f ? 1 : 0;
}
