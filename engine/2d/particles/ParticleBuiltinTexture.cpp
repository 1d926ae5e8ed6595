/*
 * Supplies the particle texture through the Director's texture cache; the PNG bytes are decoded
 * only when the key is not cached yet, so on a hit the bytes passed in play no part.
 */
#include "2d/particles/ParticleBuiltinTexture.h"

#include "core/Director.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"

#include <new>

namespace kite {

Texture2D* getBuiltinParticleTexture() {
    return getBuiltinParticleTexture(builtinParticlePngData(), builtinParticlePngSize());
}

Texture2D* getBuiltinParticleTexture(const uint8_t* png, size_t size) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) return nullptr;
    if (Texture2D* texture = cache->getTextureForKey(BUILTIN_PARTICLE_TEXTURE_KEY)) return texture;

    auto* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithImageData(png, static_cast<ssize_t>(size)))
        texture = cache->addImage(image, BUILTIN_PARTICLE_TEXTURE_KEY);
    // The Image only carries the pixels to the cache, so its reference is dropped whether or not
    // decoding worked.
    image->release();
    return texture;
}

} // namespace kite
