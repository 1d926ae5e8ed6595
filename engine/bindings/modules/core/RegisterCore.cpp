/*
 * Makes the engine's core classes available to a script context in one call. The list in
 * CoreClasses.inc is expanded into a constant array whose entries each pair a C++ type with the
 * function that declares its rows, and register_all_kite hands that array to registerModule
 * together with the module's policy. The includes supply the types that the list names, so a class
 * added to the list needs its header here too. The array keeps the list's order, and that order
 * matters: ParticleSystemQuad takes over the script name ParticleSystem, so it must come after the
 * plain class.
 */
#include "bindings/manual/FileUtilsScript.h"
#include "bindings/manual/PlistParser.h"
#include "bindings/modules/core/CoreModule.h"
// Services.
#include "bindings/modules/core/ApplicationObject.h"
#include "bindings/modules/core/AudioEngineObject.h"
#include "core/GLView.h"
#include "platform/Device.h"

#include "base/Configuration.h"
#include "base/EventAcceleration.h"
#include "base/EventCustom.h"
#include "base/EventFocus.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerCustom.h"
#include "base/EventListenerFocus.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerMouse.h"
#include "base/EventListenerTouch.h"
#include "base/EventMouse.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

#include "2d/layers/Layer.h"
#include "2d/nodes/AtlasNode.h"
#include "2d/nodes/DrawNode.h"
#include "2d/nodes/NodeGrid.h"
#include "2d/nodes/RenderTexture.h"
#include "2d/particles/ParticleBatchNode.h"
#include "2d/particles/ParticleExamples.h"
#include "2d/particles/ParticleSystemQuad.h"
#include "2d/sprites/Animation.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/text/Label.h"
#include "2d/text/LabelAtlas.h"
#include "2d/text/LabelBMFont.h"
#include "2d/text/LabelTTF.h"
#include "2d/tilemaps/TMXLayer.h"
#include "2d/tilemaps/TMXTiledMap.h"
#include "2d/tilemaps/TMXXMLParser.h"
#include "2d/tilemaps/TileMapAtlas.h"
#include "actions/ActionCamera.h"
#include "actions/ActionEase.h"
#include "actions/ActionTween.h"
#include "actions/Animate.h"
#include "actions/BezierActions.h"
#include "actions/Blink.h"
#include "actions/CallFunc.h"
#include "actions/CardinalSpline.h"
#include "actions/DelayTime.h"
#include "actions/Eases.h"
#include "actions/FadeActions.h"
#include "actions/Follow.h"
#include "actions/InstantActions.h"
#include "actions/JumpActions.h"
#include "actions/MoveActions.h"
#include "actions/ProgressActions.h"
#include "actions/Repeat.h"
#include "actions/RepeatForever.h"
#include "actions/ReverseTime.h"
#include "actions/RotateActions.h"
#include "actions/ScaleActions.h"
#include "actions/Sequence.h"
#include "actions/SkewActions.h"
#include "actions/Spawn.h"
#include "actions/Speed.h"
#include "actions/TargetedAction.h"
#include "actions/TintActions.h"
#include "actions/grid/GridAction.h"
#include "actions/grid/GridEffects.h"
#include "actions/grid/TiledGridEffects.h"
#include "actions/menus/Menu.h"
#include "actions/menus/MenuItem.h"
#include "actions/menus/MenuItemSprite.h"
#include "actions/transitions/TransitionFade.h"
#include "actions/transitions/TransitionFlips.h"
#include "actions/transitions/TransitionMoves.h"
#include "actions/transitions/TransitionPageTurn.h"
#include "actions/transitions/TransitionProgress.h"
#include "actions/transitions/TransitionTiles.h"
#include "actions/transitions/TransitionZooms.h"
#include "base/Scheduler.h"
#include "core/Action.h"
#include "core/ActionManager.h"
#include "core/Component.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "renderer/GLProgram.h"
#include "renderer/Grid3D.h"
#include "renderer/GridBase.h"
#include "renderer/Texture2D.h"
#include "renderer/TiledGrid3D.h"
// Clipping node, motion streak and progress timer.
#include "2d/nodes/ClippingNode.h"
#include "2d/nodes/MotionStreak.h"
#include "2d/nodes/ProgressTimer.h"
// Component containers, text fields, parallax nodes and protected nodes.
#include "2d/nodes/ParallaxNode.h"
#include "2d/nodes/ProtectedNode.h"
#include "2d/text/TextFieldTTF.h"
#include "bindings/modules/core/ComponentContainerObject.h"

// The caches.
#include "2d/sprites/AnimationCache.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "renderer/GLProgramCache.h"
#include "renderer/TextureCache.h"

namespace kite::bind {

// The values are matched to the fields of ModulePolicy by position, so a field added or moved in
// that struct needs the same change here. Neighbouring strings deserve care: swapping the
// "js_kite_" prefix with the path after it could still compile. The first value is the namespace
// in which scripts find the classes, as in cc.ParticleSystem.
const ModulePolicy kCorePolicy = {"cc",
                                  NamespaceRule::Reuse,
                                  "js_kite_",
                                  "frameworks/js-bindings/bindings/auto/jsb_kite_auto",
                                  MessageStyle::Family,
                                  LinkKind::Proxy,
                                  ""};

namespace {

// The module's list (CoreClasses.inc), in its order.
const ClassRegistration kCoreClasses[] = {
#define KITE_BOUND_CLASS(Namespace, Type, Declare) KITE_REGISTER(CoreModule, ::Namespace::Type, Declare),
#include "bindings/modules/core/CoreClasses.inc"
#undef KITE_BOUND_CLASS
};

} // namespace

} // namespace kite::bind

// This function lies outside kite::bind, which is why each name below is qualified; the class
// array sits in an unnamed namespace there and can be reached only from this source file. The
// global comes as a handle, so the caller must keep the object rooted for the whole call.
void register_all_kite(JSContext* cx, JS::HandleObject global) {
    // The array is passed as a pointer, which loses its length, so the count goes beside it.
    // std::size takes it from the array's type at compile time: with 200 entries in the list it
    // passes 200, and a new entry needs no change here.
    kite::bind::registerModule(cx, global, kite::bind::kCorePolicy, kite::bind::kCoreClasses,
                               std::size(kite::bind::kCoreClasses));
}
