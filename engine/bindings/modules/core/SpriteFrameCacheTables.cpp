// The sprite frame cache: the shared cache only (scripts may not make one), sheets by list
// name with their own texture, a texture file or a texture.
#include "bindings/modules/core/CoreModule.h"

#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "renderer/Texture2D.h"

namespace kite::bind {

KITE_CLASS(CoreModule, SpriteFrameCache, declareSpriteFrameCache) {
    c.refusingConstructor();
    // The texture file name form comes first: it takes any second value by its string form.
    c.method(
        "addSpriteFrames", "addSpriteFramesWithFile",
        overloads([](SpriteFrameCache& s, const std::string& plist) { s.addSpriteFramesWithFile(plist); },
                  [](SpriteFrameCache& s, const std::string& plist, const std::string& textureFile) {
                      s.addSpriteFramesWithFile(plist, textureFile);
                  },
                  [](SpriteFrameCache& s, const std::string& plist, Texture2D* texture) {
                      s.addSpriteFramesWithFile(plist, texture);
                  }));
    c.method("addSpriteFrame", KITE_FN(&Self::addSpriteFrame));
    c.method("removeUnusedSpriteFrames", KITE_FN(&Self::removeUnusedSpriteFrames));
    c.method("getSpriteFrame", "getSpriteFrameByName", KITE_FN(&Self::getSpriteFrameByName));
    c.method("removeSpriteFramesFromFile", KITE_FN(&Self::removeSpriteFramesFromFile));
    c.method("init", KITE_FN(&Self::init));
    c.method("removeSpriteFrames", KITE_FN(&Self::removeSpriteFrames));
    c.method("removeSpriteFramesFromTexture", KITE_FN(&Self::removeSpriteFramesFromTexture));
    c.method("removeSpriteFrameByName", KITE_FN(&Self::removeSpriteFrameByName));
    c.staticMethod("getInstance", KITE_FN(&Self::getInstance));
    c.staticMethod("destroyInstance", KITE_FN(&Self::destroyInstance));
}

} // namespace kite::bind
