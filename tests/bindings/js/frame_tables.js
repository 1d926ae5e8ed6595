// Sprite frames, animation frames and animations: overloads by count, value maps, arrays of
// natives (wrong elements skipped), defaults, renamed statics.
require("lib/table_checks.js");
var t = __t, m = __n;
var tex = new cc.Texture2D();
var rect = { x: 1, y: 2, width: 3, height: 4 };

var f2 = cc.SpriteFrame.createWithTexture(tex, rect);
t.ok(f2 instanceof cc.SpriteFrame, "two-argument form");
t.eq(f2.getTexture(), tex, "the same texture object back");
t.eq(f2.isRotated(), false, "not rotated");
var f5 = cc.SpriteFrame.createWithTexture(tex, rect, true, { x: 1, y: 1 }, { width: 3, height: 4 });
t.eq([f5.isRotated(), f5.getRectInPixels(), f5.getOffsetInPixels()], [true, rect, { x: 1, y: 1 }], "five-argument form");
var blank = new cc.SpriteFrame();
t.eq([blank.getRect(), blank.getTexture()], [{ x: 0, y: 0, width: 0, height: 0 }, null], "a frame made by new");
t.eq(blank.initWithTexture(tex, rect), true, "init with a texture");
t.ok(f2.clone() instanceof cc.SpriteFrame && f2.clone() !== f2, "clone");
blank.setOriginalSize({ width: 8, height: 9 });
t.eq(blank.getOriginalSize(), { width: 8, height: 9 }, "original size");

var af = cc.AnimationFrame.create(f2, 2, { name: "a", n: 3, on: true, skip: null, 0: "index" });
t.eq(af.getUserInfo(), { name: "a", n: 3, on: true }, "the user information");
t.ok(af.getUserInfo() !== af.getUserInfo(), "a new object each call");
t.eq([af.getSpriteFrame(), af.getDelayUnits()], [f2, 2], "frame and units");
af.setUserInfo(null);
t.eq(af.getUserInfo(), {}, "null gives an empty map");

var anim = cc.Animation.createWithSpriteFrames([f2, 5, {}.x, f5]);
t.eq(anim.getFrames().length, 2, "wrong elements are skipped");
t.eq(anim.getFrames()[0].getSpriteFrame(), f2, "in order");
t.eq([anim.getDelayPerUnit(), anim.getLoops()], [0, 1], "defaults 0 and 1");
var anim2 = cc.Animation.createWithAnimationFrames([af], 0.5);
t.eq([anim2.getLoops(), anim2.getDuration()], [1, 1], "loops default; two units of half a second");
t.eq(cc.Animation.createWithAnimationFrames([af], 0.5, 3).getLoops(), 3, "three loops");
t.eq(cc.Animation.createWithAnimationFrames().getFrames(), [], "no frames");
var a3 = new cc.Animation();
t.eq(a3.initWithSpriteFrames([f2], 0.25, 2), true, "init with sprite frames");
t.eq([a3.getDelayPerUnit(), a3.getLoops(), a3.getTotalDelayUnits()], [0.25, 2, 1], "as given");
a3.addSpriteFrameWithTexture(tex, rect);
t.eq(a3.getFrames().length, 2, "a frame added");
t.logs();
a3.addSpriteFrameWithFile("no/such/image.png");
t.eq(a3.getFrames().length, 2, "an image that cannot load adds nothing");
t.ok(t.logs().length > 0, "and logs");
var animate = cc.Animate.create(anim2);
t.eq(animate.getAnimation(), anim2, "the very animation object");
t.eq(animate.getDuration(), 1, "the animation's duration");

tableChecks.table([
  ["frame overload count", function () { cc.SpriteFrame.create("x.png", rect, true); },
   "js_kite_SpriteFrame_create : wrong number of arguments", null],
  ["frame texture not an object", function () { blank.initWithTexture(5, rect); },
   "js_kite_SpriteFrame_initWithTexture : wrong number of arguments", null],
  ["frame texture without a native", function () { blank.initWithTexture({}, rect); }, "Invalid Native Object",
   "js_kite_SpriteFrame_initWithTexture"],
  ["setRect with a number", function () { blank.setRect(1); }, "js_kite_SpriteFrame_setRect : Error processing arguments",
   "js_kite_SpriteFrame_setRect"],
  ["user info with an argument", function () { af.getUserInfo(1); },
   "js_kite_AnimationFrame_getUserInfo : wrong number of arguments", null],
  ["a value map from a number", function () { af.setUserInfo(5); },
   "js_kite_AnimationFrame_setUserInfo : Error processing arguments", "js_kite_AnimationFrame_setUserInfo"],
  ["a value map from true", function () { af.setUserInfo(true); },
   "js_kite_AnimationFrame_setUserInfo : Error processing arguments", "js_kite_AnimationFrame_setUserInfo"],
  ["a value map from a string", function () { af.setUserInfo("a"); },
   "js_kite_AnimationFrame_setUserInfo : Error processing arguments", "js_kite_AnimationFrame_setUserInfo"],
  ["animation frame static count", function () { cc.AnimationFrame.create(f2, 1); },
   "js_kite_AnimationFrame_create : wrong number of arguments", null],
  ["init with sprite frames count", function () { a3.initWithSpriteFrames(); },
   "js_kite_Animation_initWithSpriteFrames : wrong number of arguments: 0, was expecting 1", null],
  ["init with animation frames count", function () { a3.initWithAnimationFrames([]); },
   "js_kite_Animation_initWithAnimationFrames : wrong number of arguments: 1, was expecting 3", null],
  ["renamed static", function () { cc.Animation.createWithAnimationFrames([af]); },
   "js_kite_Animation_create : wrong number of arguments", null],
  ["frames not an array", function () { a3.setFrames(5); },
   "js_kite_Animation_setFrames : Error processing arguments", "js_kite_Animation_setFrames"],
]);

// An Animate over three frames on a sprite made in C++, stepped by a manager of its own: the
// frame shown at chosen times (each frame's size tells it).
var sprite = m.sprite();
var sized = [1, 2, 3].map(function (n) {
  return cc.SpriteFrame.createWithTexture(tex, { x: 0, y: 0, width: n, height: n });
});
var run = cc.Animate.create(cc.Animation.createWithSpriteFrames(sized, 0.1));
t.ok(Math.abs(run.getDuration() - 0.3) < 1e-6, "three frames of 0.1");
var frames = new cc.ActionManager();
frames.addAction(run, sprite, false);
// [seconds to step, width of the frame shown]
[[0, 1], [0.15, 2], [0.1, 3], [0.1, 3]].forEach(function (row, i) {
  frames.update(row[0]);
  t.eq(m.describe(sprite).size.width, row[1], "frame at step " + i);
});
t.eq(frames.getNumberOfRunningActionsInTarget(sprite), 0, "the animate is done");
