// The core module's classes in "cc": the fixed registration order (seen as the order of the
// namespace's own properties), one property per script name, no native names, and which classes
// stand without a parent.
require("lib/table_checks.js");
var t = __t;

// The registrations in order, by script name ("ParticleSystem" twice: the quad class second).
var order = [
  "Action", "FiniteTimeAction", "ActionInstant", "Hide", "Node", "Scene", "TransitionScene", "TransitionEaseScene",
  "TransitionMoveInL", "TransitionMoveInB", "Layer", "LayerRGBA", "AtlasNode", "TileMapAtlas", "GLViewProtocol", "TransitionMoveInT",
  "TMXTilesetInfo", "TransitionMoveInR", "ParticleSystem", "ParticleSystem", "ParticleSpiral", "GridBase", "AnimationCache", "ActionInterval",
  "ActionCamera", "ProgressFromTo", "MoveBy", "MoveTo", "JumpBy", "EventListener", "EventListenerKeyboard", "ActionEase",
  "EaseBounce", "EaseBounceIn", "TransitionRotoZoom", "Director", "Scheduler", "EaseElastic", "EaseElasticOut", "EaseQuadraticActionInOut",
  "EaseBackOut", "Texture2D", "TransitionSceneOriented", "TransitionFlipX", "GridAction", "TiledGrid3DAction", "FadeOutTRTiles", "FadeOutUpTiles",
  "FadeOutDownTiles", "StopGrid", "AudioEngine", "SkewTo", "SkewBy", "EaseQuadraticActionOut", "TransitionProgress", "TransitionProgressVertical",
  "ComponentContainer", "TMXTiledMap", "Grid3DAction", "FadeTo", "FadeIn", "EventListenerCustom", "FlipX3D", "FlipY3D",
  "EaseSineInOut", "TransitionFlipAngular", "EaseElasticInOut", "Show", "FadeOut", "_CallFunc", "Event", "EventMouse",
  "Waves3D", "EaseBezierAction", "ParticleFireworks", "MenuItem", "MenuItemSprite", "MenuItemImage", "ParticleFire", "ProgressTo",
  "TransitionZoomFlipAngular", "EaseRateAction", "EaseIn", "EaseExponentialInOut", "EaseBackInOut", "GLView", "EaseExponentialOut", "SpriteBatchNode",
  "Label", "Application", "DelayTime", "LabelAtlas", "LabelBMFont", "ParticleSnow", "EaseElasticIn", "EaseCircleActionInOut",
  "EaseQuarticActionOut", "EventAcceleration", "EaseCubicActionIn", "TextureCache", "Configuration", "ActionTween", "TransitionFadeTR", "TransitionFadeDown",
  "ParticleSun", "TransitionProgressHorizontal", "TMXObjectGroup", "TMXLayer", "FlipX", "FlipY", "EventKeyboard", "TransitionSplitCols",
  "RepeatForever", "Place", "EventListenerAcceleration", "GLProgram", "EaseBounceOut", "RenderTexture", "TintBy", "TransitionShrinkGrow",
  "LabelTTF", "ClippingNode", "ParticleFlower", "EaseCircleActionIn", "ParticleSmoke", "LayerMultiplex", "JumpTo", "ParticleExplosion",
  "TransitionJumpZoom", "Touch", "PlistParser", "AnimationFrame", "NodeGrid", "TMXLayerInfo", "EaseSineIn", "EventListenerMouse",
  "TiledGrid3D", "ParticleGalaxy", "Twirl", "MenuItemLabel", "EaseQuinticActionIn", "LayerColor", "FadeOutBLTiles", "LayerGradient",
  "EventListenerTouchAllAtOnce", "ToggleVisibility", "Repeat", "CardinalSplineTo", "CardinalSplineBy", "TransitionFlipY", "TurnOffTiles", "TintTo",
  "CatmullRomTo", "TransitionFadeBL", "TargetedAction", "DrawNode", "TransitionTurnOffTiles", "RotateTo", "TransitionSplitRows", "Device",
  "TransitionProgressRadialCCW", "EventListenerFocus", "TransitionPageTurn", "BezierBy", "BezierTo", "Menu", "SpriteFrame", "ActionManager",
  "TransitionFade", "TransitionZoomFlipX", "EventFocus", "EaseQuinticActionInOut", "SpriteFrameCache", "TransitionCrossFade", "Ripple3D", "Lens3D",
  "ScaleTo", "Spawn", "EaseQuarticActionInOut", "ShakyTiles3D", "PageTurn3D", "TransitionSlideInL", "TransitionSlideInT", "Grid3D",
  "EaseCircleActionOut", "TransitionProgressInOut", "EaseCubicActionInOut", "EaseBackIn", "SplitRows", "Follow", "Animate", "ShuffleTiles",
  "ReverseTime", "ProgressTimer", "ParticleMeteor", "EaseQuarticActionIn", "EaseInOut", "TransitionZoomFlipY", "ScaleBy", "EventTouch",
  "Animation", "TMXMapInfo", "EaseExponentialIn", "ReuseGrid", "Blink", "EaseQuinticActionOut", "EventDispatcher", "MenuItemAtlasFont",
  "Liquid", "OrbitCamera", "ParallaxNode", "ParticleBatchNode", "Component", "EaseCubicActionOut", "EventListenerTouchOneByOne", "TextFieldTTF",
  "ParticleRain", "Waves", "EaseOut", "MenuItemFont", "TransitionFadeUp", "EaseSineOut", "JumpTiles3D", "MenuItemToggle",
  "RemoveSelf", "SplitCols", "ProtectedNode", "MotionStreak", "RotateBy", "FileUtils", "Sprite", "CallFunc",
  "TransitionProgressOutIn", "CatmullRomBy", "Sequence", "Shaky3D", "TransitionProgressRadialCW", "EaseBounceInOut", "TransitionSlideInR", "NodeRGBA",
  "ShaderCache", "EaseQuadraticActionIn", "WavesTiles3D", "TransitionSlideInB", "Speed", "EventCustom", "ShatteredTiles3D",
];
var parentless = [
  "Action", "Node", "TransitionEaseScene", "GLViewProtocol", "TMXTilesetInfo", "GridBase", "AnimationCache", "EventListener",
  "Director", "Scheduler", "Texture2D", "AudioEngine", "ComponentContainer", "Event", "Application", "TextureCache",
  "Configuration", "TMXObjectGroup", "GLProgram", "Touch", "PlistParser", "AnimationFrame", "TMXLayerInfo", "Device",
  "SpriteFrame", "ActionManager", "SpriteFrameCache", "Animation", "TMXMapInfo", "EventDispatcher", "Component", "FileUtils",
  "ShaderCache",
];

t.eq(order.length, 247, "247 registrations");
var expected = order.filter(function (name, i) { return order.indexOf(name) === i; });
t.eq(expected.length, 246, "246 script names");
var present = expected;
var own = Object.getOwnPropertyNames(cc);
var last = -1;
present.forEach(function (name) {
  t.eq(typeof cc[name], "function", name + " is a class of cc");
  var at = own.indexOf(name);
  t.ok(at > last, name + " comes after the class before it");
  last = at;
});
["CallFuncN", "__LayerRGBA", "__NodeRGBA", "SimpleAudioEngine", "SAXParser", "GLProgramCache",
 "ParticleSystemQuad"].forEach(function (name) {
  t.ok(!own.includes(name), "no property under the native name " + name);
});
// Where each prototype was registered; the plain particle system's is reached through the quad's.
var plainParticles = Object.getPrototypeOf(cc.ParticleSystem.prototype);
function registeredAt(proto) {
  if (proto === plainParticles) return order.indexOf("ParticleSystem");
  var name = expected.filter(function (n) { return cc[n] && cc[n].prototype === proto; })[0];
  return name === undefined ? -1 : order.lastIndexOf(name);
}
present.forEach(function (name) {
  var parent = Object.getPrototypeOf(cc[name].prototype);
  if (parentless.indexOf(name) >= 0) {
    t.eq(parent, Object.prototype, name + " has no parent class");
  } else {
    var at = registeredAt(parent);
    t.ok(at >= 0, name + " has a parent class of cc");
    t.ok(at < order.lastIndexOf(name), name + " comes after its parent");
  }
});
// The quad class is "ParticleSystem"; the plain class is its parent.
t.eq(Object.getPrototypeOf(Object.getPrototypeOf(cc.ParticleSystem.prototype)), cc.Node.prototype,
     "the plain particle system sits between the quad class and Node");
t.eq(new cc.CallFunc().constructor, cc.CallFunc, "CallFunc");
