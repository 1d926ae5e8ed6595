// Armature data: the cache of data per configuration file and the records scripts build.
#include "bindings/modules/studio/StudioTables.h"

#include "armature/ArmatureData.h"
#include "armature/ArmatureDataManager.h"

namespace kite::bind {

using studio::AnimationData;
using studio::ArmatureDataManager;
using studio::BaseData;
using studio::MovementData;

// Both `new` and create give a record that can be used at once, since StudioModule::admits does
// not check data types.
KITE_CLASS(StudioModule, BaseData, declareBaseData) {
    c.constructor<>();
    c.method("getColor", KITE_FN(&Self::getColor));
    c.method("setColor", KITE_FN(&Self::setColor));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// BaseData is not named as a parent, so getColor and setColor are not inherited from it here.
KITE_CLASS(StudioModule, MovementData, declareMovementData) {
    c.constructor<>();
    c.method("getMovementBoneData", KITE_FN(&Self::getMovementBoneData));
    c.method("addMovementBoneData", KITE_FN(&Self::addMovementBoneData));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Usable straight after `new`, like the other records of this module; there is no init step to
// keep in order.
KITE_CLASS(StudioModule, AnimationData, declareAnimationData) {
    c.constructor<>();
    c.method("getMovement", KITE_FN(&Self::getMovement));
    c.method("getMovementCount", KITE_FN(&Self::getMovementCount));
    c.method("addMovement", KITE_FN(&Self::addMovement));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// A singleton: without constructor or create rows, scripts reach it through getInstance. The init
// row is an ordinary one, as no readiness check covers this class.
KITE_CLASS(StudioModule, ArmatureDataManager, declareArmatureDataManager) {
    c.method("getAnimationDatas", KITE_FN(&Self::getAnimationDatas));
    c.method("removeAnimationData", KITE_FN(&Self::removeAnimationData));
    // One trailing argument may be omitted. The same holds for addAnimationData, addTextureData
    // and addSpriteFrameFromFile below, while the matching remove rows take their arguments in
    // full.
    c.method("addArmatureData", "addArmatureData", KITE_FN(&Self::addArmatureData), Defaults<1>{});
    // One string or three strings; a call with two matches neither form. The types are written out
    // because the two natives share a name.
    c.method("addArmatureFileInfo", "addArmatureFileInfo",
             overloads(KITE_SELECT(void(ArmatureDataManager::*)(const std::string&),
                                   &ArmatureDataManager::addArmatureFileInfo),
                       KITE_SELECT(void(ArmatureDataManager::*)(const std::string&, const std::string&,
                                                                const std::string&),
                                   &ArmatureDataManager::addArmatureFileInfo)));
    c.method("removeArmatureFileInfo", KITE_FN(&Self::removeArmatureFileInfo));
    c.method("getTextureData", KITE_FN(&Self::getTextureData));
    c.method("getArmatureData", KITE_FN(&Self::getArmatureData));
    c.method("getAnimationData", KITE_FN(&Self::getAnimationData));
    c.method("addAnimationData", "addAnimationData", KITE_FN(&Self::addAnimationData), Defaults<1>{});
    c.method("init", KITE_FN(&Self::init));
    c.method("removeArmatureData", KITE_FN(&Self::removeArmatureData));
    c.method("getArmatureDatas", KITE_FN(&Self::getArmatureDatas));
    c.method("removeTextureData", KITE_FN(&Self::removeTextureData));
    c.method("addTextureData", "addTextureData", KITE_FN(&Self::addTextureData), Defaults<1>{});
    c.method("isAutoLoadSpriteFile", KITE_FN(&Self::isAutoLoadSpriteFile));
    c.method("addSpriteFrameFromFile", "addSpriteFrameFromFile", KITE_FN(&Self::addSpriteFrameFromFile),
             Defaults<1>{});
    // Bound directly, unlike the destroyInstance of SceneReader, which first has to drop a link
    // kept by hand. Scripts should fetch the manager again through getInstance afterwards instead
    // of keeping the old object.
    c.staticMethod("destroyInstance", KITE_FN(&Self::destroyInstance));
    c.staticMethod("getInstance", KITE_FN(&Self::getInstance));
}

} // namespace kite::bind
