// The layer and scene tables: lengths, parents, constructors and ctor, the colour and gradient
// forms and their messages, the multiplex array and the scene's physics world.
require("lib/table_checks.js");
var t = __t, m = __n, sc = __sc;
var win = cc.Director.getInstance().getWinSize();
var red = { r: 255, g: 0, b: 0, a: 255 }, blue = { r: 0, g: 0, b: 255, a: 128 };

// [function, length]
[
  [cc.Layer.create, 0], [cc.Layer.prototype.ctor, 0], [cc.LayerRGBA.create, 0],
  [cc.LayerColor.prototype.changeWidthAndHeight, 2], [cc.LayerColor.prototype.getBlendFunc, 0],
  [cc.LayerColor.prototype.setBlendFunc, 1], [cc.LayerColor.prototype.changeWidth, 1],
  [cc.LayerColor.prototype.init, 0], [cc.LayerColor.prototype.changeHeight, 1], [cc.LayerColor.create, 0],
  [cc.LayerColor.prototype.ctor, 0], [cc.LayerGradient.prototype.getStartColor, 0],
  [cc.LayerGradient.prototype.isCompressedInterpolation, 0], [cc.LayerGradient.prototype.getStartOpacity, 0],
  [cc.LayerGradient.prototype.setVector, 1], [cc.LayerGradient.prototype.setStartOpacity, 1],
  [cc.LayerGradient.prototype.setCompressedInterpolation, 1], [cc.LayerGradient.prototype.setEndOpacity, 1],
  [cc.LayerGradient.prototype.getVector, 0], [cc.LayerGradient.prototype.init, 0],
  [cc.LayerGradient.prototype.setEndColor, 1], [cc.LayerGradient.prototype.initWithColor, 2],
  [cc.LayerGradient.prototype.getEndColor, 0], [cc.LayerGradient.prototype.getEndOpacity, 0],
  [cc.LayerGradient.prototype.setStartColor, 1], [cc.LayerGradient.create, 0], [cc.LayerGradient.prototype.ctor, 0],
  [cc.LayerMultiplex.prototype.initWithArray, 1], [cc.LayerMultiplex.prototype.init, 0],
  [cc.LayerMultiplex.prototype.switchToAndReleaseMe, 1], [cc.LayerMultiplex.prototype.addLayer, 1],
  [cc.LayerMultiplex.prototype.switchTo, 1], [cc.LayerMultiplex.prototype.ctor, 0],
  [cc.Scene.prototype.initWithSize, 1], [cc.Scene.prototype.init, 0], [cc.Scene.prototype.initWithPhysics, 0],
  [cc.Scene.prototype.getPhysicsWorld, 0], [cc.Scene.createWithSize, 1], [cc.Scene.create, 0],
  [cc.Scene.createWithPhysics, 0], [cc.Scene.prototype.ctor, 0],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });

// [class, parent]
[
  [cc.Layer, cc.Node], [cc.LayerRGBA, cc.Layer], [cc.LayerColor, cc.Layer], [cc.LayerGradient, cc.LayerColor],
  [cc.LayerMultiplex, cc.Layer], [cc.Scene, cc.Node],
].forEach(function (row) {
  t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, row[0].name + " under " + row[1].name);
});
// Own ctor on five classes; LayerRGBA's is Layer's.
[cc.Layer, cc.LayerColor, cc.LayerGradient, cc.LayerMultiplex, cc.Scene].forEach(function (c) {
  t.ok(Object.prototype.hasOwnProperty.call(c.prototype, "ctor"), c.name + " has its own ctor");
});
t.ok(!Object.prototype.hasOwnProperty.call(cc.LayerRGBA.prototype, "ctor"), "LayerRGBA has no ctor of its own");
t.eq(cc.LayerRGBA.name, "LayerRGBA", "the script name of __LayerRGBA");
t.eq(typeof cc.LayerMultiplex.create, "function", "LayerMultiplex.create from the hand-written layer");
t.eq(typeof cc.Layer.prototype.init, "function", "Layer init from the hand-written layer");

// new and ctor: [class, native]
[
  [cc.Layer, "kite::Layer"], [cc.LayerRGBA, "kite::__LayerRGBA"], [cc.LayerColor, "kite::LayerColor"],
  [cc.LayerGradient, "kite::LayerGradient"], [cc.LayerMultiplex, "kite::LayerMultiplex"], [cc.Scene, "kite::Scene"],
].forEach(function (row) {
  var made = new row[0]();
  t.eq(m.describe(made).cls, row[1], "new " + row[0].name);
  t.ok(made instanceof row[0], "new " + row[0].name + " has its class");
  var sub = Object.create(row[0].prototype);
  var seen = null;
  sub._ctor = function (a, b) { seen = [a, b]; };
  sub.ctor(1, 2);
  t.eq(seen, [1, 2], row[0].name + " ctor passes its arguments to _ctor");
  t.eq(m.describe(sub).cls, row[1] === "kite::__LayerRGBA" ? "kite::Layer" : row[1], row[0].name + " ctor's native");
});
t.eq(new cc.LayerGradient().getVector(), { x: 0, y: -1 }, "a new gradient's vector is the engine's default");
t.eq(new cc.LayerGradient().isCompressedInterpolation(), true, "compressed by default");

// The colour layer's forms.
var c0 = cc.LayerColor.create();
t.ok(c0 instanceof cc.LayerColor, "create() is a colour layer");
t.eq(m.describe(c0).opacity, 0, "create() is transparent");
t.eq(m.describe(c0).size, { width: win.width, height: win.height }, "create() at the window size");
var c1 = cc.LayerColor.create(red);
t.eq([m.describe(c1).color, m.describe(c1).opacity], [{ r: 255, g: 0, b: 0 }, 255], "create(colour)");
var c3 = cc.LayerColor.create(blue, 30, 20);
t.eq([m.describe(c3).size, m.describe(c3).opacity], [{ width: 30, height: 20 }, 128], "create(colour, w, h)");
t.eq(c3.getBlendFunc(), { src: 0x302, dst: 0x303 }, "the colour layer's blend function");
var fresh = new cc.LayerColor();
t.eq(fresh.init(), true, "init() returns true");
t.eq(m.describe(fresh).opacity, 0, "init() leaves it transparent");
t.eq(fresh.init(red), true, "init(colour)");
t.eq(m.describe(fresh).color, { r: 255, g: 0, b: 0 }, "init(colour) colours it");
t.eq(fresh.init(blue, 10, 12), true, "init(colour, w, h)");
t.eq(m.describe(fresh).size, { width: 10, height: 12 }, "init(colour, w, h) sizes it");
fresh.init(red, 100, "tall");
t.ok(isNaN(m.describe(fresh).size.height), "a string height converts to NaN, it does not fail");
fresh.changeWidthAndHeight(5, 6);
fresh.changeWidth(7);
t.eq(m.describe(fresh).size, { width: 7, height: 6 }, "changeWidth keeps the height");
fresh.changeHeight(8);
t.eq(m.describe(fresh).size, { width: 7, height: 8 }, "changeHeight keeps the width");
fresh.setBlendFunc({ src: 1, dst: 0 });
t.eq(fresh.getBlendFunc(), { src: 1, dst: 0 }, "blend function stored");

// The gradient's forms.
var g0 = cc.LayerGradient.create();
t.eq([g0.getStartColor(), g0.getEndColor(), g0.getStartOpacity(), g0.getEndOpacity()],
     [{ r: 0, g: 0, b: 0 }, { r: 0, g: 0, b: 0 }, 255, 255], "create() is opaque black to black");
var g2 = cc.LayerGradient.create(red, blue);
t.eq([g2.getStartColor(), g2.getEndColor(), g2.getStartOpacity(), g2.getEndOpacity(), g2.getVector()],
     [{ r: 255, g: 0, b: 0 }, { r: 0, g: 0, b: 255 }, 255, 128, { x: 0, y: -1 }], "create(start, end)");
var g3 = cc.LayerGradient.create(red, blue, { x: 1, y: 0 });
t.eq(g3.getVector(), { x: 1, y: 0 }, "create(start, end, vector)");
t.eq(g3.initWithColor(blue, red), true, "initWithColor(start, end)");
t.eq([g3.getStartColor(), g3.getVector()], [{ r: 0, g: 0, b: 255 }, { x: 0, y: -1 }], "two-form direction");
t.eq(g3.initWithColor(blue, red, { x: -1, y: 0 }), true, "initWithColor(start, end, vector)");
t.eq(g3.getVector(), { x: -1, y: 0 }, "three-form direction");
g3.setStartOpacity(300);
t.eq(g3.getStartOpacity(), 44, "300 keeps its low 8 bits");
g3.setEndOpacity(10);
g3.setStartColor({ r: 1, g: 2, b: 3 });
g3.setEndColor({ r: 4, g: 5, b: 6 });
g3.setCompressedInterpolation(false);
g3.setVector({ x: 0, y: 1 });
t.eq([g3.getEndOpacity(), g3.getStartColor(), g3.getEndColor(), g3.isCompressedInterpolation(), g3.getVector()],
     [10, { r: 1, g: 2, b: 3 }, { r: 4, g: 5, b: 6 }, false, { x: 0, y: 1 }], "gradient setters store");
t.eq(new cc.LayerGradient().init(), true, "gradient init()");

// Messages: [what, fn, message, logged function or null]
tableChecks.table([
  ["colour create with two", function () { cc.LayerColor.create(red, 10); },
   "js_kite_LayerColor_create : wrong number of arguments", null],
  ["colour init with a number", function () { new cc.LayerColor().init(5); },
   "js_kite_LayerColor_initWithColor : wrong number of arguments", null],
  ["colour init with two", function () { new cc.LayerColor().init(red, 5); },
   "js_kite_LayerColor_initWithColor : wrong number of arguments", null],
  ["colour init without a native", function () { cc.LayerColor.prototype.init.call({}); },
   "js_kite_LayerColor_initWithColor : Invalid Native Object", "js_kite_LayerColor_initWithColor"],
  ["colour init on a plain layer", function () { cc.LayerColor.prototype.init.call(new cc.Layer()); },
   "js_kite_LayerColor_initWithColor : Invalid Native Object", "js_kite_LayerColor_initWithColor"],
  ["gradient create with one", function () { cc.LayerGradient.create(red); },
   "js_kite_LayerGradient_create : wrong number of arguments", null],
  ["gradient initWithColor with one", function () { g2.initWithColor(red); },
   "js_kite_LayerGradient_initWithColor : wrong number of arguments", null],
  ["gradient initWithColor with a number", function () { g2.initWithColor(red, 5); },
   "js_kite_LayerGradient_initWithColor : wrong number of arguments", null],
  ["gradient rows on a colour layer", function () { cc.LayerGradient.prototype.getVector.call(c1); },
   "js_kite_LayerGradient_getVector : Invalid Native Object", "js_kite_LayerGradient_getVector"],
  ["RGBA create with an argument", function () { cc.LayerRGBA.create(1); },
   "js_kite___LayerRGBA_create : wrong number of arguments", null],
  ["multiplex array from a string", function () { new cc.LayerMultiplex().initWithArray("layers"); },
   "js_kite_LayerMultiplex_initWithArray : Error processing arguments", "js_kite_LayerMultiplex_initWithArray"],
  ["multiplex switchTo count", function () { new cc.LayerMultiplex().switchTo(); },
   "js_kite_LayerMultiplex_switchTo : wrong number of arguments: 0, was expecting 1", null],
  ["scene size from a number", function () { cc.Scene.createWithSize(5); },
   "js_kite_Scene_createWithSize : Error processing arguments", "js_kite_Scene_createWithSize"],
  ["scene create with an argument", function () { cc.Scene.create(1); },
   "js_kite_Scene_create : wrong number of arguments", null],
  ["physics world with an argument", function () { new cc.Scene().getPhysicsWorld(1); },
   "js_kite_Scene_getPhysicsWorld : wrong number of arguments: 1, was expecting 0", null],
]);

// The multiplex keeps the layers of its array only; switching shows one at a time.
var l1 = cc.Layer.create(), l2 = cc.Layer.create();
var plex = new cc.LayerMultiplex();
t.eq(plex.initWithArray([l1, {}, l2]), true, "initWithArray with a plain object between");
t.eq(plex.getChildren(), [l1], "the first layer shows");
plex.switchTo(1);
t.eq(plex.getChildren(), [l2], "index 1 is the second layer: the plain object was skipped");
plex.switchTo(2);
t.eq(plex.getChildren(), [l2], "no third layer: nothing changes");
var l3 = cc.Layer.create();
plex.addLayer(l3);
plex.switchToAndReleaseMe(2);
t.eq(plex.getChildren(), [l3], "switchToAndReleaseMe shows the added layer");
plex.switchTo(1);
t.eq(plex.getChildren(), [l3], "the released entry stays empty");
t.eq(new cc.LayerMultiplex().init(), true, "multiplex init");

// Scenes.
var scene = cc.Scene.create();
t.ok(scene instanceof cc.Scene, "create gives a scene");
t.eq(m.describe(scene).size, { width: win.width, height: win.height }, "at the window size");
t.eq(scene.getPhysicsWorld(), null, "no physics world");
var sized = cc.Scene.createWithSize({ width: 40, height: 30 });
t.eq(m.describe(sized).size, { width: 40, height: 30 }, "createWithSize");
t.eq(new cc.Scene().initWithSize({ width: 3, height: 4 }), true, "initWithSize");
var bare = new cc.Scene();
t.eq(bare.init(), true, "the hand-written scene init");
t.eq(bare.getPhysicsWorld(), null, "a new scene has no physics world");
var withPhysics = cc.Scene.createWithPhysics();
t.ok(withPhysics === null || withPhysics.getPhysicsWorld() === null, "a physics scene's world has no script class");
t.ok(sc.refs(scene) >= 1, "the probe reads reference counts");
