// Sprite frames, animation frames and frame animations.
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/sprites/Animation.h"
#include "2d/sprites/SpriteFrame.h"
#include "renderer/Texture2D.h"

namespace kite::bind {

// Rect, offset and original size each come as two getter and setter pairs, one plain and one
// ending in InPixels. The rows pass values through without converting them, so a script has to
// choose the pair that matches its unit.
KITE_CLASS(CoreModule, SpriteFrame, declareSpriteFrame) {
    c.constructor<>();
    c.method("clone", KITE_FN(&Self::clone));
    c.method("setRotated", KITE_FN(&Self::setRotated));
    c.method("setTexture", KITE_FN(&Self::setTexture));
    c.method("getOffset", KITE_FN(&Self::getOffset));
    c.method("setRectInPixels", KITE_FN(&Self::setRectInPixels));
    c.method("getTexture", KITE_FN(&Self::getTexture));
    c.method("getRect", KITE_FN(&Self::getRect));
    c.method("setOffsetInPixels", KITE_FN(&Self::setOffsetInPixels));
    c.method("getRectInPixels", KITE_FN(&Self::getRectInPixels));
    c.method("setOriginalSize", KITE_FN(&Self::setOriginalSize));
    c.method("getOriginalSizeInPixels", KITE_FN(&Self::getOriginalSizeInPixels));
    c.method("setOriginalSizeInPixels", KITE_FN(&Self::setOriginalSizeInPixels));
    c.method("setOffset", KITE_FN(&Self::setOffset));
    // Takes either two arguments or all five. Rotation, offset and original size come as a group,
    // so a call with three or four arguments fits neither form.
    c.method("initWithTexture", "initWithTexture",
             overloads([](SpriteFrame& f, Texture2D* t, const Rect& r) { return f.initWithTexture(t, r); },
                       [](SpriteFrame& f, Texture2D* t, const Rect& r, bool rotated, const Vec2& offset,
                          const Size& size) { return f.initWithTexture(t, r, rotated, offset, size); }));
    c.method("isRotated", KITE_FN(&Self::isRotated));
    // The same two shapes with a file name in place of the texture. The separate script name means
    // that the two sources never have to be told apart by argument type.
    c.method("initWithTextureFilename", "initWithTextureFilename",
             overloads(
                 [](SpriteFrame& f, const std::string& file, const Rect& r) {
                     return f.initWithTextureFilename(file, r);
                 },
                 [](SpriteFrame& f, const std::string& file, const Rect& r, bool rotated, const Vec2& offset,
                    const Size& size) { return f.initWithTextureFilename(file, r, rotated, offset, size); }));
    c.method("setRect", KITE_FN(&Self::setRect));
    c.method("getOffsetInPixels", KITE_FN(&Self::getOffsetInPixels));
    c.method("getOriginalSize", KITE_FN(&Self::getOriginalSize));
    // Takes a file name only; a texture goes through createWithTexture below. The lambdas pick one
    // native overload each, because the address of an overloaded create is ambiguous by itself.
    c.staticMethod(
        "create", "create",
        overloads([](const std::string& file, const Rect& r) { return SpriteFrame::create(file, r); },
                  [](const std::string& file, const Rect& r, bool rotated, const Vec2& offset,
                     const Size& size) { return SpriteFrame::create(file, r, rotated, offset, size); }));
    // Mirrors create, again with two or five arguments. For example, (texture, rect) takes the
    // first form, and (texture, rect, true, offset, size) the second.
    c.staticMethod(
        "createWithTexture", "createWithTexture",
        overloads([](Texture2D* t, const Rect& r) { return SpriteFrame::createWithTexture(t, r); },
                  [](Texture2D* t, const Rect& r, bool rotated, const Vec2& offset, const Size& size) {
                      return SpriteFrame::createWithTexture(t, r, rotated, offset, size);
                  }));
    // Lets script classes derive from SpriteFrame. Neither AnimationFrame nor Animation below has
    // this row.
    c.ctor();
    // Reference counting uses the hand-written natives that Animation also registers, so a change
    // to either native reaches both classes.
    c.shared("retain", js_kite_retain, 0);
    c.shared("release", js_kite_release, 0);
}

// One step of an animation: a sprite frame, how many delay units it lasts and a map of user
// values. A script fills it through create, or builds it bare and then calls initWithSpriteFrame.
KITE_CLASS(CoreModule, AnimationFrame, declareAnimationFrame) {
    c.constructor<>();
    c.method("setSpriteFrame", KITE_FN(&Self::setSpriteFrame));
    // Taking the frame as const makes the call pick the const getter. The written return type
    // matters too: without it the lambda would return a copy of the map instead of a reference.
    c.method("getUserInfo", "getUserInfo",
             overloads([](const AnimationFrame& f) -> const ValueMap& { return f.getUserInfo(); }));
    c.method("setDelayUnits", KITE_FN(&Self::setDelayUnits));
    c.method("clone", KITE_FN(&Self::clone));
    c.method("getSpriteFrame", KITE_FN(&Self::getSpriteFrame));
    c.method("getDelayUnits", KITE_FN(&Self::getDelayUnits));
    c.method("setUserInfo", KITE_FN(&Self::setUserInfo));
    c.method("initWithSpriteFrame", KITE_FN(&Self::initWithSpriteFrame));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Combines frames with a delay per unit and a loop count. It can be filled from ready
// AnimationFrame objects or from plain sprite frames, and each way has its own init row and its
// own static creator.
KITE_CLASS(CoreModule, Animation, declareAnimation) {
    c.constructor<>();
    c.method("getLoops", KITE_FN(&Self::getLoops));
    c.method("addSpriteFrame", KITE_FN(&Self::addSpriteFrame));
    c.method("setRestoreOriginalFrame", KITE_FN(&Self::setRestoreOriginalFrame));
    c.method("clone", KITE_FN(&Self::clone));
    c.method("getDuration", KITE_FN(&Self::getDuration));
    c.method("initWithAnimationFrames", KITE_FN(&Self::initWithAnimationFrames));
    c.method("init", KITE_FN(&Self::init));
    c.method("setFrames", KITE_FN(&Self::setFrames));
    c.method("getFrames", KITE_FN(&Self::getFrames));
    c.method("setLoops", KITE_FN(&Self::setLoops));
    c.method("setDelayPerUnit", KITE_FN(&Self::setDelayPerUnit));
    c.method("addSpriteFrameWithFile", KITE_FN(&Self::addSpriteFrameWithFile));
    c.method("getTotalDelayUnits", KITE_FN(&Self::getTotalDelayUnits));
    c.method("getDelayPerUnit", KITE_FN(&Self::getDelayPerUnit));
    // The last two arguments are optional: initWithSpriteFrames(frames) runs with a delay of 0.0f
    // and one loop, and initWithSpriteFrames(frames, 0.1) still gets one loop. The
    // createWithSpriteFrames row repeats these values, so change both together or the two ways of
    // building will differ.
    c.method("initWithSpriteFrames", KITE_FN(&Self::initWithSpriteFrames), Defaults<2, 0.0f, 1u>{});
    c.method("getRestoreOriginalFrame", KITE_FN(&Self::getRestoreOriginalFrame));
    c.method("addSpriteFrameWithTexture", KITE_FN(&Self::addSpriteFrameWithTexture));
    // Scripts see createWithAnimationFrames, although the native is called create. It accepts no
    // arguments, two or three. Frames alone match no form, since the delay has no default here,
    // and with two arguments the loop count is left to the engine.
    c.staticMethod("createWithAnimationFrames", "create",
                   overloads([] { return Animation::create(); },
                             [](const Vector<AnimationFrame*>& frames, float delay) {
                                 return Animation::create(frames, delay);
                             },
                             [](const Vector<AnimationFrame*>& frames, float delay, unsigned int loops) {
                                 return Animation::create(frames, delay, loops);
                             }));
    // Unlike the creator above, this one can be called with the frames alone, which gives a delay
    // of 0.0f and one loop.
    c.staticMethod("createWithSpriteFrames", "createWithSpriteFrames", KITE_FN(&Self::createWithSpriteFrames),
                   Defaults<2, 0.0f, 1u>{});
    c.shared("retain", js_kite_retain, 0);
    c.shared("release", js_kite_release, 0);
}

} // namespace kite::bind
