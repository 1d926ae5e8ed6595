#pragma once

#include "bindings/table/CallbackTraits.h"
#include "bindings/table/Module.h"
#include "bindings/table/ValueTraits.h"

namespace kite {
// Particle systems, their batch node and the built-in effects.
class ParticleSystem;
class ParticleSystemQuad;
class ParticleBatchNode;
class ParticleFire;
class ParticleFireworks;
class ParticleSun;
class ParticleGalaxy;
class ParticleFlower;
class ParticleMeteor;
class ParticleSpiral;
class ParticleExplosion;
class ParticleSmoke;
class ParticleSnow;
class ParticleRain;
// Clipping node, motion streak and progress timer.
class ClippingNode;
class MotionStreak;
class ProgressTimer;
class Configuration;
class Director;
class EventAcceleration;
class EventFocus;
class EventListenerAcceleration;
class EventListenerFocus;
class EventMouse;
class Event;
class EventCustom;
class EventDispatcher;
class EventKeyboard;
class EventListener;
class EventListenerCustom;
class EventListenerKeyboard;
class EventListenerMouse;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class EventTouch;
class Touch;
// Classes the hand-written layer extends; their methods come with their own tables.
class Action;
class ActionInstant;
class ActionInterval;
class Animation;
class BezierBy;
class BezierTo;
class CallFuncN;
class CardinalSplineBy;
class CardinalSplineTo;
class CatmullRomBy;
class CatmullRomTo;
class Component;
class DrawNode;
class FiniteTimeAction;
class GLProgram;
class Label;
class Layer;
class LayerMultiplex;
class Menu;
class MenuItem;
class MenuItemAtlasFont;
class MenuItemFont;
class MenuItemLabel;
class MenuItemSprite;
class MenuItemToggle;
class Node;
class NodeGrid;
class Scene;
class Scheduler;
class Sequence;
class Spawn;
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TMXLayer;
class __NodeRGBA;
class AtlasNode;
class LabelAtlas;
// The labels.
class LabelTTF;
class LabelBMFont;
class Speed;
class Follow;
class AnimationFrame;
class Repeat;
class RepeatForever;
class RotateTo;
class RotateBy;
class MoveBy;
class MoveTo;
class SkewTo;
class SkewBy;
class JumpBy;
class JumpTo;
class ScaleTo;
class ScaleBy;
class Blink;
class FadeTo;
class FadeIn;
class FadeOut;
class TintTo;
class TintBy;
class DelayTime;
class ReverseTime;
class Animate;
class TargetedAction;
class ActionCamera;
class OrbitCamera;
class ActionManager;
// Layers, scenes and transitions (LayerSceneTables.cpp, TransitionTables.cpp).
class __LayerRGBA;
class LayerColor;
class LayerGradient;
class TransitionEaseScene;
class TransitionScene;
class TransitionSceneOriented;
class TransitionRotoZoom;
class TransitionJumpZoom;
class TransitionMoveInL;
class TransitionMoveInR;
class TransitionMoveInT;
class TransitionMoveInB;
class TransitionSlideInL;
class TransitionSlideInR;
class TransitionSlideInB;
class TransitionSlideInT;
class TransitionShrinkGrow;
class TransitionFlipX;
class TransitionFlipY;
class TransitionFlipAngular;
class TransitionZoomFlipX;
class TransitionZoomFlipY;
class TransitionZoomFlipAngular;
class TransitionFade;
class TransitionCrossFade;
class TransitionTurnOffTiles;
class TransitionSplitCols;
class TransitionSplitRows;
class TransitionFadeTR;
class TransitionFadeBL;
class TransitionFadeUp;
class TransitionFadeDown;
class TransitionPageTurn;
class TransitionProgress;
class TransitionProgressRadialCCW;
class TransitionProgressRadialCW;
class TransitionProgressHorizontal;
class TransitionProgressVertical;
class TransitionProgressInOut;
class TransitionProgressOutIn;
// Tile maps.
class TMXObjectGroup;
class TMXLayerInfo;
class TMXTilesetInfo;
class TMXMapInfo;
class TMXTiledMap;
class TileMapAtlas;
} // namespace kite

namespace kite::ui {
class Widget;
}

// Stand-ins for the engine's file utilities and SAX parser, which have no reference count.
namespace kite::script {
class FileUtilsObject;
class PlistParserObject;
} // namespace kite::script

// The core module: "cc", js_kite_ names, the family's messages, proxy links.
namespace kite::bind {

extern const ModulePolicy kCorePolicy;

// The widget behind an engine object, or null: set by a program that links the widgets, so that
// scripts can make focus events; without it every object fails the conversion.
using WidgetCast = ui::Widget* (*)(Ref* object);
void setWidgetCast(WidgetCast cast);

struct CoreModule : ProxyModule {};

KITE_CLASS_DECL(CoreModule, Configuration, declareConfiguration);
KITE_CLASS_DECL(CoreModule, EventListener, declareEventListener);
KITE_CLASS_DECL(CoreModule, Event, declareEvent);
KITE_CLASS_DECL(CoreModule, EventTouch, declareEventTouch);
KITE_CLASS_DECL(CoreModule, EventKeyboard, declareEventKeyboard);
KITE_CLASS_DECL(CoreModule, EventCustom, declareEventCustom);
KITE_CLASS_DECL(CoreModule, EventDispatcher, declareEventDispatcher);
KITE_CLASS_DECL(CoreModule, Touch, declareTouch);
KITE_CLASS_DECL(CoreModule, EventListenerTouchOneByOne, declareEventListenerTouchOneByOne);
KITE_CLASS_DECL(CoreModule, EventListenerTouchAllAtOnce, declareEventListenerTouchAllAtOnce);
KITE_CLASS_DECL(CoreModule, EventListenerMouse, declareEventListenerMouse);
KITE_CLASS_DECL(CoreModule, EventListenerKeyboard, declareEventListenerKeyboard);
KITE_CLASS_DECL(CoreModule, EventListenerCustom, declareEventListenerCustom);
KITE_CLASS_DECL(CoreModule, EventListenerAcceleration, declareEventListenerAcceleration);
KITE_CLASS_DECL(CoreModule, EventListenerFocus, declareEventListenerFocus);
KITE_CLASS_DECL(CoreModule, EventMouse, declareEventMouse);
KITE_CLASS_DECL(CoreModule, EventAcceleration, declareEventAcceleration);
KITE_CLASS_DECL(CoreModule, EventFocus, declareEventFocus);
KITE_CLASS_DECL(CoreModule, Director, declareDirector);
// Class entries only (name, parent, constructor kind).
KITE_CLASS_DECL(CoreModule, Node, declareNode);
KITE_CLASS_DECL(CoreModule, Scheduler, declareScheduler);
KITE_CLASS_DECL(CoreModule, script::FileUtilsObject, declareFileUtils);
KITE_CLASS_DECL(CoreModule, Texture2D, declareTexture2D);
KITE_CLASS_DECL(CoreModule, Component, declareComponent);
KITE_CLASS_DECL(CoreModule, GLProgram, declareGLProgram);
KITE_CLASS_DECL(CoreModule, script::PlistParserObject, declarePlistParser);
KITE_CLASS_DECL(CoreModule, Sprite, declareSprite);
KITE_CLASS_DECL(CoreModule, SpriteBatchNode, declareSpriteBatchNode);
KITE_CLASS_DECL(CoreModule, Label, declareLabel);
KITE_CLASS_DECL(CoreModule, TMXLayer, declareTMXLayer);
KITE_CLASS_DECL(CoreModule, DrawNode, declareDrawNode);
KITE_CLASS_DECL(CoreModule, NodeGrid, declareNodeGrid);
KITE_CLASS_DECL(CoreModule, Layer, declareLayer);
KITE_CLASS_DECL(CoreModule, LayerMultiplex, declareLayerMultiplex);
KITE_CLASS_DECL(CoreModule, Scene, declareScene);
KITE_CLASS_DECL(CoreModule, Menu, declareMenu);
KITE_CLASS_DECL(CoreModule, MenuItem, declareMenuItem);
KITE_CLASS_DECL(CoreModule, MenuItemSprite, declareMenuItemSprite);
KITE_CLASS_DECL(CoreModule, MenuItemLabel, declareMenuItemLabel);
KITE_CLASS_DECL(CoreModule, MenuItemAtlasFont, declareMenuItemAtlasFont);
KITE_CLASS_DECL(CoreModule, MenuItemFont, declareMenuItemFont);
KITE_CLASS_DECL(CoreModule, MenuItemToggle, declareMenuItemToggle);
KITE_CLASS_DECL(CoreModule, SpriteFrame, declareSpriteFrame);
KITE_CLASS_DECL(CoreModule, Animation, declareAnimation);
KITE_CLASS_DECL(CoreModule, Action, declareAction);
KITE_CLASS_DECL(CoreModule, FiniteTimeAction, declareFiniteTimeAction);
KITE_CLASS_DECL(CoreModule, ActionInterval, declareActionInterval);
KITE_CLASS_DECL(CoreModule, ActionInstant, declareActionInstant);
KITE_CLASS_DECL(CoreModule, Sequence, declareSequence);
KITE_CLASS_DECL(CoreModule, Spawn, declareSpawn);
KITE_CLASS_DECL(CoreModule, BezierBy, declareBezierBy);
KITE_CLASS_DECL(CoreModule, BezierTo, declareBezierTo);
KITE_CLASS_DECL(CoreModule, CardinalSplineTo, declareCardinalSplineTo);
KITE_CLASS_DECL(CoreModule, CardinalSplineBy, declareCardinalSplineBy);
KITE_CLASS_DECL(CoreModule, CatmullRomTo, declareCatmullRomTo);
KITE_CLASS_DECL(CoreModule, CatmullRomBy, declareCatmullRomBy);
// Method rows of the classes above, declared beside their class entries.
KITE_CLASS_DECL(CoreModule, Node, declareNodeMethods);
KITE_CLASS_DECL(CoreModule, Texture2D, declareTexture2DMethods);
KITE_CLASS_DECL(CoreModule, __NodeRGBA, declareNodeRGBA);
KITE_CLASS_DECL(CoreModule, AtlasNode, declareAtlasNode);
KITE_CLASS_DECL(CoreModule, LabelAtlas, declareLabelAtlas);
KITE_CLASS_DECL(CoreModule, Speed, declareSpeed);
KITE_CLASS_DECL(CoreModule, Follow, declareFollow);
KITE_CLASS_DECL(CoreModule, AnimationFrame, declareAnimationFrame);
KITE_CLASS_DECL(CoreModule, Repeat, declareRepeat);
KITE_CLASS_DECL(CoreModule, RepeatForever, declareRepeatForever);
KITE_CLASS_DECL(CoreModule, RotateTo, declareRotateTo);
KITE_CLASS_DECL(CoreModule, RotateBy, declareRotateBy);
KITE_CLASS_DECL(CoreModule, MoveBy, declareMoveBy);
KITE_CLASS_DECL(CoreModule, MoveTo, declareMoveTo);
KITE_CLASS_DECL(CoreModule, SkewTo, declareSkewTo);
KITE_CLASS_DECL(CoreModule, SkewBy, declareSkewBy);
KITE_CLASS_DECL(CoreModule, JumpBy, declareJumpBy);
KITE_CLASS_DECL(CoreModule, JumpTo, declareJumpTo);
KITE_CLASS_DECL(CoreModule, ScaleTo, declareScaleTo);
KITE_CLASS_DECL(CoreModule, ScaleBy, declareScaleBy);
KITE_CLASS_DECL(CoreModule, Blink, declareBlink);
KITE_CLASS_DECL(CoreModule, FadeTo, declareFadeTo);
KITE_CLASS_DECL(CoreModule, FadeIn, declareFadeIn);
KITE_CLASS_DECL(CoreModule, FadeOut, declareFadeOut);
KITE_CLASS_DECL(CoreModule, TintTo, declareTintTo);
KITE_CLASS_DECL(CoreModule, TintBy, declareTintBy);
KITE_CLASS_DECL(CoreModule, DelayTime, declareDelayTime);
KITE_CLASS_DECL(CoreModule, ReverseTime, declareReverseTime);
KITE_CLASS_DECL(CoreModule, Animate, declareAnimate);
KITE_CLASS_DECL(CoreModule, TargetedAction, declareTargetedAction);
KITE_CLASS_DECL(CoreModule, ActionCamera, declareActionCamera);
KITE_CLASS_DECL(CoreModule, OrbitCamera, declareOrbitCamera);
// Ease, tween and progress actions.
} // namespace kite::bind
namespace kite {
class ActionEase;
class EaseRateAction;
class EaseIn;
class EaseOut;
class EaseInOut;
class EaseExponentialIn;
class EaseExponentialOut;
class EaseExponentialInOut;
class EaseSineIn;
class EaseSineOut;
class EaseSineInOut;
class EaseElastic;
class EaseElasticIn;
class EaseElasticOut;
class EaseElasticInOut;
class EaseBounce;
class EaseBounceIn;
class EaseBounceOut;
class EaseBounceInOut;
class EaseBackIn;
class EaseBackOut;
class EaseBackInOut;
class EaseBezierAction;
class EaseQuadraticActionIn;
class EaseQuadraticActionOut;
class EaseQuadraticActionInOut;
class EaseQuarticActionIn;
class EaseQuarticActionOut;
class EaseQuarticActionInOut;
class EaseQuinticActionIn;
class EaseQuinticActionOut;
class EaseQuinticActionInOut;
class EaseCircleActionIn;
class EaseCircleActionOut;
class EaseCircleActionInOut;
class EaseCubicActionIn;
class EaseCubicActionOut;
class EaseCubicActionInOut;
class ActionTween;
class ProgressTo;
class ProgressFromTo;
} // namespace kite
namespace kite::bind {
KITE_CLASS_DECL(CoreModule, ActionEase, declareActionEase);
KITE_CLASS_DECL(CoreModule, EaseRateAction, declareEaseRateAction);
KITE_CLASS_DECL(CoreModule, EaseIn, declareEaseIn);
KITE_CLASS_DECL(CoreModule, EaseOut, declareEaseOut);
KITE_CLASS_DECL(CoreModule, EaseInOut, declareEaseInOut);
KITE_CLASS_DECL(CoreModule, EaseExponentialIn, declareEaseExponentialIn);
KITE_CLASS_DECL(CoreModule, EaseExponentialOut, declareEaseExponentialOut);
KITE_CLASS_DECL(CoreModule, EaseExponentialInOut, declareEaseExponentialInOut);
KITE_CLASS_DECL(CoreModule, EaseSineIn, declareEaseSineIn);
KITE_CLASS_DECL(CoreModule, EaseSineOut, declareEaseSineOut);
KITE_CLASS_DECL(CoreModule, EaseSineInOut, declareEaseSineInOut);
KITE_CLASS_DECL(CoreModule, EaseElastic, declareEaseElastic);
KITE_CLASS_DECL(CoreModule, EaseElasticIn, declareEaseElasticIn);
KITE_CLASS_DECL(CoreModule, EaseElasticOut, declareEaseElasticOut);
KITE_CLASS_DECL(CoreModule, EaseElasticInOut, declareEaseElasticInOut);
KITE_CLASS_DECL(CoreModule, EaseBounce, declareEaseBounce);
KITE_CLASS_DECL(CoreModule, EaseBounceIn, declareEaseBounceIn);
KITE_CLASS_DECL(CoreModule, EaseBounceOut, declareEaseBounceOut);
KITE_CLASS_DECL(CoreModule, EaseBounceInOut, declareEaseBounceInOut);
KITE_CLASS_DECL(CoreModule, EaseBackIn, declareEaseBackIn);
KITE_CLASS_DECL(CoreModule, EaseBackOut, declareEaseBackOut);
KITE_CLASS_DECL(CoreModule, EaseBackInOut, declareEaseBackInOut);
KITE_CLASS_DECL(CoreModule, EaseBezierAction, declareEaseBezierAction);
KITE_CLASS_DECL(CoreModule, EaseQuadraticActionIn, declareEaseQuadraticActionIn);
KITE_CLASS_DECL(CoreModule, EaseQuadraticActionOut, declareEaseQuadraticActionOut);
KITE_CLASS_DECL(CoreModule, EaseQuadraticActionInOut, declareEaseQuadraticActionInOut);
KITE_CLASS_DECL(CoreModule, EaseQuarticActionIn, declareEaseQuarticActionIn);
KITE_CLASS_DECL(CoreModule, EaseQuarticActionOut, declareEaseQuarticActionOut);
KITE_CLASS_DECL(CoreModule, EaseQuarticActionInOut, declareEaseQuarticActionInOut);
KITE_CLASS_DECL(CoreModule, EaseQuinticActionIn, declareEaseQuinticActionIn);
KITE_CLASS_DECL(CoreModule, EaseQuinticActionOut, declareEaseQuinticActionOut);
KITE_CLASS_DECL(CoreModule, EaseQuinticActionInOut, declareEaseQuinticActionInOut);
KITE_CLASS_DECL(CoreModule, EaseCircleActionIn, declareEaseCircleActionIn);
KITE_CLASS_DECL(CoreModule, EaseCircleActionOut, declareEaseCircleActionOut);
KITE_CLASS_DECL(CoreModule, EaseCircleActionInOut, declareEaseCircleActionInOut);
KITE_CLASS_DECL(CoreModule, EaseCubicActionIn, declareEaseCubicActionIn);
KITE_CLASS_DECL(CoreModule, EaseCubicActionOut, declareEaseCubicActionOut);
KITE_CLASS_DECL(CoreModule, EaseCubicActionInOut, declareEaseCubicActionInOut);
KITE_CLASS_DECL(CoreModule, ActionTween, declareActionTween);
KITE_CLASS_DECL(CoreModule, ProgressTo, declareProgressTo);
KITE_CLASS_DECL(CoreModule, ProgressFromTo, declareProgressFromTo);
// End of the ease, tween and progress actions.
KITE_CLASS_DECL(CoreModule, ActionManager, declareActionManager);
// Layers, scenes and transitions: the colour layers, then the transitions, parents first.
KITE_CLASS_DECL(CoreModule, __LayerRGBA, declareLayerRGBA);
KITE_CLASS_DECL(CoreModule, LayerColor, declareLayerColor);
KITE_CLASS_DECL(CoreModule, LayerGradient, declareLayerGradient);
KITE_CLASS_DECL(CoreModule, TransitionEaseScene, declareTransitionEaseScene);
KITE_CLASS_DECL(CoreModule, TransitionScene, declareTransitionScene);
KITE_CLASS_DECL(CoreModule, TransitionSceneOriented, declareTransitionSceneOriented);
KITE_CLASS_DECL(CoreModule, TransitionRotoZoom, declareTransitionRotoZoom);
KITE_CLASS_DECL(CoreModule, TransitionJumpZoom, declareTransitionJumpZoom);
KITE_CLASS_DECL(CoreModule, TransitionMoveInL, declareTransitionMoveInL);
KITE_CLASS_DECL(CoreModule, TransitionMoveInR, declareTransitionMoveInR);
KITE_CLASS_DECL(CoreModule, TransitionMoveInT, declareTransitionMoveInT);
KITE_CLASS_DECL(CoreModule, TransitionMoveInB, declareTransitionMoveInB);
KITE_CLASS_DECL(CoreModule, TransitionSlideInL, declareTransitionSlideInL);
KITE_CLASS_DECL(CoreModule, TransitionSlideInR, declareTransitionSlideInR);
KITE_CLASS_DECL(CoreModule, TransitionSlideInB, declareTransitionSlideInB);
KITE_CLASS_DECL(CoreModule, TransitionSlideInT, declareTransitionSlideInT);
KITE_CLASS_DECL(CoreModule, TransitionShrinkGrow, declareTransitionShrinkGrow);
KITE_CLASS_DECL(CoreModule, TransitionFlipX, declareTransitionFlipX);
KITE_CLASS_DECL(CoreModule, TransitionFlipY, declareTransitionFlipY);
KITE_CLASS_DECL(CoreModule, TransitionFlipAngular, declareTransitionFlipAngular);
KITE_CLASS_DECL(CoreModule, TransitionZoomFlipX, declareTransitionZoomFlipX);
KITE_CLASS_DECL(CoreModule, TransitionZoomFlipY, declareTransitionZoomFlipY);
KITE_CLASS_DECL(CoreModule, TransitionZoomFlipAngular, declareTransitionZoomFlipAngular);
KITE_CLASS_DECL(CoreModule, TransitionFade, declareTransitionFade);
KITE_CLASS_DECL(CoreModule, TransitionCrossFade, declareTransitionCrossFade);
KITE_CLASS_DECL(CoreModule, TransitionTurnOffTiles, declareTransitionTurnOffTiles);
KITE_CLASS_DECL(CoreModule, TransitionSplitCols, declareTransitionSplitCols);
KITE_CLASS_DECL(CoreModule, TransitionSplitRows, declareTransitionSplitRows);
KITE_CLASS_DECL(CoreModule, TransitionFadeTR, declareTransitionFadeTR);
KITE_CLASS_DECL(CoreModule, TransitionFadeBL, declareTransitionFadeBL);
KITE_CLASS_DECL(CoreModule, TransitionFadeUp, declareTransitionFadeUp);
KITE_CLASS_DECL(CoreModule, TransitionFadeDown, declareTransitionFadeDown);
KITE_CLASS_DECL(CoreModule, TransitionPageTurn, declareTransitionPageTurn);
KITE_CLASS_DECL(CoreModule, TransitionProgress, declareTransitionProgress);
KITE_CLASS_DECL(CoreModule, TransitionProgressRadialCCW, declareTransitionProgressRadialCCW);
KITE_CLASS_DECL(CoreModule, TransitionProgressRadialCW, declareTransitionProgressRadialCW);
KITE_CLASS_DECL(CoreModule, TransitionProgressHorizontal, declareTransitionProgressHorizontal);
KITE_CLASS_DECL(CoreModule, TransitionProgressVertical, declareTransitionProgressVertical);
KITE_CLASS_DECL(CoreModule, TransitionProgressInOut, declareTransitionProgressInOut);
KITE_CLASS_DECL(CoreModule, TransitionProgressOutIn, declareTransitionProgressOutIn);

// Instant, grid and tiled actions and the grids they draw through.
} // namespace kite::bind
namespace kite {
class Show;
class Hide;
class ToggleVisibility;
class RemoveSelf;
class FlipX;
class FlipY;
class Place;
class CallFunc;
class GridAction;
class Grid3DAction;
class TiledGrid3DAction;
class StopGrid;
class ReuseGrid;
class Waves3D;
class FlipX3D;
class FlipY3D;
class Lens3D;
class Ripple3D;
class Shaky3D;
class Liquid;
class Waves;
class Twirl;
class PageTurn3D;
class ShakyTiles3D;
class ShatteredTiles3D;
class ShuffleTiles;
class FadeOutTRTiles;
class FadeOutBLTiles;
class FadeOutUpTiles;
class FadeOutDownTiles;
class TurnOffTiles;
class WavesTiles3D;
class JumpTiles3D;
class SplitRows;
class SplitCols;
class GridBase;
class Grid3D;
class TiledGrid3D;
// Menus.
class MenuItemImage;
// Render textures.
class RenderTexture;
// The caches.
class SpriteFrameCache;
class GLProgramCache;
class TextureCache;
class AnimationCache;
} // namespace kite
namespace kite::bind {
KITE_CLASS_DECL(CoreModule, Show, declareShow);
KITE_CLASS_DECL(CoreModule, Hide, declareHide);
KITE_CLASS_DECL(CoreModule, ToggleVisibility, declareToggleVisibility);
KITE_CLASS_DECL(CoreModule, RemoveSelf, declareRemoveSelf);
KITE_CLASS_DECL(CoreModule, FlipX, declareFlipX);
KITE_CLASS_DECL(CoreModule, FlipY, declareFlipY);
KITE_CLASS_DECL(CoreModule, Place, declarePlace);
KITE_CLASS_DECL(CoreModule, CallFunc, declarePlainCallFunc);
KITE_CLASS_DECL(CoreModule, CallFuncN, declareCallFunc);
KITE_CLASS_DECL(CoreModule, GridAction, declareGridAction);
KITE_CLASS_DECL(CoreModule, Grid3DAction, declareGrid3DAction);
KITE_CLASS_DECL(CoreModule, TiledGrid3DAction, declareTiledGrid3DAction);
KITE_CLASS_DECL(CoreModule, StopGrid, declareStopGrid);
KITE_CLASS_DECL(CoreModule, ReuseGrid, declareReuseGrid);
KITE_CLASS_DECL(CoreModule, Waves3D, declareWaves3D);
KITE_CLASS_DECL(CoreModule, FlipX3D, declareFlipX3D);
KITE_CLASS_DECL(CoreModule, FlipY3D, declareFlipY3D);
KITE_CLASS_DECL(CoreModule, Lens3D, declareLens3D);
KITE_CLASS_DECL(CoreModule, Ripple3D, declareRipple3D);
KITE_CLASS_DECL(CoreModule, Shaky3D, declareShaky3D);
KITE_CLASS_DECL(CoreModule, Liquid, declareLiquid);
KITE_CLASS_DECL(CoreModule, Waves, declareWaves);
KITE_CLASS_DECL(CoreModule, Twirl, declareTwirl);
KITE_CLASS_DECL(CoreModule, PageTurn3D, declarePageTurn3D);
KITE_CLASS_DECL(CoreModule, ShakyTiles3D, declareShakyTiles3D);
KITE_CLASS_DECL(CoreModule, ShatteredTiles3D, declareShatteredTiles3D);
KITE_CLASS_DECL(CoreModule, ShuffleTiles, declareShuffleTiles);
KITE_CLASS_DECL(CoreModule, FadeOutTRTiles, declareFadeOutTRTiles);
KITE_CLASS_DECL(CoreModule, FadeOutBLTiles, declareFadeOutBLTiles);
KITE_CLASS_DECL(CoreModule, FadeOutUpTiles, declareFadeOutUpTiles);
KITE_CLASS_DECL(CoreModule, FadeOutDownTiles, declareFadeOutDownTiles);
KITE_CLASS_DECL(CoreModule, TurnOffTiles, declareTurnOffTiles);
KITE_CLASS_DECL(CoreModule, WavesTiles3D, declareWavesTiles3D);
KITE_CLASS_DECL(CoreModule, JumpTiles3D, declareJumpTiles3D);
KITE_CLASS_DECL(CoreModule, SplitRows, declareSplitRows);
KITE_CLASS_DECL(CoreModule, SplitCols, declareSplitCols);
KITE_CLASS_DECL(CoreModule, GridBase, declareGridBase);
KITE_CLASS_DECL(CoreModule, Grid3D, declareGrid3D);
KITE_CLASS_DECL(CoreModule, TiledGrid3D, declareTiledGrid3D);
// Menus.
KITE_CLASS_DECL(CoreModule, MenuItemImage, declareMenuItemImage);
// The labels: the general label's rows, the system-font and bitmap-font labels.
KITE_CLASS_DECL(CoreModule, Label, declareLabelMethods);
KITE_CLASS_DECL(CoreModule, LabelTTF, declareLabelTTF);
KITE_CLASS_DECL(CoreModule, LabelBMFont, declareLabelBMFont);

// Particle systems (the quad class takes the plain one's script name), their batch node and
// the built-in effects.
KITE_CLASS_DECL(CoreModule, ParticleSystem, declareParticleSystem);
KITE_CLASS_DECL(CoreModule, ParticleSystemQuad, declareParticleSystemQuad);
KITE_CLASS_DECL(CoreModule, ParticleBatchNode, declareParticleBatchNode);
// The built-in particle effects, under the quad particle system.
KITE_CLASS_DECL(CoreModule, ParticleFire, declareParticleFire);
KITE_CLASS_DECL(CoreModule, ParticleFireworks, declareParticleFireworks);
KITE_CLASS_DECL(CoreModule, ParticleSun, declareParticleSun);
KITE_CLASS_DECL(CoreModule, ParticleGalaxy, declareParticleGalaxy);
KITE_CLASS_DECL(CoreModule, ParticleFlower, declareParticleFlower);
KITE_CLASS_DECL(CoreModule, ParticleMeteor, declareParticleMeteor);
KITE_CLASS_DECL(CoreModule, ParticleSpiral, declareParticleSpiral);
KITE_CLASS_DECL(CoreModule, ParticleExplosion, declareParticleExplosion);
KITE_CLASS_DECL(CoreModule, ParticleSmoke, declareParticleSmoke);
KITE_CLASS_DECL(CoreModule, ParticleSnow, declareParticleSnow);
KITE_CLASS_DECL(CoreModule, ParticleRain, declareParticleRain);

// Clipping node, motion streak (the node grid's entry is declared above) and progress timer.
KITE_CLASS_DECL(CoreModule, ClippingNode, declareClippingNode);
KITE_CLASS_DECL(CoreModule, MotionStreak, declareMotionStreak);
KITE_CLASS_DECL(CoreModule, ProgressTimer, declareProgressTimer);

// Render textures.
KITE_CLASS_DECL(CoreModule, RenderTexture, declareRenderTexture);

// Tile maps: the descriptions, the map node and the TGA tile map atlas (the layer's entry is
// declared above).
KITE_CLASS_DECL(CoreModule, TMXObjectGroup, declareTMXObjectGroup);
KITE_CLASS_DECL(CoreModule, TMXLayerInfo, declareTMXLayerInfo);
KITE_CLASS_DECL(CoreModule, TMXTilesetInfo, declareTMXTilesetInfo);
KITE_CLASS_DECL(CoreModule, TMXMapInfo, declareTMXMapInfo);
KITE_CLASS_DECL(CoreModule, TMXTiledMap, declareTMXTiledMap);
KITE_CLASS_DECL(CoreModule, TileMapAtlas, declareTileMapAtlas);
// The caches: sprite frames, shader programs, textures and animations.
KITE_CLASS_DECL(CoreModule, SpriteFrameCache, declareSpriteFrameCache);
KITE_CLASS_DECL(CoreModule, GLProgramCache, declareGLProgramCache);
KITE_CLASS_DECL(CoreModule, TextureCache, declareTextureCache);
KITE_CLASS_DECL(CoreModule, AnimationCache, declareAnimationCache);
// Services: the audio engine (through its stand-in).
// Services: the audio engine, the device, the application and the GL views (the first two
// and the application through stand-ins; the PlistParser entry is declared above).
} // namespace kite::bind
namespace kite::script {
class AudioEngineObject;
class ApplicationObject;
} // namespace kite::script
namespace kite {
class Device;
class GLViewProtocol;
class GLView;
} // namespace kite
namespace kite::bind {
KITE_CLASS_DECL(CoreModule, script::AudioEngineObject, declareAudioEngine);
KITE_CLASS_DECL(CoreModule, Device, declareDevice);
KITE_CLASS_DECL(CoreModule, script::ApplicationObject, declareApplication);
KITE_CLASS_DECL(CoreModule, GLViewProtocol, declareGLViewProtocol);
KITE_CLASS_DECL(CoreModule, GLView, declareGLView);
// End of the services.

} // namespace kite::bind

// Component containers (Component itself is declared above), text fields, parallax nodes and
// protected nodes.
namespace kite {
class TextFieldTTF;
class ParallaxNode;
class ProtectedNode;
} // namespace kite
namespace kite::bind {
class ComponentContainerObject;
KITE_CLASS_DECL(CoreModule, ComponentContainerObject, declareComponentContainer);
KITE_CLASS_DECL(CoreModule, TextFieldTTF, declareTextFieldTTF);
KITE_CLASS_DECL(CoreModule, ParallaxNode, declareParallaxNode);
KITE_CLASS_DECL(CoreModule, ProtectedNode, declareProtectedNode);
} // namespace kite::bind

// The core module's registration callback.
void register_all_kite(JSContext* cx, JS::HandleObject global);
