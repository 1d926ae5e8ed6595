// The action classes' tables: lengths, parents, row forms and their messages, and the mended
// cases (uninitialised composites, RotateBy objects, counted creates, wrong-class natives).
require("lib/table_checks.js");
var t = __t, m = __n;
var node = new cc.Node();
function move() { return cc.MoveBy.create(1, { x: 10, y: 0 }); }

// [function, length]
[
  [cc.Action.prototype.startWithTarget, 1], [cc.Action.prototype.clone, 0], [cc.Action.prototype.reverse, 0],
  [cc.FiniteTimeAction.prototype.setDuration, 1], [cc.Speed.prototype._getSpeed, 0],
  [cc.Speed.prototype.initWithAction, 2], [cc.Speed.create, 2], [cc.Follow.prototype.initWithTarget, 1],
  [cc.Follow.create, 1], [cc.Follow.prototype.setBoudarySet, 1], [cc.SpriteFrame.prototype.initWithTexture, 2],
  [cc.SpriteFrame.prototype.ctor, 0], [cc.AnimationFrame.create, 3], [cc.Animation.createWithAnimationFrames, 0],
  [cc.Animation.createWithSpriteFrames, 1], [cc.Animation.prototype.initWithSpriteFrames, 1],
  [cc.ActionInterval.prototype.getElapsed, 0], [cc.Sequence.prototype.initWithTwoActions, 2],
  [cc.Repeat.create, 2], [cc.RepeatForever.create, 1], [cc.RotateTo.create, 2], [cc.RotateBy.prototype.initWithDuration, 2],
  [cc.ScaleTo.create, 2], [cc.ScaleBy.create, 2], [cc.JumpBy.create, 4], [cc.SkewTo.create, 3], [cc.TintTo.create, 4],
  [cc.FadeIn.create, 1], [cc.FadeOut.prototype.setReverseAction, 1], [cc.DelayTime.create, 1],
  [cc.Animate.prototype.getAnimation, 0], [cc.TargetedAction.create, 2], [cc.TargetedAction.prototype.ctor, 0],
  [cc.ActionCamera.prototype.setEye, 1], [cc.OrbitCamera.prototype.sphericalRadius, 3], [cc.OrbitCamera.create, 7],
  [cc.ActionManager.prototype.addAction, 3], [cc.ActionManager.prototype.pauseAllRunningActions, 0],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });

// [class, parent prototype]
[
  [cc.FiniteTimeAction, cc.Action], [cc.Speed, cc.Action], [cc.Follow, cc.Action],
  [cc.ActionInterval, cc.FiniteTimeAction], [cc.Sequence, cc.ActionInterval], [cc.Repeat, cc.ActionInterval],
  [cc.MoveTo, cc.MoveBy], [cc.SkewBy, cc.SkewTo], [cc.JumpTo, cc.JumpBy], [cc.BezierTo, cc.BezierBy],
  [cc.ScaleBy, cc.ScaleTo], [cc.FadeIn, cc.FadeTo], [cc.FadeOut, cc.FadeTo], [cc.TargetedAction, cc.ActionInterval],
  [cc.ActionCamera, cc.ActionInterval], [cc.OrbitCamera, cc.ActionCamera],
].forEach(function (row) {
  t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, row[0].name + " under " + row[1].name);
});
[cc.Action, cc.SpriteFrame, cc.AnimationFrame, cc.Animation, cc.ActionManager].forEach(function (c) {
  t.eq(Object.getPrototypeOf(c.prototype), Object.prototype, c.name + " has no parent class");
});
t.eq(cc.ActionManager.prototype.retain, undefined, "the manager has no retain");
t.eq(typeof cc.BezierBy.create, "function", "the Bezier creators are the hand-written ones");
t.eq(cc.Sequence.prototype.ctor, undefined, "ctor only where listed");

// Constructors: abstract classes refuse; concrete ones make a native and run _ctor.
[cc.Action, cc.FiniteTimeAction, cc.ActionInterval].forEach(function (c) {
  t.throws(function () { return new c(); }, "cc." + c.name + " is not constructible", "new " + c.name);
});
var made = new cc.Speed();
t.eq(m.describe(made).cls, "kite::Speed", "new cc.Speed has its native");
t.eq(made._getSpeed(), 0, "speed 0");
t.eq(made.getTag(), -1, "tag -1");
var camera = new cc.ActionCamera();
var eye = camera.getEye();
t.eq([eye.x, eye.y], [0, 0], "eye x, y");
t.ok(Math.abs(eye.z - 1.1920929e-7) < 1e-12, "eye z is the float epsilon");
t.eq(camera.getUp(), { x: 0, y: 1, z: 0 }, "up");
t.ok(camera.getEye() !== eye, "a new object each call");
camera.setEye(1, 2, 3);
t.eq(camera.getEye(), { x: 1, y: 2, z: 3 }, "three-number setEye without a target only stores");
camera.setEye({ x: 4, y: 5, z: 6 });
camera.setCenter({ x: 1, y: 1, z: 1 });
camera.setUp({ x: 0, y: 0, z: 1 });
t.eq([camera.getEye().z, camera.getCenter().x, camera.getUp().z], [6, 1, 1], "vec3 setters store");

// Row forms and their messages: [what, fn, message, logged function or null]
var speed = cc.Speed.create(move(), 2);
var seq = cc.Sequence.create(move(), move());
var animate = cc.Animate.create(cc.Animation.createWithAnimationFrames());
var targeted = new cc.TargetedAction();
var manager = new cc.ActionManager();
tableChecks.table([
  ["this without a native", function () { cc.Speed.prototype._getSpeed.call(cc.Speed.prototype); },
   "js_kite_Speed_getSpeed : Invalid Native Object", "js_kite_Speed_getSpeed"],
  ["a native of another class", function () { cc.Speed.prototype._setSpeed.call(move(), 2); },
   "js_kite_Speed_setSpeed : Invalid Native Object", "js_kite_Speed_setSpeed"],
  ["fixed count", function () { speed._setSpeed(); },
   "js_kite_Speed_setSpeed : wrong number of arguments: 0, was expecting 1", null],
  ["static count", function () { cc.Speed.create(move()); }, "js_kite_Speed_create : wrong number of arguments", null],
  ["int NaN", function () { speed.setTag("abc"); }, "js_kite_Action_setTag : Error processing arguments",
   "js_kite_Action_setTag"],
  ["null for an object", function () { speed.setInnerAction(null); },
   "js_kite_Speed_setInnerAction : Error processing arguments", "js_kite_Speed_setInnerAction"],
  ["object without a native", function () { speed.setInnerAction({}); }, "Invalid Native Object",
   "js_kite_Speed_setInnerAction"],
  ["default-argument count", function () { cc.Follow.prototype.initWithTarget.call(new cc.Follow(), node, {}, 1); },
   "js_kite_Follow_initWithTarget : wrong number of arguments: 3, was expecting 1", null],
  ["default-argument static count", function () { cc.Follow.create(); },
   "js_kite_Follow_create : wrong number of arguments", null],
  ["both conversions before the test", function () { cc.Follow.create(5, 5); },
   "js_kite_Follow_create : Error processing arguments", "js_kite_Follow_create"],
  ["overloaded count", function () { cc.RotateTo.create(1); }, "js_kite_RotateTo_create : wrong number of arguments",
   null],
  ["five scales", function () { cc.ScaleTo.create(1, 2, 3, 4, 5); },
   "js_kite_ScaleTo_create : wrong number of arguments", null],
  ["setEye with two", function () { camera.setEye(1, 2); }, "js_kite_ActionCamera_setEye : wrong number of arguments",
   null],
  ["setEye with a number", function () { camera.setEye(1); },
   "js_kite_ActionCamera_setEye : wrong number of arguments", null],
  ["setUp with a number", function () { camera.setUp(1); }, "js_kite_ActionCamera_setUp : Error processing arguments",
   "js_kite_ActionCamera_setUp"],
  ["never-succeeding row", function () { new cc.OrbitCamera().sphericalRadius(1, 2, 3); },
   "js_kite_OrbitCamera_sphericalRadius : Error processing arguments", "js_kite_OrbitCamera_sphericalRadius"],
  ["never-succeeding row count", function () { new cc.OrbitCamera().sphericalRadius(); },
   "js_kite_OrbitCamera_sphericalRadius : wrong number of arguments: 0, was expecting 3", null],
  ["orbit create with six", function () { cc.OrbitCamera.create(1, 2, 3, 4, 5, 6); },
   "js_kite_OrbitCamera_create : wrong number of arguments", null],
  ["one-alternative getter", function () { animate.getAnimation(1); },
   "js_kite_Animate_getAnimation : wrong number of arguments", null],
  ["getForcedTarget with an argument", function () { targeted.getForcedTarget(1); },
   "js_kite_TargetedAction_getForcedTarget : wrong number of arguments", null],
  ["point from a number", function () { cc.MoveBy.create(1, 5); }, "js_kite_MoveBy_create : Error processing arguments",
   "js_kite_MoveBy_create"],
  ["ushort NaN", function () { cc.FadeTo.create(1, NaN); }, "js_kite_FadeTo_create : Error processing arguments",
   "js_kite_FadeTo_create"],
  ["targeted with a number action", function () { targeted.initWithTarget(node, 3); },
   "js_kite_TargetedAction_initWithTarget : Error processing arguments", "js_kite_TargetedAction_initWithTarget"],
  ["manager tag and a number", function () { manager.getActionByTag(1, 5); },
   "js_kite_ActionManager_getActionByTag : Error processing arguments", "js_kite_ActionManager_getActionByTag"],
  ["manager NaN tag", function () { manager.getActionByTag("x", node); },
   "js_kite_ActionManager_getActionByTag : Error processing arguments", "js_kite_ActionManager_getActionByTag"],
  ["resumeTargets with a number", function () { manager.resumeTargets(5); },
   "js_kite_ActionManager_resumeTargets : Error processing arguments", "js_kite_ActionManager_resumeTargets"],
  ["a bad first action, then none", function () { seq.initWithTwoActions(1, {}); }, "Invalid Native Object",
   "js_kite_Sequence_initWithTwoActions"],
  ["repeat NaN count", function () { cc.Repeat.create(move(), NaN); },
   "js_kite_Repeat_create : Error processing arguments", "js_kite_Repeat_create"],
]);

// A pending exception stays, the log lines still appear, later conversions do not run.
var later = 0;
t.logs();
t.throws(function () {
  cc.JumpBy.create({ valueOf: function () { throw new Error("mine"); } }, { x: 1, y: 1 },
                   { valueOf: function () { ++later; return 1; } }, 1);
}, "mine", "the thrown exception stays");
t.eq(t.logs().length, 2, "the failure is logged");
t.eq(later, 0, "no conversion after the throw");

// Overloads: [what, make, check]
[
  ["RotateTo one angle", cc.RotateTo.create(2, 90), 2],
  ["RotateBy two numbers", cc.RotateBy.create(2, 30), 2],
  ["ScaleTo two", cc.ScaleTo.create(1, 2), 1],
  ["ScaleBy three", cc.ScaleBy.create(1, 2, 3), 1],
  ["DelayTime from a string", cc.DelayTime.create("0.5"), 0.5],
].forEach(function (row) { t.eq(row[1].getDuration(), row[2], row[0]); });
t.eq(new cc.RotateBy().initWithDuration(2, 30), true, "RotateBy init with an angle");
t.eq(new cc.JumpBy().initWithDuration(1, { x: 1, y: 1 }, 1, -1), false, "JumpBy init with -1 jumps");
t.eq(cc.JumpBy.create(1, { x: 1, y: 1 }, 1, -1), null, "JumpBy create with -1 jumps gives null");
t.eq(cc.JumpTo.create(1, { x: 1, y: 1 }, 1, -1), null, "JumpTo create with -1 jumps gives null");
t.eq(cc.Blink.create(1, -2), null, "Blink create with a negative count gives null");
t.eq(new cc.JumpTo().initWithDuration(1, { x: 1, y: 1 }, 1, 2), true, "JumpTo inherits initWithDuration");
t.eq(new cc.ScaleBy().initWithDuration(1, 2), true, "ScaleBy inherits initWithDuration");

// Non-virtual and virtual calls; returned natives keep their objects.
var grid = cc.ActionInterval.prototype.getAmplitudeRate;
t.eq(grid.call(move()), 0, "the base amplitude rate");
cc.ActionInterval.prototype.setAmplitudeRate.call(move(), 5);
var copy = speed.clone();
t.ok(copy instanceof cc.Speed && copy !== speed, "clone gives a new cc.Speed");
t.ok(seq.clone() instanceof cc.Sequence, "clone of a sequence is a cc.Sequence");
t.ok(speed.reverse() instanceof cc.Speed, "reverse runs the override");
var inner = move();
var rep = cc.Repeat.create(inner, 3);
t.eq(rep.getInnerAction(), inner, "the same object back");
t.eq(rep.getDuration(), 3, "three times one second");
t.eq(cc.Repeat.create(seq, 2).getInnerAction(), seq, "a sequence back as itself");
t.eq(cc.RepeatForever.create(inner).getInnerAction(), inner, "repeat-forever's inner action");
t.eq(animate.getAnimation() instanceof cc.Animation, true, "getAnimation gives the animation");
t.ok(cc.Repeat.create(move(), -1).getDuration() < 1e-6, "a negative count is 0");

// Uninitialised actions made by new do nothing.
[cc.Speed, cc.Follow, cc.Sequence, cc.Spawn, cc.Repeat, cc.RepeatForever, cc.ReverseTime, cc.TargetedAction,
 cc.Animate].forEach(function (c) {
  var a = new c();
  a.startWithTarget(node);
  a.step(0.1);
  a.update(0.5);
  t.eq(a.clone(), null, c.name + " clone");
  t.eq(a.reverse(), null, c.name + " reverse");
  a.isDone();
  a.stop();
});
t.eq(new cc.Repeat().getInnerAction(), null, "no inner action");
t.eq(targeted.getForcedTarget(), null, "no forced target");
targeted.setForcedTarget(node);
t.eq(targeted.getForcedTarget(), node, "the node back");

// A second init gives up what the first kept.
var a1 = move(), a2 = move(), b1 = move(), b2 = move();
var s2 = new cc.Sequence();
t.eq(s2.initWithTwoActions(a1, a2), true, "first init");
t.eq(s2.initWithTwoActions(b1, b2), true, "second init");
t.eq(s2.getDuration(), 2, "the second pair's duration");
var sp = new cc.Speed();
sp.initWithAction(a1, 1);
sp.initWithAction(b1, 2);
t.eq(sp.getInnerAction(), b1, "speed keeps the second");
var rt = cc.ReverseTime.create(a1);
t.eq(rt.initWithAction(a1), true, "reverse time with the action it keeps");
t.eq(rt.initWithAction(a1), true, "and again");

// The inherited ctor binds an ActionCamera: OrbitCamera's own rows refuse it.
var Orbit = function () { cc.ActionCamera.prototype.ctor.call(this); };
Orbit.prototype = Object.create(cc.OrbitCamera.prototype);
var orbit = new Orbit();
tableChecks.table([
  ["orbit row on a camera", function () { orbit.initWithDuration(1, 1, 0, 0, 0, 0, 0); },
   "js_kite_OrbitCamera_initWithDuration : Invalid Native Object", "js_kite_OrbitCamera_initWithDuration"],
]);
t.eq(orbit.getEye().y, 0, "the camera's own rows still work");
t.ok(cc.OrbitCamera.create(1, 1, 0, 0, 90, 0, 0) instanceof cc.OrbitCamera, "orbit create");

// ctor on a script subclass of TargetedAction.
var seen = [];
var Sub = function () { this.ctor.apply(this, arguments); };
Sub.prototype = Object.create(cc.TargetedAction.prototype);
Sub.prototype._ctor = function (x, y) { seen.push(x, y); };
var sub = new Sub(7, 8);
t.eq(seen, [7, 8], "_ctor with the same arguments");
t.eq(m.describe(sub).cls, "kite::TargetedAction", "a new native");
