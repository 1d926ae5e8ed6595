// cc.AnimationCache: the shared cache and separate ones by new, animations by name, lists read
// from a file and from a dictionary, the renamed row, animations and caches that go first.
require("lib/table_checks.js");
var t = __t, m = __n;
var fn = "js_kite_AnimationCache_";
var shared = cc.AnimationCache.getInstance();
t.eq(cc.AnimationCache.getInstance(), shared, "the same object each call");
t.eq(Object.getPrototypeOf(cc.AnimationCache.prototype), Object.prototype, "no parent class");
t.eq(shared.init(), true, "init gives true");
t.eq(cc.AnimationCache.prototype.hasOwnProperty("addAnimationsWithFile"), false, "no engine name as a row");

var frames = cc.SpriteFrameCache.getInstance();
frames.addSpriteFrames("data/cache_sheet.plist");
var walk = cc.Animation.createWithSpriteFrames([frames.getSpriteFrame("red")], 0.1);
t.eq(shared.addAnimation(walk, "walk"), undefined, "addAnimation gives undefined");
t.eq(shared.getAnimation("walk"), walk, "the same animation object back");
t.eq(shared.getAnimation("run"), null, "an unknown name: null");

// The lists of a file: frames by name or alias, missing frames skipped, a list of none dropped.
t.eq(shared.addAnimations("data/cache_anims.plist"), undefined, "addAnimations gives undefined");
var flash = shared.getAnimation("flash");
t.eq([flash.getFrames().length, flash.getDelayPerUnit()], [2, 0.5], "two frames found, the file's delay");
t.eq(flash.getFrames()[1].getSpriteFrame(), frames.getSpriteFrame("blue"), "a frame by its alias");
t.eq(shared.getAnimation("lost"), null, "a list without a known frame adds nothing");
shared.addAnimations("data/no_such_list.plist");
t.logs();

[
  ["null", null],
  ["an empty object", {}],
  ["animations that are not a dictionary", { animations: 5 }],
  ["properties that are not a dictionary", { animations: { x: { frames: ["red"], delay: 1 } }, properties: 5 }],
].forEach(function (row) {
  var own = new cc.AnimationCache();
  t.eq(own.addAnimationsWithDictionary(row[1], "list.plist"), undefined, row[0] + ": undefined");
  t.eq(own.getAnimation("x"), null, row[0] + ": nothing added");
});
t.logs();
var own = new cc.AnimationCache();
t.eq(m.describe(own).cls, "kite::AnimationCache", "new makes a cache");
t.eq(own.getAnimation("walk"), null, "a cache made by new is empty");
own.addAnimationsWithDictionary({ animations: { x: { frames: ["red", "sky"], delay: 0.25 } } }, "list.plist");
t.eq(own.getAnimation("x").getFrames().length, 2, "a list from a dictionary");
t.eq(shared.getAnimation("x"), null, "not in the shared cache");
shared.removeAnimation("walk");
t.eq(shared.getAnimation("walk"), null, "removed");
shared.addAnimation(walk, "walk");

tableChecks.table([
  ["addAnimation with null", function () { shared.addAnimation(null, "x"); },
   fn + "addAnimation : Error processing arguments", fn + "addAnimation"],
  ["addAnimation with a plain object", function () { shared.addAnimation({}, "x"); }, "Invalid Native Object",
   fn + "addAnimation"],
  ["a dictionary from a number", function () { shared.addAnimationsWithDictionary(5, "x"); },
   fn + "addAnimationsWithDictionary : Error processing arguments", fn + "addAnimationsWithDictionary"],
  ["addAnimations count", function () { shared.addAnimations(); },
   fn + "addAnimationsWithFile : wrong number of arguments: 0, was expecting 1", null],
  ["getAnimation count", function () { shared.getAnimation("a", "b"); },
   fn + "getAnimation : wrong number of arguments: 2, was expecting 1", null],
  ["getInstance with an argument", function () { cc.AnimationCache.getInstance(1); },
   fn + "getInstance : wrong number of arguments", null],
  ["destroyInstance with an argument", function () { cc.AnimationCache.destroyInstance(1); },
   fn + "destroyInstance : wrong number of arguments", null],
  ["a method on the prototype", function () { cc.AnimationCache.prototype.init(); }, fn + "init : Invalid Native Object",
   fn + "init"],
]);

// After a frame: the cache made by new has gone with its animations; the shared cache is
// destroyed while a script still has its objects.
var ownAnimation = own.getAnimation("x");
t.after(1, function () {
  var kept = shared.getAnimation("flash");
  cc.AnimationCache.destroyInstance();
  var fresh = cc.AnimationCache.getInstance();
  t.ok(fresh !== shared, "a new shared cache, a new object");
  t.eq(fresh.getAnimation("walk"), null, "the new cache is empty");
  tableChecks.table([
    ["a cache made by new, released", function () { own.getAnimation("x"); }, fn + "getAnimation : Invalid Native Object",
     fn + "getAnimation"],
    ["an animation of that cache", function () { ownAnimation.getFrames(); },
     "js_kite_Animation_getFrames : Invalid Native Object", "js_kite_Animation_getFrames"],
    ["the destroyed cache", function () { shared.getAnimation("walk"); }, fn + "getAnimation : Invalid Native Object",
     fn + "getAnimation"],
    ["an animation of the destroyed cache", function () { kept.getFrames(); },
     "js_kite_Animation_getFrames : Invalid Native Object", "js_kite_Animation_getFrames"],
  ]);
});
