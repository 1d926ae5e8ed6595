// Node schedules over frames: every frame, repeat, delay, once, per-frame updates, reuse,
// self-unscheduling, a compacting collection between schedule and unschedule, off-stage pause
// and clean-up.
var t = __t, ev = __ev, m = __m;
var node = new cc.Node();
var off = new cc.Node();
off.retain();
var n = { every: 0, repeat: 0, delayed: 0, once: 0, update: 0, off: 0, self: 0, moved: 0 };
var seen = [];

off.schedule(function () { n.off++; });
ev.run(node);
t.after(2, function () {
  t.ok(m.isRunning(node), "the node runs");
  node.schedule(function (dt) { n.every++; if (seen.length === 0) seen = [this === node, typeof dt]; });
  node.schedule(function () { n.repeat++; }, 0, 2);
  node.schedule(function () { n.delayed++; }, 0, 1, 0.1);
  node.scheduleOnce(function () { n.once++; });
  node.update = function () { n.update++; };
  node.scheduleUpdate();
  node.schedule(function selfStop() { n.self++; this.unschedule(selfStop); });
});
t.after(14, function () {
  t.eq(seen, [true, "number"], "this is the node, dt a number");
  t.ok(n.every >= 10, "every frame: " + n.every);
  t.eq(n.repeat, 3, "repeat 2: three calls");
  t.eq(n.delayed, 2, "repeat 1 after a delay: two calls");
  t.eq(n.once, 1, "once");
  t.ok(n.update >= 10, "per-frame update: " + n.update);
  t.eq(n.self, 1, "a callback that unschedules itself runs once");
  t.eq(n.off, 0, "a node off the stage waits");
  t.eq(m.isRunning(off), false, "still off the stage");
});

// Reuse, unschedule, and a compacting collection in between.
var before, moving = function () { n.moved++; };
t.after(15, function () {
  before = m.listCount();
  node.schedule(moving);
  t.eq(m.listCount(), before + 1, "one more callback list");
  node.schedule(moving, 0.5);
  t.eq(m.listCount(), before + 1, "the same function reuses its wrapper");
  node.schedule(moving, 0);
  var junk = [];
  for (var i = 0; i < 2000; ++i) junk.push({ i: i, s: "x" + i });
  t.gc({ shrink: true });
  t.gc({ shrink: true });
});
t.after(18, function () {
  t.ok(n.moved >= 2, "ticks after the collection: " + n.moved);
  node.unschedule(moving);
  t.eq(m.listCount(), before, "found and removed after objects moved");
  n.moved = 0;
  node.unschedule(function () {});
  node.unschedule();
  node.unschedule(moving, 1);
  t.eq(m.listCount(), before, "unknown functions and other counts change nothing");
});
t.after(21, function () {
  t.eq(n.moved, 0, "unscheduled");
  var every = n.every;
  node.unscheduleAllCallbacks();
  t.eq(m.listCount(), 2, "the node's lists are gone; the off-stage node's two stay");
  t.after(2, function () { t.eq(n.every, every, "nothing ticks after unscheduleAllCallbacks"); });
});

// Off-stage pause and resume, then clean-up when the scene goes.
var stage = new cc.Node(), staged = 0;
stage.retain(); // no parent until it enters
t.after(25, function () {
  stage.schedule(function () { staged++; });
  t.after(2, function () { t.eq(staged, 0, "paused before the node enters"); ev.run(stage); });
  t.after(6, function () {
    t.ok(staged >= 2, "resumed on enter: " + staged);
    t.eq(m.listCount(), 4, "one more list in each table");
    ev.run(null);
  });
  t.after(9, function () {
    var now = staged;
    t.eq(m.listCount(), 2, "clean-up dropped the wrappers");
    t.after(2, function () { t.eq(staged, now, "nothing ticks after clean-up"); stage.release(); });
  });
});

// Count and conversion failures.
[
  [function () { node.schedule(); }, "wrong number of arguments"],
  [function () { node.scheduleOnce(); }, "wrong number of arguments"],
  [function () { node.scheduleUpdateWithPriority(); }, "wrong number of arguments: 0, was expecting 1"],
  [function () { node.scheduleUpdateWithPriority(NaN); }, "Error processing arguments"],
  [function () { node.scheduleUpdate(1); }, "wrong number of arguments: 1, was expecting 0"],
  [function () { node.unscheduleUpdate(1); }, "wrong number of arguments: 1, was expecting 0"],
  [function () { node.unscheduleAllCallbacks(1, 2); }, "wrong number of arguments: 2, was expecting 0"],
  [function () { node.schedule(function () {}, { valueOf: function () { throw new Error("no"); } }); }, "no"],
].forEach(function (row, i) { t.throws(row[0], row[1], "failure " + i); });
t.after(32, function () { off.release(); });

// Two nodes with one function: one callback list holds both wrappers; each node unschedules its own.
t.after(34, function () {
  var a = new cc.Node(), b = new cc.Node(), shared = function () {};
  var base = m.listCount();
  a.schedule(shared);
  b.schedule(shared);
  t.eq(m.listCount(), base + 3, "one callback list, two target lists");
  a.unschedule(shared);
  t.eq(m.listCount(), base + 2, "a's wrapper went; the callback list still holds b's");
  a.unschedule(shared);
  t.eq(m.listCount(), base + 2, "a has nothing left to unschedule");
  b.unschedule(shared);
  t.eq(m.listCount(), base, "the last wrapper took the callback list with it");
});
