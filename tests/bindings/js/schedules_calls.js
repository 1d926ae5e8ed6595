// Which script function a schedule calls and when its wrapper goes: the target's current
// "update" (replaced, inherited, deleted, a getter), callbacks that unschedule themselves,
// counted and endless timers leaving the tables, one function scheduled by many targets, and
// nodes dying while scheduled, inside their own callbacks too.
var t = __t, ev = __ev, m = __m;
var sched = m.scheduler();
var stage = new cc.Node();
ev.run(stage);

// --- the current "update" ------------------------------------------------------------------
var calls = [];
var proto = { update: function () { calls.push("inherited"); } };
var plain = Object.create(proto);
var node = new cc.Node();
stage.addChild(node);
function only(name) {
  var seen = calls;
  calls = [];
  return seen.length > 0 && seen.every(function (c) { return c === name; }) ? name : String(seen);
}
// Once the stage runs, so that nothing starts paused.
t.after(2, function () {
  sched.scheduleUpdateForTarget(plain);
  node.update = function () { calls.push("first"); };
  node.scheduleUpdate();
});
t.after(5, function () {
  t.ok(calls.indexOf("inherited") >= 0 && calls.indexOf("first") >= 0, "both ran: " + calls);
  calls = [];
  node.update = function () { calls.push("second"); };
  plain.update = function () { calls.push("own"); };
  var lists = m.listCount();
  sched.unscheduleUpdateForTarget(plain);
  t.eq(m.listCount(), lists - 2, "the target's list and its first function's went");
  sched.scheduleUpdateForTarget(plain);
  t.eq(m.listCount(), lists, "listed again under its own function");
  t.after(2, function () {
    t.eq(calls.filter(function (c) { return c === "first" || c === "inherited"; }), [], "replaced ones are not called");
    t.ok(calls.indexOf("second") >= 0 && calls.indexOf("own") >= 0, "the replacements run: " + calls);
    node.unscheduleUpdate();
    delete plain.update;
    calls = [];
  });
  t.after(4, function () {
    t.eq(only("inherited"), "inherited", "an own update deleted: the prototype's again");
    delete proto.update;
  });
  t.after(6, function () {
    t.eq(calls, [], "no update left: nothing is called");
    t.eq(t.logs(), [], "and nothing is reported");
    var gets = 0, runs = 0;
    Object.defineProperty(plain, "update", {
      configurable: true,
      get: function () { gets++; return function () { runs++; }; },
    });
    t.after(3, function () {
      t.ok(runs >= 2 && gets === runs, "a getter is read once per call: " + [gets, runs]);
      sched.unscheduleUpdateForTarget(plain);
    });
  });
});

// --- callbacks that unschedule themselves -----------------------------------------------------
var selfCalls = { update: 0, target: 0, once: 0 };
var quitter = new cc.Node();
stage.addChild(quitter);
quitter.update = function () { selfCalls.update++; this.unscheduleUpdate(); };
quitter.scheduleUpdate();
var quittingTarget = { update: function () { selfCalls.target++; sched.unscheduleUpdateForTarget(this); } };
sched.scheduleUpdateForTarget(quittingTarget, 1);
quitter.schedule(function stop() { selfCalls.once++; this.unschedule(stop); }, 0, 5);

// --- counted and endless timers --------------------------------------------------------------
var clock = new cc.Node(), ticks = { counted: 0, once: 0, endless: 0, delayed: 0 };
stage.addChild(clock);
function endless() { ticks.endless++; }
function delayedForever() { ticks.delayed++; }
t.after(16, function () {
  t.eq(selfCalls, { update: 1, target: 1, once: 1 }, "each ran once and left");
  var before = m.listCount();
  clock.schedule(function () { ticks.counted++; }, 0, 2);
  clock.scheduleOnce(function () { ticks.once++; });
  clock.schedule(endless);
  clock.schedule(delayedForever, 0, 4294967294, 0.02);
  t.eq(m.listCount(), before + 5, "four functions and the node");
  t.after(8, function () {
    t.eq([ticks.counted, ticks.once], [3, 1], "the counted timer ran three times, the one-shot once");
    t.ok(ticks.endless >= 6 && ticks.delayed >= 5, "the endless ones keep running: " + [ticks.endless, ticks.delayed]);
    t.eq(m.listCount(), before + 3, "the ended timers left the tables, the endless ones stayed");
    clock.unschedule(endless);
    clock.unschedule(delayedForever);
    t.eq(m.listCount(), before, "unscheduled");
  });
});

// --- one function, many targets ---------------------------------------------------------------
function shared() { this.ticks = (this.ticks || 0) + 1; }
var many = [];
t.after(26, function () {
  var before = m.listCount();
  for (var i = 0; i < 40; i++) {
    var n = new cc.Node();
    stage.addChild(n);
    n.schedule(shared);
    many.push(n);
  }
  t.eq(m.listCount(), before + 41, "one list for the function, one per node");
  t.gc({ shrink: true });
  t.after(2, function () {
    t.ok(many.every(function (n) { return n.ticks >= 1; }), "every node ticks");
    var gone = [];
    // The middle ones, the first, the last, by unschedule and by clean-up.
    for (var i = 3; i < 37; i += 3) { many[i].unschedule(shared); gone.push(i); }
    many[0].unschedule(shared); gone.push(0);
    many[39].removeFromParent(); gone.push(39);
    many[20].unscheduleAllCallbacks(); gone.push(20);
    many[7].unschedule(shared); gone.push(7);
    t.eq(m.listCount(), before + 1 + 40 - gone.length, "one list less per node");
    var at = many.map(function (n) { return n.ticks; });
    t.gc({ shrink: true });
    t.after(3, function () {
      many.forEach(function (n, i) {
        var stopped = gone.indexOf(i) >= 0;
        if (stopped !== (n.ticks === at[i])) t.fail("node " + i + (stopped ? " still ticks" : " stopped"));
      });
      many.forEach(function (n, i) { if (gone.indexOf(i) < 0) n.unschedule(shared); });
      t.eq(m.listCount(), before, "every wrapper left, the function's list with the last");
    });
  });
});

// Many targets sharing a prototype's update on a scheduler of their own: the removal by minimum
// priority keeps the others findable.
t.after(34, function () {
  var own = new cc.Scheduler();
  var kind = { update: function () {} };
  var targets = [];
  for (var i = 0; i < 12; i++) {
    var target = Object.create(kind);
    own.scheduleUpdateForTarget(target, i % 2 === 0 ? -1 : 1, true);
    targets.push(target);
  }
  var before = m.listCount();
  own.unscheduleAllCallbacksWithMinPriority(0);
  t.eq(m.listCount(), before - 6, "the targets of priority 1 went");
  for (var i = 10; i >= 0; i -= 2) own.unscheduleUpdateForTarget(targets[i]);
  t.eq(m.listCount(), before - 13, "the others left one by one, the shared list with the last");
});

// --- nodes dying while scheduled --------------------------------------------------------------
var dying = { update: 0, timer: 0, counted: 0, cleaned: 0 };
t.after(38, function () {
  var before = m.listCount();
  var a = new cc.Node(), b = new cc.Node(), c = new cc.Node(), d = new cc.Node();
  [a, b, c, d].forEach(function (n) { stage.addChild(n); });
  a.update = function () { dying.update++; this.removeFromParent(); };
  a.scheduleUpdate();
  b.schedule(function () { dying.timer++; this.removeFromParent(); });
  c.schedule(function () { dying.counted++; this.removeFromParent(); }, 0, 3);
  d.schedule(function () { dying.cleaned++; });
  d.update = function () { dying.cleaned++; };
  d.scheduleUpdate();
  t.after(2, function () { d.removeFromParent(); });
  t.after(4, function () {
    t.gc();
    t.gc({ shrink: true });
  });
  t.after(7, function () {
    t.eq([dying.update, dying.timer, dying.counted], [1, 1, 1], "a node removed by its own callback is called once");
    var cleaned = dying.cleaned;
    t.after(2, function () {
      t.eq(dying.cleaned, cleaned, "a cleaned-up node is not called");
      t.eq(m.listCount(), before, "their wrappers left");
    });
  });
});
