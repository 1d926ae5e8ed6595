/*
 * Assembles the core module out of the class tables written in the other files. The policy says
 * how the module is named and linked, the list gives each class with its declare function, and
 * register_all_kite passes both to registerModule. The order of the list is part of the behaviour:
 * a parent has to stand before its children, as in Node (row 5), ParticleSystem (19),
 * ParticleSystemQuad (20), ParticleSpiral (21). Where two classes share a script name, the later
 * row decides what scripts get, so ParticleSystemQuad must stay behind ParticleSystem. A new class
 * needs both a table and a row here.
 */
#include "bindings/auto/core/CoreModule.h"
#include "bindings/manual/FileUtilsScript.h"
#include "bindings/manual/PlistParser.h"
// Services.
#include "bindings/auto/core/ApplicationObject.h"
#include "bindings/auto/core/AudioEngineObject.h"
#include "core/GLView.h"
#include "platform/linux/Device.h"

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
#include "bindings/auto/core/ComponentContainerObject.h"

// The caches.
#include "2d/sprites/AnimationCache.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "renderer/GLProgramCache.h"
#include "renderer/TextureCache.h"

namespace kite::bind {

// The values are matched to the members of ModulePolicy by position, so a change to the order of
// that struct's members has to be repeated here. Reuse fits the start-up order:
// registerDefaultClasses is the first registration callback and sets up "cc", and this module adds
// its classes to that same object instead of replacing it. Proxy is the link kind that goes with
// CoreModule deriving from ProxyModule, so the two should change together. The definition gets
// external linkage from the extern declaration in CoreModule.h, which is why that header must stay
// included here.
const ModulePolicy kCorePolicy = {"cc",
                                  NamespaceRule::Reuse,
                                  "js_kite_",
                                  "frameworks/js-bindings/bindings/auto/jsb_kite_auto",
                                  MessageStyle::Family,
                                  LinkKind::Proxy,
                                  ""};

namespace {

// The module order: every class after its parent.
const ClassRegistration kCoreClasses[] = {
    // 1 to 25.
    KITE_REGISTER(CoreModule, Action, declareAction),
    KITE_REGISTER(CoreModule, FiniteTimeAction, declareFiniteTimeAction),
    KITE_REGISTER(CoreModule, ActionInstant, declareActionInstant),
    KITE_REGISTER(CoreModule, Hide, declareHide),
    KITE_REGISTER(CoreModule, Node, declareNode),
    KITE_REGISTER(CoreModule, Scene, declareScene),
    KITE_REGISTER(CoreModule, TransitionScene, declareTransitionScene),
    KITE_REGISTER(CoreModule, TransitionEaseScene, declareTransitionEaseScene),
    KITE_REGISTER(CoreModule, TransitionMoveInL, declareTransitionMoveInL),
    KITE_REGISTER(CoreModule, TransitionMoveInB, declareTransitionMoveInB),
    KITE_REGISTER(CoreModule, Layer, declareLayer),
    KITE_REGISTER(CoreModule, __LayerRGBA, declareLayerRGBA),
    KITE_REGISTER(CoreModule, AtlasNode, declareAtlasNode),
    KITE_REGISTER(CoreModule, TileMapAtlas, declareTileMapAtlas),
    KITE_REGISTER(CoreModule, GLViewProtocol, declareGLViewProtocol),
    KITE_REGISTER(CoreModule, TransitionMoveInT, declareTransitionMoveInT),
    KITE_REGISTER(CoreModule, TMXTilesetInfo, declareTMXTilesetInfo),
    KITE_REGISTER(CoreModule, TransitionMoveInR, declareTransitionMoveInR),
    KITE_REGISTER(CoreModule, ParticleSystem, declareParticleSystem),
    KITE_REGISTER(CoreModule, ParticleSystemQuad, declareParticleSystemQuad),
    KITE_REGISTER(CoreModule, ParticleSpiral, declareParticleSpiral),
    KITE_REGISTER(CoreModule, GridBase, declareGridBase),
    KITE_REGISTER(CoreModule, AnimationCache, declareAnimationCache),
    KITE_REGISTER(CoreModule, ActionInterval, declareActionInterval),
    KITE_REGISTER(CoreModule, ActionCamera, declareActionCamera),
    // 26 to 50.
    KITE_REGISTER(CoreModule, ProgressFromTo, declareProgressFromTo),
    KITE_REGISTER(CoreModule, MoveBy, declareMoveBy),
    KITE_REGISTER(CoreModule, MoveTo, declareMoveTo),
    KITE_REGISTER(CoreModule, JumpBy, declareJumpBy),
    KITE_REGISTER(CoreModule, EventListener, declareEventListener),
    KITE_REGISTER(CoreModule, EventListenerKeyboard, declareEventListenerKeyboard),
    KITE_REGISTER(CoreModule, ActionEase, declareActionEase),
    KITE_REGISTER(CoreModule, EaseBounce, declareEaseBounce),
    KITE_REGISTER(CoreModule, EaseBounceIn, declareEaseBounceIn),
    KITE_REGISTER(CoreModule, TransitionRotoZoom, declareTransitionRotoZoom),
    KITE_REGISTER(CoreModule, Director, declareDirector),
    KITE_REGISTER(CoreModule, Scheduler, declareScheduler),
    KITE_REGISTER(CoreModule, EaseElastic, declareEaseElastic),
    KITE_REGISTER(CoreModule, EaseElasticOut, declareEaseElasticOut),
    KITE_REGISTER(CoreModule, EaseQuadraticActionInOut, declareEaseQuadraticActionInOut),
    KITE_REGISTER(CoreModule, EaseBackOut, declareEaseBackOut),
    KITE_REGISTER(CoreModule, Texture2D, declareTexture2D),
    KITE_REGISTER(CoreModule, TransitionSceneOriented, declareTransitionSceneOriented),
    KITE_REGISTER(CoreModule, TransitionFlipX, declareTransitionFlipX),
    KITE_REGISTER(CoreModule, GridAction, declareGridAction),
    KITE_REGISTER(CoreModule, TiledGrid3DAction, declareTiledGrid3DAction),
    KITE_REGISTER(CoreModule, FadeOutTRTiles, declareFadeOutTRTiles),
    KITE_REGISTER(CoreModule, FadeOutUpTiles, declareFadeOutUpTiles),
    KITE_REGISTER(CoreModule, FadeOutDownTiles, declareFadeOutDownTiles),
    KITE_REGISTER(CoreModule, StopGrid, declareStopGrid),
    // 51 to 75.
    KITE_REGISTER(CoreModule, script::AudioEngineObject, declareAudioEngine),
    KITE_REGISTER(CoreModule, SkewTo, declareSkewTo),
    KITE_REGISTER(CoreModule, SkewBy, declareSkewBy),
    KITE_REGISTER(CoreModule, EaseQuadraticActionOut, declareEaseQuadraticActionOut),
    KITE_REGISTER(CoreModule, TransitionProgress, declareTransitionProgress),
    KITE_REGISTER(CoreModule, TransitionProgressVertical, declareTransitionProgressVertical),
    KITE_REGISTER(CoreModule, ComponentContainerObject, declareComponentContainer),
    KITE_REGISTER(CoreModule, TMXTiledMap, declareTMXTiledMap),
    KITE_REGISTER(CoreModule, Grid3DAction, declareGrid3DAction),
    KITE_REGISTER(CoreModule, FadeTo, declareFadeTo),
    KITE_REGISTER(CoreModule, FadeIn, declareFadeIn),
    KITE_REGISTER(CoreModule, EventListenerCustom, declareEventListenerCustom),
    KITE_REGISTER(CoreModule, FlipX3D, declareFlipX3D),
    KITE_REGISTER(CoreModule, FlipY3D, declareFlipY3D),
    KITE_REGISTER(CoreModule, EaseSineInOut, declareEaseSineInOut),
    KITE_REGISTER(CoreModule, TransitionFlipAngular, declareTransitionFlipAngular),
    KITE_REGISTER(CoreModule, EaseElasticInOut, declareEaseElasticInOut),
    KITE_REGISTER(CoreModule, Show, declareShow),
    KITE_REGISTER(CoreModule, FadeOut, declareFadeOut),
    KITE_REGISTER(CoreModule, CallFunc, declarePlainCallFunc),
    KITE_REGISTER(CoreModule, Event, declareEvent),
    KITE_REGISTER(CoreModule, EventMouse, declareEventMouse),
    KITE_REGISTER(CoreModule, Waves3D, declareWaves3D),
    KITE_REGISTER(CoreModule, EaseBezierAction, declareEaseBezierAction),
    KITE_REGISTER(CoreModule, ParticleFireworks, declareParticleFireworks),
    // 76 to 100.
    KITE_REGISTER(CoreModule, MenuItem, declareMenuItem),
    KITE_REGISTER(CoreModule, MenuItemSprite, declareMenuItemSprite),
    KITE_REGISTER(CoreModule, MenuItemImage, declareMenuItemImage),
    KITE_REGISTER(CoreModule, ParticleFire, declareParticleFire),
    KITE_REGISTER(CoreModule, ProgressTo, declareProgressTo),
    KITE_REGISTER(CoreModule, TransitionZoomFlipAngular, declareTransitionZoomFlipAngular),
    KITE_REGISTER(CoreModule, EaseRateAction, declareEaseRateAction),
    KITE_REGISTER(CoreModule, EaseIn, declareEaseIn),
    KITE_REGISTER(CoreModule, EaseExponentialInOut, declareEaseExponentialInOut),
    KITE_REGISTER(CoreModule, EaseBackInOut, declareEaseBackInOut),
    KITE_REGISTER(CoreModule, GLView, declareGLView),
    KITE_REGISTER(CoreModule, EaseExponentialOut, declareEaseExponentialOut),
    KITE_REGISTER(CoreModule, SpriteBatchNode, declareSpriteBatchNode),
    KITE_REGISTER(CoreModule, Label, declareLabel),
    KITE_REGISTER(CoreModule, script::ApplicationObject, declareApplication),
    KITE_REGISTER(CoreModule, DelayTime, declareDelayTime),
    KITE_REGISTER(CoreModule, LabelAtlas, declareLabelAtlas),
    KITE_REGISTER(CoreModule, LabelBMFont, declareLabelBMFont),
    KITE_REGISTER(CoreModule, ParticleSnow, declareParticleSnow),
    KITE_REGISTER(CoreModule, EaseElasticIn, declareEaseElasticIn),
    KITE_REGISTER(CoreModule, EaseCircleActionInOut, declareEaseCircleActionInOut),
    KITE_REGISTER(CoreModule, EaseQuarticActionOut, declareEaseQuarticActionOut),
    KITE_REGISTER(CoreModule, EventAcceleration, declareEventAcceleration),
    KITE_REGISTER(CoreModule, EaseCubicActionIn, declareEaseCubicActionIn),
    KITE_REGISTER(CoreModule, TextureCache, declareTextureCache),
    // 101 to 125.
    KITE_REGISTER(CoreModule, Configuration, declareConfiguration),
    KITE_REGISTER(CoreModule, ActionTween, declareActionTween),
    KITE_REGISTER(CoreModule, TransitionFadeTR, declareTransitionFadeTR),
    KITE_REGISTER(CoreModule, TransitionFadeDown, declareTransitionFadeDown),
    KITE_REGISTER(CoreModule, ParticleSun, declareParticleSun),
    KITE_REGISTER(CoreModule, TransitionProgressHorizontal, declareTransitionProgressHorizontal),
    KITE_REGISTER(CoreModule, TMXObjectGroup, declareTMXObjectGroup),
    KITE_REGISTER(CoreModule, TMXLayer, declareTMXLayer),
    KITE_REGISTER(CoreModule, FlipX, declareFlipX),
    KITE_REGISTER(CoreModule, FlipY, declareFlipY),
    KITE_REGISTER(CoreModule, EventKeyboard, declareEventKeyboard),
    KITE_REGISTER(CoreModule, TransitionSplitCols, declareTransitionSplitCols),
    KITE_REGISTER(CoreModule, RepeatForever, declareRepeatForever),
    KITE_REGISTER(CoreModule, Place, declarePlace),
    KITE_REGISTER(CoreModule, EventListenerAcceleration, declareEventListenerAcceleration),
    KITE_REGISTER(CoreModule, GLProgram, declareGLProgram),
    KITE_REGISTER(CoreModule, EaseBounceOut, declareEaseBounceOut),
    KITE_REGISTER(CoreModule, RenderTexture, declareRenderTexture),
    KITE_REGISTER(CoreModule, TintBy, declareTintBy),
    KITE_REGISTER(CoreModule, TransitionShrinkGrow, declareTransitionShrinkGrow),
    KITE_REGISTER(CoreModule, LabelTTF, declareLabelTTF),
    KITE_REGISTER(CoreModule, ClippingNode, declareClippingNode),
    KITE_REGISTER(CoreModule, ParticleFlower, declareParticleFlower),
    KITE_REGISTER(CoreModule, EaseCircleActionIn, declareEaseCircleActionIn),
    KITE_REGISTER(CoreModule, ParticleSmoke, declareParticleSmoke),
    // 126 to 150.
    KITE_REGISTER(CoreModule, LayerMultiplex, declareLayerMultiplex),
    KITE_REGISTER(CoreModule, JumpTo, declareJumpTo),
    KITE_REGISTER(CoreModule, ParticleExplosion, declareParticleExplosion),
    KITE_REGISTER(CoreModule, TransitionJumpZoom, declareTransitionJumpZoom),
    KITE_REGISTER(CoreModule, Touch, declareTouch),
    KITE_REGISTER(CoreModule, script::PlistParserObject, declarePlistParser),
    KITE_REGISTER(CoreModule, AnimationFrame, declareAnimationFrame),
    KITE_REGISTER(CoreModule, NodeGrid, declareNodeGrid),
    KITE_REGISTER(CoreModule, TMXLayerInfo, declareTMXLayerInfo),
    KITE_REGISTER(CoreModule, EaseSineIn, declareEaseSineIn),
    KITE_REGISTER(CoreModule, EventListenerMouse, declareEventListenerMouse),
    KITE_REGISTER(CoreModule, TiledGrid3D, declareTiledGrid3D),
    KITE_REGISTER(CoreModule, ParticleGalaxy, declareParticleGalaxy),
    KITE_REGISTER(CoreModule, Twirl, declareTwirl),
    KITE_REGISTER(CoreModule, MenuItemLabel, declareMenuItemLabel),
    KITE_REGISTER(CoreModule, EaseQuinticActionIn, declareEaseQuinticActionIn),
    KITE_REGISTER(CoreModule, LayerColor, declareLayerColor),
    KITE_REGISTER(CoreModule, FadeOutBLTiles, declareFadeOutBLTiles),
    KITE_REGISTER(CoreModule, LayerGradient, declareLayerGradient),
    KITE_REGISTER(CoreModule, EventListenerTouchAllAtOnce, declareEventListenerTouchAllAtOnce),
    KITE_REGISTER(CoreModule, ToggleVisibility, declareToggleVisibility),
    KITE_REGISTER(CoreModule, Repeat, declareRepeat),
    KITE_REGISTER(CoreModule, CardinalSplineTo, declareCardinalSplineTo),
    KITE_REGISTER(CoreModule, CardinalSplineBy, declareCardinalSplineBy),
    KITE_REGISTER(CoreModule, TransitionFlipY, declareTransitionFlipY),
    // 151 to 175.
    KITE_REGISTER(CoreModule, TurnOffTiles, declareTurnOffTiles),
    KITE_REGISTER(CoreModule, TintTo, declareTintTo),
    KITE_REGISTER(CoreModule, CatmullRomTo, declareCatmullRomTo),
    KITE_REGISTER(CoreModule, TransitionFadeBL, declareTransitionFadeBL),
    KITE_REGISTER(CoreModule, TargetedAction, declareTargetedAction),
    KITE_REGISTER(CoreModule, DrawNode, declareDrawNode),
    KITE_REGISTER(CoreModule, TransitionTurnOffTiles, declareTransitionTurnOffTiles),
    KITE_REGISTER(CoreModule, RotateTo, declareRotateTo),
    KITE_REGISTER(CoreModule, TransitionSplitRows, declareTransitionSplitRows),
    KITE_REGISTER(CoreModule, Device, declareDevice),
    KITE_REGISTER(CoreModule, TransitionProgressRadialCCW, declareTransitionProgressRadialCCW),
    KITE_REGISTER(CoreModule, EventListenerFocus, declareEventListenerFocus),
    KITE_REGISTER(CoreModule, TransitionPageTurn, declareTransitionPageTurn),
    KITE_REGISTER(CoreModule, BezierBy, declareBezierBy),
    KITE_REGISTER(CoreModule, BezierTo, declareBezierTo),
    KITE_REGISTER(CoreModule, Menu, declareMenu),
    KITE_REGISTER(CoreModule, SpriteFrame, declareSpriteFrame),
    KITE_REGISTER(CoreModule, ActionManager, declareActionManager),
    KITE_REGISTER(CoreModule, TransitionFade, declareTransitionFade),
    KITE_REGISTER(CoreModule, TransitionZoomFlipX, declareTransitionZoomFlipX),
    KITE_REGISTER(CoreModule, EventFocus, declareEventFocus),
    KITE_REGISTER(CoreModule, EaseQuinticActionInOut, declareEaseQuinticActionInOut),
    KITE_REGISTER(CoreModule, SpriteFrameCache, declareSpriteFrameCache),
    KITE_REGISTER(CoreModule, TransitionCrossFade, declareTransitionCrossFade),
    KITE_REGISTER(CoreModule, Ripple3D, declareRipple3D),
    // 176 to 200.
    KITE_REGISTER(CoreModule, Lens3D, declareLens3D),
    KITE_REGISTER(CoreModule, ScaleTo, declareScaleTo),
    KITE_REGISTER(CoreModule, Spawn, declareSpawn),
    KITE_REGISTER(CoreModule, EaseQuarticActionInOut, declareEaseQuarticActionInOut),
    KITE_REGISTER(CoreModule, ShakyTiles3D, declareShakyTiles3D),
    KITE_REGISTER(CoreModule, PageTurn3D, declarePageTurn3D),
    KITE_REGISTER(CoreModule, TransitionSlideInL, declareTransitionSlideInL),
    KITE_REGISTER(CoreModule, TransitionSlideInT, declareTransitionSlideInT),
    KITE_REGISTER(CoreModule, Grid3D, declareGrid3D),
    KITE_REGISTER(CoreModule, EaseCircleActionOut, declareEaseCircleActionOut),
    KITE_REGISTER(CoreModule, TransitionProgressInOut, declareTransitionProgressInOut),
    KITE_REGISTER(CoreModule, EaseCubicActionInOut, declareEaseCubicActionInOut),
    KITE_REGISTER(CoreModule, EaseBackIn, declareEaseBackIn),
    KITE_REGISTER(CoreModule, SplitRows, declareSplitRows),
    KITE_REGISTER(CoreModule, Follow, declareFollow),
    KITE_REGISTER(CoreModule, Animate, declareAnimate),
    KITE_REGISTER(CoreModule, ShuffleTiles, declareShuffleTiles),
    KITE_REGISTER(CoreModule, ReverseTime, declareReverseTime),
    KITE_REGISTER(CoreModule, ProgressTimer, declareProgressTimer),
    KITE_REGISTER(CoreModule, ParticleMeteor, declareParticleMeteor),
    KITE_REGISTER(CoreModule, EaseQuarticActionIn, declareEaseQuarticActionIn),
    KITE_REGISTER(CoreModule, EaseInOut, declareEaseInOut),
    KITE_REGISTER(CoreModule, TransitionZoomFlipY, declareTransitionZoomFlipY),
    KITE_REGISTER(CoreModule, ScaleBy, declareScaleBy),
    KITE_REGISTER(CoreModule, EventTouch, declareEventTouch),
    // 201 to 225.
    KITE_REGISTER(CoreModule, Animation, declareAnimation),
    KITE_REGISTER(CoreModule, TMXMapInfo, declareTMXMapInfo),
    KITE_REGISTER(CoreModule, EaseExponentialIn, declareEaseExponentialIn),
    KITE_REGISTER(CoreModule, ReuseGrid, declareReuseGrid),
    KITE_REGISTER(CoreModule, Blink, declareBlink),
    KITE_REGISTER(CoreModule, EaseQuinticActionOut, declareEaseQuinticActionOut),
    KITE_REGISTER(CoreModule, EventDispatcher, declareEventDispatcher),
    KITE_REGISTER(CoreModule, MenuItemAtlasFont, declareMenuItemAtlasFont),
    KITE_REGISTER(CoreModule, Liquid, declareLiquid),
    KITE_REGISTER(CoreModule, OrbitCamera, declareOrbitCamera),
    KITE_REGISTER(CoreModule, ParallaxNode, declareParallaxNode),
    KITE_REGISTER(CoreModule, ParticleBatchNode, declareParticleBatchNode),
    KITE_REGISTER(CoreModule, Component, declareComponent),
    KITE_REGISTER(CoreModule, EaseCubicActionOut, declareEaseCubicActionOut),
    KITE_REGISTER(CoreModule, EventListenerTouchOneByOne, declareEventListenerTouchOneByOne),
    KITE_REGISTER(CoreModule, TextFieldTTF, declareTextFieldTTF),
    KITE_REGISTER(CoreModule, ParticleRain, declareParticleRain),
    KITE_REGISTER(CoreModule, Waves, declareWaves),
    KITE_REGISTER(CoreModule, EaseOut, declareEaseOut),
    KITE_REGISTER(CoreModule, MenuItemFont, declareMenuItemFont),
    KITE_REGISTER(CoreModule, TransitionFadeUp, declareTransitionFadeUp),
    KITE_REGISTER(CoreModule, EaseSineOut, declareEaseSineOut),
    KITE_REGISTER(CoreModule, JumpTiles3D, declareJumpTiles3D),
    KITE_REGISTER(CoreModule, MenuItemToggle, declareMenuItemToggle),
    KITE_REGISTER(CoreModule, RemoveSelf, declareRemoveSelf),
    // 226 to 247.
    KITE_REGISTER(CoreModule, SplitCols, declareSplitCols),
    KITE_REGISTER(CoreModule, ProtectedNode, declareProtectedNode),
    KITE_REGISTER(CoreModule, MotionStreak, declareMotionStreak),
    KITE_REGISTER(CoreModule, RotateBy, declareRotateBy),
    KITE_REGISTER(CoreModule, script::FileUtilsObject, declareFileUtils),
    KITE_REGISTER(CoreModule, Sprite, declareSprite),
    KITE_REGISTER(CoreModule, CallFuncN, declareCallFunc),
    KITE_REGISTER(CoreModule, TransitionProgressOutIn, declareTransitionProgressOutIn),
    KITE_REGISTER(CoreModule, CatmullRomBy, declareCatmullRomBy),
    KITE_REGISTER(CoreModule, Sequence, declareSequence),
    KITE_REGISTER(CoreModule, Shaky3D, declareShaky3D),
    KITE_REGISTER(CoreModule, TransitionProgressRadialCW, declareTransitionProgressRadialCW),
    KITE_REGISTER(CoreModule, EaseBounceInOut, declareEaseBounceInOut),
    KITE_REGISTER(CoreModule, TransitionSlideInR, declareTransitionSlideInR),
    KITE_REGISTER(CoreModule, __NodeRGBA, declareNodeRGBA),
    KITE_REGISTER(CoreModule, GLProgramCache, declareGLProgramCache),
    KITE_REGISTER(CoreModule, EaseQuadraticActionIn, declareEaseQuadraticActionIn),
    KITE_REGISTER(CoreModule, WavesTiles3D, declareWavesTiles3D),
    KITE_REGISTER(CoreModule, TransitionSlideInB, declareTransitionSlideInB),
    KITE_REGISTER(CoreModule, Speed, declareSpeed),
    KITE_REGISTER(CoreModule, EventCustom, declareEventCustom),
    KITE_REGISTER(CoreModule, ShatteredTiles3D, declareShatteredTiles3D),
};

} // namespace

} // namespace kite::bind

// The signature is that of ScriptingCore::RegisterCallback, so the function can be given to
// addRegisterCallback. Callbacks run again on every createGlobalContext, including the one after a
// restart, so this may run several times in one process, each time with a fresh context and
// global. Nothing tied to an earlier world may therefore be kept here between calls. The global
// comes as a handle because registering classes allocates script objects, and a collection may
// move the global meanwhile. There is no return value, so a caller learns nothing here about a
// failed registration.
void register_all_kite(JSContext* cx, JS::HandleObject global) {
    // The list and its length come from the same array, so adding or removing a row needs no count
    // to be updated; the "1 to 25" style markers in the list are only reading aids. The list lives
    // in an unnamed namespace inside kite::bind, and its members can still be named through
    // kite::bind within this file, though not from any other. A class whose table exists but has
    // no row in the list is not registered by this call.
    kite::bind::registerModule(cx, global, kite::bind::kCorePolicy, kite::bind::kCoreClasses,
                               std::size(kite::bind::kCoreClasses));
}
