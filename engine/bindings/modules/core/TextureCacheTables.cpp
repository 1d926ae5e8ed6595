// The texture cache: the director's (scripts reach it through the director) or a separate empty
// one made by new. addImageAsync hands the engine a callback made before its path is judged; the
// call comes back with the cache's script object as this, and the texture or null.
#include "bindings/modules/core/CoreModule.h"

#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite::bind {

KITE_CLASS(CoreModule, TextureCache, declareTextureCache) {
    c.constructor<>();
    c.method("reloadTexture", KITE_FN(&Self::reloadTexture));
    c.method("unbindAllImageAsync", KITE_FN(&Self::unbindAllImageAsync));
    c.method("removeTextureForKey", KITE_FN(&Self::removeTextureForKey));
    c.method("removeAllTextures", KITE_FN(&Self::removeAllTextures));
    c.method("addImageAsync", KITE_FN(&Self::addImageAsync));
    c.method("getDescription", KITE_FN(&Self::getDescription));
    c.method("getCachedTextureInfo", KITE_FN(&Self::getCachedTextureInfo));
    c.method("addImage", "addImage",
             overloads([](TextureCache& cache, const std::string& path) { return cache.addImage(path); },
                       [](TextureCache& cache, Image* image, const std::string& key) {
                           return cache.addImage(image, key);
                       }));
    c.method("unbindImageAsync", KITE_FN(&Self::unbindImageAsync));
    c.method("getTextureForKey", KITE_FN(&Self::getTextureForKey));
    c.method("removeUnusedTextures", KITE_FN(&Self::removeUnusedTextures));
    c.method("removeTexture", KITE_FN(&Self::removeTexture));
    c.method("waitForQuit", KITE_FN(&Self::waitForQuit));
}

} // namespace kite::bind
