/*
 * Builds an atlas from an image file by fetching its texture from the host's texture cache and
 * passing it to initWithTexture; a failed creation is deleted directly, before any autorelease.
 */
#include "renderer/TextureAtlas.h"

#include "renderer/RenderHost.h"
#include "renderer/TextureCache.h"

namespace kite {

TextureAtlas* TextureAtlas::createWithFile(const std::string& file, ssize_t capacity) {
    auto* atlas = new TextureAtlas();
    if (atlas->initWithFile(file, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool TextureAtlas::initWithFile(const std::string& file, ssize_t capacity) {
    RenderHost* host = RenderHost::get();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    Texture2D* texture = cache ? cache->addImage(file) : nullptr;
    // A missing host or cache also ends here.
    if (!texture) return false;
    return initWithTexture(texture, capacity);
}

} // namespace kite
