// The bone side: bones, their displays and display manager, colliders, the batch node.
#include "bindings/modules/studio/StudioTables.h"

#include "armature/BatchNode.h"
#include "armature/ColliderDetector.h"

namespace kite::bind {

using studio::BaseData;
using studio::BatchNode;
using studio::Bone;
using studio::ColliderBody;
using studio::ColliderDetector;
using studio::ColliderFilter;
using studio::DecorativeDisplay;
using studio::DisplayData;
using studio::DisplayManager;

// The empty body gives the class no constructor, method or static row, so scripts can neither
// build a ColliderFilter with `new` nor call anything of its own on one.
KITE_CLASS(StudioModule, ColliderFilter, declareColliderFilter) {}

// Left without rows as well: a script that holds a body can hand it around but has no function
// here to read or change it.
KITE_CLASS(StudioModule, ColliderBody, declareColliderBody) {}

// With no constructor row, scripts get a new detector from the static create. StudioModule::admits
// does not hold this type back, so these rows run whether or not init has been called, and init
// needs no initialiser mark.
KITE_CLASS(StudioModule, ColliderDetector, declareColliderDetector) {
    c.method("getBone", KITE_FN(&Self::getBone));
    c.method("getActive", KITE_FN(&Self::getActive));
    c.method("getColliderBodyList", KITE_FN(&Self::getColliderBodyList));
    c.method("updateTransform", KITE_FN(&Self::updateTransform));
    c.method("removeAll", KITE_FN(&Self::removeAll));
    // Both native forms share one script name and differ in argument count: init() takes the
    // first, init(bone) the second. KITE_SELECT spells out the member type because a bare
    // &ColliderDetector::init would be ambiguous.
    c.method("init", "init",
             overloads(KITE_SELECT(bool(ColliderDetector::*)(), &ColliderDetector::init),
                       KITE_SELECT(bool(ColliderDetector::*)(Bone*), &ColliderDetector::init)));
    c.method("setActive", KITE_FN(&Self::setActive));
    c.method("setBone", KITE_FN(&Self::setBone));
    // The same pair as init. StrictArg does not take a native of another class for a Bone, so
    // create(sprite) does not reach the second form.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(ColliderDetector * (*)(), &ColliderDetector::create),
                             KITE_SELECT(ColliderDetector * (*)(Bone*), &ColliderDetector::create)));
}

// Made through create, as there is no constructor row. The readiness check in StudioModule::admits
// does not cover this type, which is why init stands here without an initialiser mark.
KITE_CLASS(StudioModule, DecorativeDisplay, declareDecorativeDisplay) {
    c.method("getColliderDetector", KITE_FN(&Self::getColliderDetector));
    c.method("getDisplay", KITE_FN(&Self::getDisplay));
    c.method("setDisplay", KITE_FN(&Self::setDisplay));
    c.method("init", KITE_FN(&Self::init));
    c.method("setDisplayData", KITE_FN(&Self::setDisplayData));
    c.method("getDisplayData", KITE_FN(&Self::getDisplayData));
    c.method("setColliderDetector", KITE_FN(&Self::setColliderDetector));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Scripts may build a manager with `new`, which leaves a bare native without its parts.
// StudioModule::admits then asks isInitialised, and the rows do nothing until init has run. The
// order for a script is therefore `new`, init, then everything else.
KITE_CLASS(StudioModule, DisplayManager, declareDisplayManager) {
    c.constructor<>();
    c.method("getCurrentDecorativeDisplay", KITE_FN(&Self::getCurrentDecorativeDisplay));
    c.method("getDisplayRenderNode", KITE_FN(&Self::getDisplayRenderNode));
    c.method("getAnchorPointInPoints", KITE_FN(&Self::getAnchorPointInPoints));
    c.method("setCurrentDecorativeDisplay", KITE_FN(&Self::setCurrentDecorativeDisplay));
    c.method("getDisplayRenderNodeType", KITE_FN(&Self::getDisplayRenderNodeType));
    c.method("removeDisplay", KITE_FN(&Self::removeDisplay));
    c.method("setForceChangeDisplay", KITE_FN(&Self::setForceChangeDisplay));
    c.method("init", KITE_FN(&Self::init));
    // Marks the row just above, init, as callable on a manager that is not yet initialised. It has
    // to stay directly behind that row: moved below getContentSize it would open that row instead,
    // and init could no longer bring a bare manager to life.
    c.initialiser();
    c.method("getContentSize", KITE_FN(&Self::getContentSize));
    c.method("getBoundingBox", KITE_FN(&Self::getBoundingBox));
    // The node form first: an object with a native is handed on as the display node.
    c.method("addDisplay", "addDisplay",
             overloads(KITE_SELECT(void(DisplayManager::*)(Node*, int), &DisplayManager::addDisplay),
                       KITE_SELECT(void(DisplayManager::*)(DisplayData*, int), &DisplayManager::addDisplay)));
    // The argument count picks the form: containPoint(p) passes one point, containPoint(10, 20)
    // passes two floats. Both answer with a bool.
    c.method("containPoint", "containPoint",
             overloads(KITE_SELECT(bool(DisplayManager::*)(const Vec2&), &DisplayManager::containPoint),
                       KITE_SELECT(bool(DisplayManager::*)(float, float), &DisplayManager::containPoint)));
    c.method("initDisplayList", KITE_FN(&Self::initDisplayList));
    c.method("changeDisplayWithIndex", KITE_FN(&Self::changeDisplayWithIndex));
    c.method("changeDisplayWithName", KITE_FN(&Self::changeDisplayWithName));
    c.method("isForceChangeDisplay", KITE_FN(&Self::isForceChangeDisplay));
    c.method("getDecorativeDisplayByIndex", KITE_FN(&Self::getDecorativeDisplayByIndex));
    c.method("getCurrentDisplayIndex", KITE_FN(&Self::getCurrentDisplayIndex));
    c.method("getAnchorPoint", KITE_FN(&Self::getAnchorPoint));
    c.method("getDecorativeDisplayList", KITE_FN(&Self::getDecorativeDisplayList));
    c.method("isVisible", KITE_FN(&Self::isVisible));
    c.method("setVisible", KITE_FN(&Self::setVisible));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Inherits the Node rows through its parent and adds the bone's own. A bone made with `new` is
// held back by StudioModule::admits in the same way as a DisplayManager: its rows here do nothing
// until init has succeeded in making isInitialised true.
KITE_CLASS(StudioModule, Bone, declareBone) {
    c.parent<Node>();
    c.constructor<>();
    c.method("isTransformDirty", KITE_FN(&Self::isTransformDirty));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("isIgnoreMovementBoneData", KITE_FN(&Self::isIgnoreMovementBoneData));
    c.method("updateZOrder", KITE_FN(&Self::updateZOrder));
    c.method("getDisplayRenderNode", KITE_FN(&Self::getDisplayRenderNode));
    c.method("isBlendDirty", KITE_FN(&Self::isBlendDirty));
    c.method("addChildBone", KITE_FN(&Self::addChildBone));
    c.method("getWorldInfo", KITE_FN(&Self::getWorldInfo));
    c.method("getTween", KITE_FN(&Self::getTween));
    c.method("getParentBone", KITE_FN(&Self::getParentBone));
    c.method("updateColor", KITE_FN(&Self::updateColor));
    c.method("setTransformDirty", KITE_FN(&Self::setTransformDirty));
    c.method("getDisplayRenderNodeType", KITE_FN(&Self::getDisplayRenderNodeType));
    c.method("removeDisplay", KITE_FN(&Self::removeDisplay));
    c.method("setBoneData", KITE_FN(&Self::setBoneData));
    // Binds just the form that takes a string, so scripts pass one even when it is empty.
    c.method("init", KITE_SELECT(bool(Bone::*)(const std::string&), &Bone::init));
    // Belongs to init above; without it a bone from `new` could not be initialised from a script.
    c.initialiser();
    c.method("setParentBone", KITE_FN(&Self::setParentBone));
    // Both forms take two arguments, so the count cannot decide and the order matters. As in
    // DisplayManager, the node form is tried before the display data form.
    c.method("addDisplay", "addDisplay",
             overloads(KITE_SELECT(void(Bone::*)(Node*, int), &Bone::addDisplay),
                       KITE_SELECT(void(Bone::*)(DisplayData*, int), &Bone::addDisplay)));
    c.method("setIgnoreMovementBoneData", KITE_FN(&Self::setIgnoreMovementBoneData));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    // The form with the flag is chosen by its type. No Defaults follow, so the script supplies the
    // flag itself.
    c.method("removeFromParent", KITE_SELECT(void(Bone::*)(bool), &Bone::removeFromParent));
    c.method("getColliderDetector", KITE_FN(&Self::getColliderDetector));
    c.method("getChildArmature", KITE_FN(&Self::getChildArmature));
    c.method("changeDisplayWithIndex", KITE_FN(&Self::changeDisplayWithIndex));
    c.method("changeDisplayWithName", KITE_FN(&Self::changeDisplayWithName));
    // Carries no initialiser mark, so on a bone fresh from `new` the call has no effect. Call init
    // first, then attach the armature.
    c.method("setArmature", KITE_FN(&Self::setArmature));
    c.method("setBlendDirty", KITE_FN(&Self::setBlendDirty));
    c.method("removeChildBone", KITE_FN(&Self::removeChildBone));
    c.method("setChildArmature", KITE_FN(&Self::setChildArmature));
    c.method("getNodeToArmatureTransform", KITE_FN(&Self::getNodeToArmatureTransform));
    c.method("getDisplayManager", KITE_FN(&Self::getDisplayManager));
    c.method("getArmature", KITE_FN(&Self::getArmature));
    // create() and create("arm") differ by count, so their order here does not matter.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(Bone * (*)(), &Bone::create),
                             KITE_SELECT(Bone * (*)(const std::string&), &Bone::create)));
}

// Adds nothing to Node but its own create; with no constructor row that is how scripts make one.
KITE_CLASS(StudioModule, BatchNode, declareBatchNode) {
    c.parent<Node>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
