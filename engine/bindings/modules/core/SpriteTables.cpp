// The sprite. setBatchNode takes only the batch node that holds the sprite (its parent, or the
// node that batches it): that node clears the link when it dies or lets the sprite go; another
// would leave the sprite pointing at a node that may die first, so the row logs and does nothing.
#include "bindings/manual/NodeFunctions.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "base/Log.h"
#include "core/Node.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <algorithm>

namespace kite::bind {

namespace {

// The parent test comes first because it is cheap and also accepts a direct child that is not in
// the descendant list. The linear search covers deeper sprites: if batch B holds sprite P and P
// holds sprite C, the parent of C is P, so the first test fails and C is found only among the
// descendants of B. Sprites are compared by address.
bool spriteRowHeldBy(const Sprite& sprite, const SpriteBatchNode& batch) {
    if (sprite.getParent() == &batch) return true;
    const auto& batched = batch.getDescendants();
    return std::find(batched.begin(), batched.end(), &sprite) != batched.end();
}

} // namespace

// Members with several overloads go through KITE_SELECT with a full signature, since the address
// of an overloaded function is ambiguous without one. Members bound with plain KITE_FN need a
// single meaning; giving one a second overload in the engine would stop its row from compiling.
KITE_CLASS(CoreModule, Sprite, declareSprite) {
    c.parent<Node>();
    c.constructor<>();
    // An object is the frame (texture); any other value is its name, null as "null".
    c.method("setSpriteFrame", "setSpriteFrame",
             overloads(KITE_SELECT(void(Sprite::*)(SpriteFrame*), &Sprite::setSpriteFrame),
                       KITE_SELECT(void(Sprite::*)(const std::string&), &Sprite::setSpriteFrame)));
    c.method("setTexture", "setTexture",
             overloads(KITE_SELECT(void(Sprite::*)(Texture2D*), &Sprite::setTexture),
                       KITE_SELECT(void(Sprite::*)(const std::string&), &Sprite::setTexture)));
    c.method("getTexture", KITE_FN(&Self::getTexture));
    c.method("setFlippedY", KITE_FN(&Self::setFlippedY));
    c.method("setFlippedX", KITE_FN(&Self::setFlippedX));
    c.method("initWithSpriteFrameName", KITE_FN(&Self::initWithSpriteFrameName));
    // The three forms are told apart by argument count: texture, texture and rectangle, or both
    // and a bool. Each is an engine overload of its own, so no lambda has to fill in a value.
    c.method(
        "initWithTexture", "initWithTexture",
        overloads(KITE_SELECT(bool(Sprite::*)(Texture2D*), &Sprite::initWithTexture),
                  KITE_SELECT(bool(Sprite::*)(Texture2D*, const Rect&), &Sprite::initWithTexture),
                  KITE_SELECT(bool(Sprite::*)(Texture2D*, const Rect&, bool), &Sprite::initWithTexture)));
    c.method("getBatchNode", KITE_FN(&Self::getBatchNode));
    c.method("getOffsetPosition", KITE_FN(&Self::getOffsetPosition));
    c.method("removeAllChildrenWithCleanup", KITE_FN(&Self::removeAllChildrenWithCleanup));
    c.method("updateTransform", KITE_FN(&Self::updateTransform));
    // The bool and the size come as a pair; there is no form with a rectangle and a bool alone.
    c.method(
        "setTextureRect", "setTextureRect",
        overloads(KITE_SELECT(void(Sprite::*)(const Rect&), &Sprite::setTextureRect),
                  KITE_SELECT(void(Sprite::*)(const Rect&, bool, const Size&), &Sprite::setTextureRect)));
    // Calling init with empty parentheses picks the form without arguments, so the row does not
    // depend on taking the address of one init among several.
    c.method("init", [](Sprite& s) { return s.init(); });
    c.method("isFrameDisplayed", KITE_FN(&Self::isFrameDisplayed));
    c.method("getAtlasIndex", KITE_FN(&Self::getAtlasIndex));
    // The check runs before anything is changed, so a refused call leaves the sprite's current
    // batch link as it was. For a sprite whose parent is batch A, passing an unrelated batch B
    // logs the line and returns, and getBatchNode still gives the earlier answer.
    c.method("setBatchNode", [](Sprite& s, SpriteBatchNode* batch) {
        if (!spriteRowHeldBy(s, *batch)) {
            log("Sprite: setBatchNode refused: the batch node does not hold the sprite");
            return;
        }
        s.setBatchNode(batch);
    });
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("setDisplayFrameWithAnimationName", KITE_FN(&Self::setDisplayFrameWithAnimationName));
    // No script class wraps texture atlases: the argument never converts, the result is null.
    c.method("setTextureAtlas", KITE_FN(&Self::setTextureAtlas));
    c.method("getSpriteFrame", KITE_FN(&Self::getSpriteFrame));
    c.method("isDirty", KITE_FN(&Self::isDirty));
    c.method("setAtlasIndex", KITE_FN(&Self::setAtlasIndex));
    c.method("setDirty", KITE_FN(&Self::setDirty));
    c.method("isTextureRectRotated", KITE_FN(&Self::isTextureRectRotated));
    c.method("getTextureRect", KITE_FN(&Self::getTextureRect));
    c.method("initWithFile", "initWithFile",
             overloads(KITE_SELECT(bool(Sprite::*)(const std::string&), &Sprite::initWithFile),
                       KITE_SELECT(bool(Sprite::*)(const std::string&, const Rect&), &Sprite::initWithFile)));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    // The explicit Ref pointer type is needed: without it the lambda would return the type of
    // nullptr itself, not a pointer to an object.
    c.method("getTextureAtlas", [](Sprite&) -> Ref* { return nullptr; });
    c.method("initWithSpriteFrame", KITE_FN(&Self::initWithSpriteFrame));
    c.method("isFlippedX", KITE_FN(&Self::isFlippedX));
    c.method("isFlippedY", KITE_FN(&Self::isFlippedY));
    c.method("setVertexRect", KITE_FN(&Self::setVertexRect));
    // create is static, so the selected types are plain function pointers and not member pointers
    // as in the rows above. The forms take no argument, a string, or a string and a rectangle.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(Sprite * (*)(), &Sprite::create),
                             KITE_SELECT(Sprite * (*)(const std::string&), &Sprite::create),
                             KITE_SELECT(Sprite * (*)(const std::string&, const Rect&), &Sprite::create)));
    c.staticMethod("createWithTexture", "createWithTexture",
                   overloads(
                       KITE_SELECT(Sprite * (*)(Texture2D*), &Sprite::createWithTexture),
                       [](Texture2D* texture, const Rect& rect) {
                           // A function pointer carries no default arguments, so the form with two
                           // arguments needs this lambda to supply the third. createWithTexture(t,
                           // r) from a script therefore runs as createWithTexture(t, r, false).
                           return Sprite::createWithTexture(texture, rect, false);
                       },
                       KITE_SELECT(Sprite * (*)(Texture2D*, const Rect&, bool), &Sprite::createWithTexture)));
    c.staticMethod("createWithSpriteFrameName", KITE_FN(&Self::createWithSpriteFrameName));
    c.staticMethod("createWithSpriteFrame", KITE_FN(&Self::createWithSpriteFrame));
    c.ctor();
    c.shared("textureLoaded", js_kite_Sprite_textureLoaded, 0);
}

} // namespace kite::bind
