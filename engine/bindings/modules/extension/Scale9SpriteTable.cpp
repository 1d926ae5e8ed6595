// The nine-slice sprite: its sources, insets, preferred and original sizes.
#include "bindings/modules/extension/ExtensionModule.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"

namespace kite::bind {

using extension::Scale9Sprite;

// The constructor takes no arguments, so the image comes afterwards from one of the initWith rows,
// or at once from a static create. Names with several native forms go through KITE_SELECT, because
// the address of an overloaded function is ambiguous until a type picks one form. Where two forms
// take equally many arguments, as create(rect, "a.png") and create("a.png", rect) do, their order
// in overloads is part of the behaviour and must not be tidied.
KITE_CLASS(ExtensionModule, Scale9Sprite, declareScale9Sprite) {
    using Text = const std::string&;
    c.parent<Node>();
    c.constructor<>();
    c.method("resizableSpriteWithCapInsets", KITE_FN(&Self::resizableSpriteWithCapInsets));
    c.method("setInsetBottom", KITE_FN(&Self::setInsetBottom));
    // One argument or two: the counts differ, so the order of these two forms decides nothing. The
    // frame name has its own method because initWithFile also has a form with a single string, and
    // the two could not be told apart under one name.
    c.method("initWithSpriteFrameName", "initWithSpriteFrameName",
             overloads(KITE_SELECT(bool(Scale9Sprite::*)(Text, const Rect&),
                                   &Scale9Sprite::initWithSpriteFrameName),
                       KITE_SELECT(bool(Scale9Sprite::*)(Text), &Scale9Sprite::initWithSpriteFrameName)));
    // The call names no method, so only its place ties it to the initWithSpriteFrameName row
    // above. Keep the pair together when rows are moved or inserted.
    c.initialiser();
    c.method("setInsetTop", KITE_FN(&Self::setInsetTop));
    c.method("init", KITE_FN(&Self::init));
    c.initialiser();
    c.method("setPreferredSize", KITE_FN(&Self::setPreferredSize));
    c.method("setSpriteFrame", KITE_FN(&Self::setSpriteFrame));
    // The count alone picks the form.
    c.method("initWithBatchNode", "initWithBatchNode",
             overloads(KITE_SELECT(bool(Scale9Sprite::*)(SpriteBatchNode*, const Rect&, bool, const Rect&),
                                   &Scale9Sprite::initWithBatchNode),
                       KITE_SELECT(bool(Scale9Sprite::*)(SpriteBatchNode*, const Rect&, const Rect&),
                                   &Scale9Sprite::initWithBatchNode)));
    // Stands for both batch node forms, the one with four arguments and the one with three, since
    // they share a single row.
    c.initialiser();
    c.method("getInsetBottom", KITE_FN(&Self::getInsetBottom));
    c.method("getCapInsets", KITE_FN(&Self::getCapInsets));
    // Unlike initWithBatchNode this has one native form, so its address needs no selecting, and no
    // initialiser mark follows it.
    c.method("updateWithBatchNode", KITE_FN(&Self::updateWithBatchNode));
    c.method("getInsetRight", KITE_FN(&Self::getInsetRight));
    c.method("getOriginalSize", KITE_FN(&Self::getOriginalSize));
    // Two arguments: (file, rect) before (insets, file).
    c.method("initWithFile", "initWithFile",
             overloads(KITE_SELECT(bool(Scale9Sprite::*)(Text, const Rect&, const Rect&),
                                   &Scale9Sprite::initWithFile),
                       KITE_SELECT(bool(Scale9Sprite::*)(Text, const Rect&), &Scale9Sprite::initWithFile),
                       KITE_SELECT(bool(Scale9Sprite::*)(const Rect&, Text), &Scale9Sprite::initWithFile),
                       KITE_SELECT(bool(Scale9Sprite::*)(Text), &Scale9Sprite::initWithFile)));
    c.initialiser();
    c.method("getInsetTop", KITE_FN(&Self::getInsetTop));
    c.method("setInsetLeft", KITE_FN(&Self::setInsetLeft));
    // The first argument is a SpriteFrame object here, not a name; the optional second one is a
    // rectangle.
    c.method("initWithSpriteFrame", "initWithSpriteFrame",
             overloads(KITE_SELECT(bool(Scale9Sprite::*)(SpriteFrame*, const Rect&),
                                   &Scale9Sprite::initWithSpriteFrame),
                       KITE_SELECT(bool(Scale9Sprite::*)(SpriteFrame*), &Scale9Sprite::initWithSpriteFrame)));
    c.initialiser();
    c.method("getPreferredSize", KITE_FN(&Self::getPreferredSize));
    c.method("setCapInsets", KITE_FN(&Self::setCapInsets));
    c.method("getInsetLeft", KITE_FN(&Self::getInsetLeft));
    c.method("setInsetRight", KITE_FN(&Self::setInsetRight));
    c.ctor();
    // Two arguments: (insets, file) before (file, rect), the opposite of initWithFile.
    c.staticMethod(
        "create", "create",
        overloads(KITE_SELECT(Scale9Sprite * (*)(Text, const Rect&, const Rect&), &Scale9Sprite::create),
                  KITE_SELECT(Scale9Sprite * (*)(), &Scale9Sprite::create),
                  KITE_SELECT(Scale9Sprite * (*)(const Rect&, Text), &Scale9Sprite::create),
                  KITE_SELECT(Scale9Sprite * (*)(Text, const Rect&), &Scale9Sprite::create),
                  KITE_SELECT(Scale9Sprite * (*)(Text), &Scale9Sprite::create)));
    // Mirrors initWithSpriteFrameName with the short form listed first. That is harmless, as one
    // argument fits only the first form and two only the second.
    c.staticMethod("createWithSpriteFrameName", "createWithSpriteFrameName",
                   overloads(KITE_SELECT(Scale9Sprite * (*)(Text), &Scale9Sprite::createWithSpriteFrameName),
                             KITE_SELECT(Scale9Sprite * (*)(Text, const Rect&),
                                         &Scale9Sprite::createWithSpriteFrameName)));
    // Takes the frame object itself, so a script that already holds a SpriteFrame need not go
    // through its name.
    c.staticMethod(
        "createWithSpriteFrame", "createWithSpriteFrame",
        overloads(KITE_SELECT(Scale9Sprite * (*)(SpriteFrame*), &Scale9Sprite::createWithSpriteFrame),
                  KITE_SELECT(Scale9Sprite * (*)(SpriteFrame*, const Rect&),
                              &Scale9Sprite::createWithSpriteFrame)));
}

} // namespace kite::bind
