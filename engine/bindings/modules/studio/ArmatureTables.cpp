// The armature node and the skin sprite that shows one display of a bone.
#include "bindings/modules/studio/StudioTables.h"

#include "2d/sprites/Sprite.h"
#include "armature/BatchNode.h"
#include "armature/Skin.h"

namespace kite::bind {

using studio::Armature;
using studio::Bone;
using studio::Skin;

// An armature is a node holding bones that are added, removed and given new parents through these
// rows. It is made by create, or by a bare construction followed by init. create has a form
// without arguments, but init does not: it wants a name, and optionally a parent bone.
KITE_CLASS(StudioModule, Armature, declareArmature) {
    c.parent<Node>();
    c.constructor<>();
    c.method("getBone", KITE_FN(&Self::getBone));
    c.method("changeBoneParent", KITE_FN(&Self::changeBoneParent));
    c.method("setAnimation", KITE_FN(&Self::setAnimation));
    c.method("getBoneAtPoint", KITE_FN(&Self::getBoneAtPoint));
    c.method("getArmatureTransformDirty", KITE_FN(&Self::getArmatureTransformDirty));
    c.method("setVersion", KITE_FN(&Self::setVersion));
    c.method("updateOffsetPoint", KITE_FN(&Self::updateOffsetPoint));
    c.method("getParentBone", KITE_FN(&Self::getParentBone));
    c.method("removeBone", KITE_FN(&Self::removeBone));
    c.method("getBatchNode", KITE_FN(&Self::getBatchNode));
    // Told apart by count: init("hero") or init("hero", bone).
    c.method("init", "init",
             overloads(KITE_SELECT(bool(Armature::*)(const std::string&), &Armature::init),
                       KITE_SELECT(bool(Armature::*)(const std::string&, Bone*), &Armature::init)));
    c.initialiser();
    c.method("setParentBone", KITE_FN(&Self::setParentBone));
    c.method("drawContour", KITE_FN(&Self::drawContour));
    c.method("setBatchNode", KITE_FN(&Self::setBatchNode));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("setArmatureData", KITE_FN(&Self::setArmatureData));
    c.method("addBone", KITE_FN(&Self::addBone));
    c.method("getArmatureData", KITE_FN(&Self::getArmatureData));
    // The script name boundingBox differs from the native getBoundingBox, so both are spelled out,
    // and scripts written against the first keep working.
    c.method("boundingBox", "getBoundingBox", [](Armature& a) { return a.getBoundingBox(); });
    c.method("getVersion", KITE_FN(&Self::getVersion));
    c.method("getAnimation", KITE_FN(&Self::getAnimation));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    // A lambda without a declared return type returns by value, so the row's result is never a
    // reference into the armature, whatever the native getter returns.
    c.method("getBoneDic", [](Armature& a) { return a.getBoneDic(); });
    c.ctor();
    // None, one or two arguments, so the order of the three forms is free.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(Armature * (*)(), &Armature::create),
                             KITE_SELECT(Armature * (*)(const std::string&), &Armature::create),
                             KITE_SELECT(Armature * (*)(const std::string&, Bone*), &Armature::create)));
}

// A sprite tied to a bone through setBone and getBone. It has neither an init row nor a ctor row
// of its own; anything else comes from Sprite through the parent link.
KITE_CLASS(StudioModule, Skin, declareSkin) {
    c.parent<Sprite>();
    c.constructor<>();
    c.method("getBone", KITE_FN(&Self::getBone));
    c.method("getNodeToWorldTransformAR", KITE_FN(&Self::getNodeToWorldTransformAR));
    c.method("getDisplayName", KITE_FN(&Self::getDisplayName));
    c.method("updateArmatureTransform", KITE_FN(&Self::updateArmatureTransform));
    c.method("setBone", KITE_FN(&Self::setBone));
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(Skin * (*)(), &Skin::create),
                             KITE_SELECT(Skin * (*)(const std::string&), &Skin::create)));
    // Kept apart from create because both take a single string, and nothing in the call would tell
    // a frame name from the string that create expects.
    c.staticMethod("createWithSpriteFrameName", KITE_FN(&Self::createWithSpriteFrameName));
}

} // namespace kite::bind
