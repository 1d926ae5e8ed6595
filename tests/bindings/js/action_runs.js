// Actions made by script run over stepped time: a manager made by new, driven by its own
// update, and actions run by the running scene's nodes over frames.
var t = __t, m = __n;
function pos(n) { return m.position(n); }
function near(a, b, what) { t.ok(Math.abs(a - b) < 1e-3, what + ": got " + a + ", want " + b); }

// [what, make action, start state, [[seconds after start, check]]]
var cases = [
  ["MoveBy", function () { return cc.MoveBy.create(1, { x: 10, y: 4 }); }, [
     [0.5, function (n) { t.eq(pos(n), { x: 0, y: 0 }, "the first step is time 0"); }],
     [1.0, function (n) { t.eq(pos(n), { x: 5, y: 2 }, "half-way"); }],
     [1.5, function (n) { t.eq(pos(n), { x: 10, y: 4 }, "at the end"); }]]],
  ["MoveTo", function () { return cc.MoveTo.create(2, { x: 20, y: 0 }); }, [
     [0.1, function () {}], [1.1, function (n) { t.eq(pos(n), { x: 10, y: 0 }, "half-way"); }]]],
  ["RotateTo two angles", function () { return cc.RotateTo.create(2, 90, 45); }, [
     [0.1, function () {}], [2.1, function (n) {
       var d = m.describe(n); t.eq([d.rotationX, d.rotationY], [90, 45], "both axes"); }]]],
  ["RotateBy vec3 object", function () { return cc.RotateBy.create(1, { x: 10, y: 20, z: 0 }); }, [
     [0.1, function () {}], [1.1, function (n) {
       var d = m.describe(n); t.ok(!isNaN(d.rotationX) && !isNaN(d.rotationY), "a 3D rotation, not NaN"); }]]],
  ["ScaleTo three", function () { return cc.ScaleTo.create(1, 2, 3); }, [
     [0.1, function () {}], [1.1, function (n) {
       var d = m.describe(n); t.eq([d.scaleX, d.scaleY, d.scaleZ], [2, 3, 1], "x, y and z 1"); }]]],
  ["ScaleTo one", function () { return cc.ScaleTo.create(1, 2); }, [
     [0.1, function () {}], [1.1, function (n) {
       var d = m.describe(n); t.eq([d.scaleX, d.scaleY, d.scaleZ], [2, 2, 2], "all three"); }]]],
  ["FadeTo 300", function () { return cc.FadeTo.create(1, 300); }, [
     [0.1, function () {}], [1.1, function (n) { t.eq(m.describe(n).opacity, 44, "the low byte"); }]]],
  ["TintTo", function () { return cc.TintTo.create(1, 255, 0, 100); }, [
     [0.1, function () {}], [1.1, function (n) { t.eq(m.describe(n).color, { r: 255, g: 0, b: 100 }, "the colour"); }]]],
  ["SkewBy", function () { return cc.SkewBy.create(1, 10, 20); }, [
     [0.1, function () {}], [1.1, function (n) {
       var d = m.describe(n); t.eq([d.skewX, d.skewY], [10, 20], "skews"); }]]],
  ["Sequence of two", function () {
     return cc.Sequence.create(cc.MoveBy.create(1, { x: 10, y: 0 }), cc.MoveBy.create(1, { x: 0, y: 10 })); }, [
     [0.1, function () {}], [1.1, function (n) { t.eq(pos(n), { x: 10, y: 0 }, "first done"); }],
     [2.1, function (n) { t.eq(pos(n), { x: 10, y: 10 }, "both done"); }]]],
  ["Spawn", function () {
     var s = new cc.Spawn();
     s.initWithTwoActions(cc.MoveBy.create(1, { x: 10, y: 0 }), cc.MoveBy.create(2, { x: 0, y: 10 }));
     t.eq(s.getDuration(), 2, "the longer duration");
     return s; }, [
     [0.1, function () {}], [1.1, function (n) { t.eq(pos(n), { x: 10, y: 5 }, "together"); }]]],
  ["Repeat", function () { return cc.Repeat.create(cc.MoveBy.create(1, { x: 1, y: 0 }), 3); }, [
     [0.1, function () {}], [3.1, function (n) { t.eq(pos(n), { x: 3, y: 0 }, "three rounds"); }]]],
  ["Speed", function () { return cc.Speed.create(cc.MoveBy.create(2, { x: 10, y: 0 }), 2); }, [
     [0.1, function () {}], [0.6, function (n) { t.eq(pos(n), { x: 5, y: 0 }, "twice as fast"); }]]],
  ["ReverseTime of a copy", function () { return cc.ReverseTime.create(cc.MoveBy.create(1, { x: 10, y: 0 })); }, [
     [0.1, function () {}], [1.1, function (n) { t.eq(pos(n), { x: 0, y: 0 }, "back where it began"); }]]],
  ["Blink", function () { return cc.Blink.create(1, 2); }, [
     [0.1, function () {}], [1.1, function (n) { t.eq(m.describe(n).visible, true, "visible after"); }]]],
  ["JumpBy", function () { return cc.JumpBy.create(1, { x: 10, y: 0 }, 5, 1); }, [
     [0.1, function () {}], [0.6, function (n) { t.eq(pos(n), { x: 5, y: 5 }, "at the top"); }]]],
];
cases.forEach(function (row) {
  var manager = new cc.ActionManager();
  var node = new cc.Node();
  var action = row[1]();
  manager.addAction(action, node, false);
  var now = 0;
  row[2].forEach(function (step) {
    manager.update(step[0] - now);
    now = step[0];
    step[1](node);
  });
});

// The manager's own functions.
var manager = new cc.ActionManager();
var a = new cc.Node(), b = new cc.Node(), c = new cc.Node();
var tagged = cc.MoveBy.create(1, { x: 1, y: 1 });
tagged.setTag(7);
manager.addAction(tagged, a, false);
t.eq(manager.getNumberOfRunningActionsInTarget(a), 1, "one action");
t.eq(manager.getActionByTag(7, a), tagged, "the very object");
t.eq(manager.getActionByTag(8, a), null, "no such tag");
t.eq(tagged.getTarget(), a, "started on the node");
manager.removeActionByTag(7, a);
t.eq(manager.getNumberOfRunningActionsInTarget(a), 0, "removed");
manager.addAction(cc.DelayTime.create(5), a, false);
manager.addAction(cc.DelayTime.create(5), a, true);
manager.addAction(cc.DelayTime.create(5), b, true);
manager.addAction(cc.DelayTime.create(5), c, false);
var paused = manager.pauseAllRunningActions();
t.eq(paused, [a, c], "the running targets, in order");
manager.resumeTargets([a, 5, {}]);
manager.resumeTarget(c);
t.eq(manager.pauseAllRunningActions(), [a, c], "resumed exactly those");
manager.resumeTargets(paused);
var act = cc.DelayTime.create(5);
manager.addAction(act, c, false);
manager.removeAction(act);
t.eq(manager.getNumberOfRunningActionsInTarget(c), 1, "removeAction");
manager.removeAllActionsFromTarget(a);
t.eq(manager.getNumberOfRunningActionsInTarget(a), 0, "removeAllActionsFromTarget");
manager.removeAllActions();
t.eq(manager.getNumberOfRunningActionsInTarget(c), 0, "removeAllActions");

// A camera started on a node stores and applies its vectors.
var cam = new cc.ActionCamera();
cam.startWithTarget(a);
cam.setEye(0, 0, 10);
t.eq(cam.getEye(), { x: 0, y: 0, z: 10 }, "started camera stores its eye");

// On the running scene over frames: a node moved by a script action, a Follow, the manager
// of a stepped frame.
var scene = m.scene();
var mover = new cc.Node();
m.addChild(scene, mover);
var moveSeq = cc.Sequence.create(cc.MoveBy.create(0.2, { x: 30, y: 0 }), cc.FadeOut.create(0.2));
moveSeq.retain();
m.run(mover, moveSeq);
var leader = new cc.Node(), follower = new cc.Node();
m.addChild(scene, leader);
m.addChild(scene, follower);
m.run(leader, cc.MoveBy.create(0.1, { x: 10, y: 0 }));
m.run(follower, cc.Follow.create(leader));
t.after(60, function () {
  t.eq(pos(mover), { x: 30, y: 0 }, "moved by the script sequence");
  t.eq(m.describe(mover).opacity, 0, "and faded out");
  t.eq(moveSeq.isDone(), true, "done");
  moveSeq.release();
  t.ok(pos(follower).x !== 0, "the follower moves with the leader");
  var f = pos(follower);
  t.after(1, function () { t.eq(pos(follower), f, "a follower stays put while the leader does"); });
});

// A manager made by new dies with the frame, giving back its nodes; its object then refuses.
var lone = new cc.ActionManager();
lone.addAction(cc.DelayTime.create(1), new cc.Node(), false);
// A fade-in whose partner fade dies before it starts fades to full opacity.
var fadeIn = cc.FadeIn.create(0.5);
fadeIn.retain();
fadeIn.setReverseAction(cc.FadeOut.create(0.5));
t.after(3, function () {
  t.throws(function () { lone.update(0.1); }, "js_kite_ActionManager_update : Invalid Native Object",
           "a dead manager");
  var own = new cc.ActionManager();
  var faded = new cc.Node();
  own.addAction(cc.FadeTo.create(0.1, 10), faded, false);
  own.update(0);
  own.update(0.2);
  own.addAction(fadeIn, faded, false);
  own.update(0);
  own.update(0.6);
  t.eq(m.describe(faded).opacity, 255, "full opacity without its dead partner");
  fadeIn.release();
});
