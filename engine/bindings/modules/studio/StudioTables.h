/*
 * Declares the table function of each class in the studio list, so that the table sources and the
 * registration agree on their signatures.
 */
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

// RegisterStudio.cpp expands the same list, so a class added there needs a table definition too.
#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_CLASS_DECL(StudioModule, ::Namespace::Type, Declare);
#include "bindings/modules/studio/StudioClasses.inc"
#undef KITE_BOUND_CLASS

} // namespace kite::bind
