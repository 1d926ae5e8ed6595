// The tween and spline classes: parents, constructors, lengths, messages, tweens run on a
// C++ delegate, updatePosition's dispatch, and splines made by new without points.
require("lib/table_checks.js");
var t = __t, m = __n, e = __e;
var unavailable = "Constructor for the requested class is not available, please refer to the API reference.";
var three = [{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }];

// [class, parent]
[
  [cc.ActionTween, cc.ActionInterval], [cc.CardinalSplineTo, cc.ActionInterval],
  [cc.CardinalSplineBy, cc.CardinalSplineTo], [cc.CatmullRomTo, cc.CardinalSplineTo],
  [cc.CatmullRomBy, cc.CardinalSplineBy],
].forEach(function (row) {
  t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, row[0].name + " under " + row[1].name);
  t.ok(row[0].prototype.hasOwnProperty("__nativeObj"), row[0].name + " has __nativeObj");
});
// [function, length]
[
  [cc.ActionTween.prototype.initWithDuration, 4], [cc.ActionTween.create, 4], [cc.ActionTween.prototype.ctor, 0],
  [cc.CardinalSplineTo.prototype.getPoints, 0], [cc.CardinalSplineTo.prototype.updatePosition, 1],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq(cc.CardinalSplineTo.prototype.ctor, undefined, "splines have no ctor");
["getPoints", "updatePosition"].forEach(function (name) {
  [cc.CardinalSplineBy, cc.CatmullRomTo, cc.CatmullRomBy].forEach(function (c) {
    t.eq(c.prototype.hasOwnProperty(name), false, c.name + " inherits " + name);
  });
});

// The unavailable constructor: the fixed message, unlogged; a bare object while initializing.
[cc.ActionTween, cc.CatmullRomTo, cc.CatmullRomBy].forEach(function (c) {
  t.logs();
  t.throws(function () { return new c(); }, unavailable, "new " + c.name);
  t.eq(t.logs(), [], "new " + c.name + " logs nothing");
  initializing = true;
  var bare = new c();
  initializing = false;
  t.ok(bare instanceof c, "a bare " + c.name + " while initializing");
  t.eq(m.describe(bare), null, "without a native");
});
initializing = true;
var bareTween = new cc.ActionTween();
var bareRom = new cc.CatmullRomBy();
initializing = false;
tableChecks.table([
  ["tween init on a bare object", function () { bareTween.initWithDuration(1, "k", 0, 1); },
   "js_kite_ActionTween_initWithDuration : Invalid Native Object", "js_kite_ActionTween_initWithDuration"],
  ["getPoints on a bare Catmull-Rom", function () { bareRom.getPoints(); },
   "js_kite_CardinalSplineTo_getPoints : Invalid Native Object", "js_kite_CardinalSplineTo_getPoints"],
]);
cc.ActionTween.prototype.ctor.call(bareTween);
t.eq(m.describe(bareTween).cls, "kite::ActionTween", "ctor binds a native");
t.eq(bareTween.getDuration(), 0, "of duration 0");
t.eq(bareTween.initWithDuration(1, "k", 0, 1), true, "then initWithDuration");
t.eq(bareTween.getDuration(), 1, "duration 1");

// A script subclass of the tween.
var seen = [];
var Zoom = function () { this.ctor.apply(this, arguments); };
Zoom.prototype = Object.create(cc.ActionTween.prototype);
Zoom.prototype._ctor = function (d, key) { seen.push(this.initWithDuration(d, key, 1, 2)); };
var zoom = new Zoom(2, "zoomScale");
t.eq(seen, [true], "_ctor ran with the arguments");
t.eq(zoom.getDuration(), 2, "and initialised the native");

// Tween forms.
var tween = cc.ActionTween.create(2, "zoomScale", 1, 2);
t.ok(tween instanceof cc.ActionTween, "create gives a cc.ActionTween");
t.eq(tween.getDuration(), 2, "of duration 2");
t.ok(cc.ActionTween.create(2, "k", 0, 1) !== cc.ActionTween.create(2, "k", 0, 1), "two creates, two objects");
tableChecks.table([
  ["tween create with three", function () { cc.ActionTween.create(2, "zoomScale", 1); },
   "js_kite_ActionTween_create : wrong number of arguments", null],
  ["tween init with three", function () { tween.initWithDuration(1, "k", 0); },
   "js_kite_ActionTween_initWithDuration : wrong number of arguments: 3, was expecting 4", null],
  ["tween row on a spline", function () {
     cc.ActionTween.prototype.initWithDuration.call(cc.CardinalSplineTo.create(1, three, 0), 1, "k", 0, 1); },
   "js_kite_ActionTween_initWithDuration : Invalid Native Object", "js_kite_ActionTween_initWithDuration"],
]);

t.logs();
t.throws(function () { cc.ActionTween.create(1, "k", { valueOf: function () { throw new Error("mine"); } }, 1); },
         "mine", "a throwing value keeps its own exception");
t.eq(t.logs()[1], "js_kite_ActionTween_create : Error processing arguments", "and the failure is logged");

// Tweens run on a delegate made in C++: [what, make, [[time, want calls]]]
function runOn(target, action, steps, what) {
  var manager = new cc.ActionManager();
  manager.addAction(action, target, false);
  var now = 0;
  steps.forEach(function (step) {
    manager.update(step[0] - now);
    now = step[0];
    var calls = e.tweenCalls(target);
    t.eq(calls.length, 1, what + " at " + step[0] + ": one call");
    t.eq(calls[0] && calls[0][0], step[1], what + " at " + step[0] + ": the key");
    t.ok(calls[0] && Math.abs(calls[0][1] - step[2]) < 1e-4,
         what + " at " + step[0] + ": got " + (calls[0] && calls[0][1]) + ", want " + step[2]);
  });
}
[
  ["tween", function () { return cc.ActionTween.create(1, "width", 0, 100); },
   [[0, "width", 0], [0.25, "width", 25], [0.5, "width", 50], [1, "width", 100]]],
  ["a number key", function () { return cc.ActionTween.create(1, 5, 10, 20); }, [[0, "5", 10], [0.5, "5", 15]]],
  ["reverse", function () { return cc.ActionTween.create(1, "k", 0, 100).reverse(); }, [[0, "k", 100], [0.25, "k", 75]]],
  ["clone", function () { return cc.ActionTween.create(2, "k", -1, 1).clone(); }, [[0, "k", -1], [1, "k", 0]]],
  ["strings", function () { return cc.ActionTween.create("1", "k", "2", "4"); }, [[0, "k", 2], [0.5, "k", 3]]],
  ["inside an ease", function () { return cc.EaseIn.create(cc.ActionTween.create(1, "k", 0, 100), 2); },
   [[0, "k", 0], [0.5, "k", 100 * e.curve("rateIn", 0.5, 2)], [0.75, "k", 100 * e.curve("rateIn", 0.75, 2)]]],
  ["by ctor, then init", function () {
     var a = Object.create(cc.ActionTween.prototype);
     cc.ActionTween.prototype.ctor.call(a);
     a.initWithDuration(1, "z", 4, 8);
     return a; }, [[0, "z", 4], [0.5, "z", 6]]],
  ["by ctor, never initialised", function () {
     var a = Object.create(cc.ActionTween.prototype);
     cc.ActionTween.prototype.ctor.call(a);
     return a; }, [[0, "", 0]]],
].forEach(function (row) { runOn(e.tweenRecorder(), row[1](), row[2], row[0]); });
// On a node that is no delegate the tween only takes its time.
var plainNode = new cc.Node();
var plainManager = new cc.ActionManager();
var plainTween = cc.ActionTween.create(0.5, "k", 0, 1);
plainManager.addAction(plainTween, plainNode, false);
plainManager.update(0);
plainManager.update(1);
t.eq(plainTween.isDone(), true, "a tween on a plain node ends");

// Splines: new makes a bound native without points.
var made = new cc.CardinalSplineTo();
t.eq(m.describe(made).cls, "kite::CardinalSplineTo", "new cc.CardinalSplineTo has its native");
t.eq(made.getPoints(), null, "without points");
t.eq(new cc.CardinalSplineBy().getPoints(), null, "nor has a new CardinalSplineBy");
t.eq(cc.CardinalSplineTo.create(1, three, 0.5).getPoints(), three, "the points of an initialised spline");
t.eq(cc.CatmullRomBy.create(1, three).getPoints(), three, "through the prototype chain");
t.ok(cc.CatmullRomBy.create(1, three) instanceof cc.CatmullRomBy, "the extension's create makes a Catmull-Rom");
t.ok(cc.CatmullRomTo.create(1, three).clone() instanceof cc.CatmullRomTo, "clone keeps the class");
t.ok(cc.CatmullRomBy.create(1, three).reverse() instanceof cc.CardinalSplineBy, "a relative reverse");
var node = new cc.Node();
tableChecks.table([
  ["getPoints with one", function () { made.getPoints(1); },
   "js_kite_CardinalSplineTo_getPoints : wrong number of arguments: 1, was expecting 0", null],
  ["updatePosition with a number", function () { made.updatePosition(5); },
   "js_kite_CardinalSplineTo_updatePosition : Error processing arguments", "js_kite_CardinalSplineTo_updatePosition"],
  ["updatePosition with none", function () { made.updatePosition(); },
   "js_kite_CardinalSplineTo_updatePosition : wrong number of arguments: 0, was expecting 1", null],
  ["spline row on a move", function () { cc.CardinalSplineTo.prototype.getPoints.call(cc.MoveBy.create(1, { x: 1, y: 1 })); },
   "js_kite_CardinalSplineTo_getPoints : Invalid Native Object", "js_kite_CardinalSplineTo_getPoints"],
  ["spline row on a node", function () { cc.CardinalSplineTo.prototype.updatePosition.call(node, { x: 1, y: 1 }); },
   "js_kite_CardinalSplineTo_updatePosition : Invalid Native Object", "js_kite_CardinalSplineTo_updatePosition"],
]);

// updatePosition dispatches on the native: a relative spline adds the start position.
// [what, make]: started on a node at (10, 10), then updatePosition(5, 5).
[
  ["CardinalSplineBy", function () { return cc.CardinalSplineBy.create(1, three, 0); }, { x: 15, y: 15 }],
  ["CatmullRomBy", function () { return cc.CatmullRomBy.create(1, three); }, { x: 15, y: 15 }],
  ["CardinalSplineTo", function () { return cc.CardinalSplineTo.create(1, three, 0); }, { x: 5, y: 5 }],
  ["CatmullRomTo", function () { return cc.CatmullRomTo.create(1, three); }, { x: 5, y: 5 }],
  ["CardinalSplineTo by new", function () { return new cc.CardinalSplineTo(); }, { x: 5, y: 5 }],
  ["CardinalSplineBy by new", function () { return new cc.CardinalSplineBy(); }, { x: 15, y: 15 }],
].forEach(function (row) {
  var n = new cc.Node();
  n.setPositionX(10);
  n.setPositionY(10);
  var spline = row[1]();
  spline.startWithTarget(n);
  spline.updatePosition({ x: 5, y: 5 });
  t.eq(m.position(n), row[2], row[0] + ": updatePosition");
});

// Splines made by new without points do nothing when run, and copy to null; updatePosition
// before a start changes nothing.
[cc.CardinalSplineTo, cc.CardinalSplineBy].forEach(function (c) {
  var s = new c();
  s.updatePosition({ x: 3, y: 3 });
  s.startWithTarget(node);
  s.step(0.1);
  s.update(0.5);
  t.eq(s.clone(), null, c.name + " clone");
  t.eq(s.reverse(), null, c.name + " reverse");
  s.stop();
  s.updatePosition({ x: 4, y: 4 });
  var manager = new cc.ActionManager();
  manager.addAction(new c(), node, false);
  manager.update(0);
  manager.update(0.5);
});
t.eq(m.position(node), { x: 0, y: 0 }, "the node never moved");
var unstarted = cc.CardinalSplineTo.create(1, three, 0);
unstarted.updatePosition({ x: 3, y: 3 });
t.eq(unstarted.getTarget(), null, "an unstarted spline has no target and moves nothing");
// A spline initialised after new runs its path.
var late = new cc.CardinalSplineTo();
t.eq(late.initWithDuration(1, three, 0), true, "initWithDuration after new");
var lateNode = new cc.Node();
var lateManager = new cc.ActionManager();
lateManager.addAction(late, lateNode, false);
lateManager.update(0);
lateManager.update(1);
t.eq(m.position(lateNode), { x: 10, y: 10 }, "at the last point");
