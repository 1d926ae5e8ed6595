#pragma once

#include "bindings/modules/studio/StudioModule.h"

#include "armature/ArmatureData.h"
#include "armature/ArmatureDataManager.h"
#include "armature/BatchNode.h"
#include "armature/ColliderDetector.h"
#include "armature/Skin.h"
#include "editor/ActionManagerEx.h"
#include "editor/ActionObject.h"
#include "editor/GUIReader.h"
#include "scene/ComAttribute.h"
#include "scene/ComAudio.h"
#include "scene/ComController.h"
#include "scene/ComRender.h"
#include "scene/InputDelegate.h"

// The class tables of the studio module, one per class.
namespace kite::bind {

KITE_CLASS_DECL(StudioModule, studio::ProcessBase, declareProcessBase);
KITE_CLASS_DECL(StudioModule, studio::Tween, declareTween);
KITE_CLASS_DECL(StudioModule, studio::SceneReader, declareSceneReader);
KITE_CLASS_DECL(StudioModule, studio::ComAudio, declareComAudio);
KITE_CLASS_DECL(StudioModule, studio::MovementData, declareMovementData);
KITE_CLASS_DECL(StudioModule, studio::ArmatureDataManager, declareArmatureDataManager);
KITE_CLASS_DECL(StudioModule, studio::ColliderBody, declareColliderBody);
KITE_CLASS_DECL(StudioModule, studio::InputDelegate, declareInputDelegate);
KITE_CLASS_DECL(StudioModule, studio::ComController, declareComController);
KITE_CLASS_DECL(StudioModule, studio::DecorativeDisplay, declareDecorativeDisplay);
KITE_CLASS_DECL(StudioModule, studio::ColliderFilter, declareColliderFilter);
KITE_CLASS_DECL(StudioModule, studio::ColliderDetector, declareColliderDetector);
KITE_CLASS_DECL(StudioModule, studio::BatchNode, declareBatchNode);
KITE_CLASS_DECL(StudioModule, studio::ActionObject, declareActionObject);
KITE_CLASS_DECL(StudioModule, studio::AnimationData, declareAnimationData);
KITE_CLASS_DECL(StudioModule, studio::ComRender, declareComRender);
KITE_CLASS_DECL(StudioModule, studio::DisplayManager, declareDisplayManager);
KITE_CLASS_DECL(StudioModule, studio::GUIReader, declareGUIReader);
KITE_CLASS_DECL(StudioModule, studio::ArmatureAnimation, declareArmatureAnimation);
KITE_CLASS_DECL(StudioModule, studio::Armature, declareArmature);
KITE_CLASS_DECL(StudioModule, studio::ActionManagerEx, declareActionManagerEx);
KITE_CLASS_DECL(StudioModule, studio::Bone, declareBone);
KITE_CLASS_DECL(StudioModule, studio::ComAttribute, declareComAttribute);
KITE_CLASS_DECL(StudioModule, studio::Skin, declareSkin);
KITE_CLASS_DECL(StudioModule, studio::BaseData, declareBaseData);

} // namespace kite::bind
