// Scheduler schedules of plain script objects: callbacks and per-frame updates, pause and
// resume, minimum-priority removal, a target kept alive only by its schedule, and removing all.
var t = __t, m = __m;
var sched = m.scheduler();
var plain = { calls: 0, updates: 0, update: function () { this.updates++; } };
var self = [];
function tick() { plain.calls++; if (self.length === 0) self.push(this === plain); }

sched.scheduleCallbackForTarget(plain, tick);
sched.scheduleUpdateForTarget(plain, -1);
t.eq(sched.isTargetPaused(plain), false, "running");
t.eq(sched.isTargetPaused({}), false, "an object that never scheduled");
t.eq(m.listCount(), 3, "the target's list and one list per callback (tick, update)");

// Kept alive by its schedule alone; found again after a compacting collection.
var anonymous = 0;
sched.scheduleCallbackForTarget({ tag: "anon" }, function () { if (this.tag === "anon") anonymous++; });
t.gc({ shrink: true });

t.after(4, function () {
  t.eq(self, [true], "this is the target");
  t.ok(plain.calls >= 2 && plain.updates >= 2, "both tick: " + [plain.calls, plain.updates]);
  t.ok(anonymous >= 2, "a script-only target lives while scheduled: " + anonymous);
  sched.pauseTarget(plain);
  t.eq(sched.isTargetPaused(plain), true, "paused");
  plain.calls = plain.updates = 0;
});
t.after(7, function () {
  t.eq([plain.calls, plain.updates], [0, 0], "nothing ticks while paused");
  sched.resumeTarget(plain);
  t.gc({ shrink: true });
});
t.after(10, function () {
  t.ok(plain.calls >= 2 && plain.updates >= 2, "resumed: " + [plain.calls, plain.updates]);
  // Interval timers go whatever their priority; updates of priority -1 stay under a minimum of 0.
  var lists = m.listCount();
  sched.unscheduleAllCallbacksWithMinPriority(0);
  t.eq(m.listCount(), lists - 3, "both timers' callback lists and the anonymous target's list went, the update's stayed");
  plain.calls = plain.updates = 0;
});
t.after(13, function () {
  t.eq(plain.calls, 0, "the timer went");
  t.ok(plain.updates >= 2, "the update of negative priority stayed: " + plain.updates);
  sched.unscheduleUpdateForTarget(plain);
  t.eq(m.listCount(), 0, "the last list went");
  plain.updates = 0;
  // An own scheduler, never driven: its wrappers still leave it when the tables are emptied.
  var own = new cc.Scheduler();
  own.scheduleCallbackForTarget(plain, tick, 1, 2, 3, true);
  own.scheduleUpdateForTarget({ update: function () {} }, 5, true);
  t.eq(own.isTargetPaused(plain), true, "scheduled paused");
  t.eq(m.listCount(), 4, "two targets, two callbacks");
  own.unscheduleAllCallbacksForTarget(plain);
  t.eq(m.listCount(), 2, "one target's lists went");
  sched.scheduleCallbackForTarget(plain, tick);
  own.unscheduleAllCallbacks();
  t.eq(m.listCount(), 0, "every list went, the other scheduler's too");
  plain.calls = 0;
});
t.after(16, function () {
  t.eq([plain.calls, plain.updates], [0, 0], "a wrapper that left the tables left its scheduler");
});

[
  [function () { sched.scheduleCallbackForTarget(plain); }, "wrong number of arguments"],
  [function () { sched.scheduleCallbackForTarget(5, tick); }, "Error processing arguments"],
  [function () { sched.scheduleUpdateForTarget(); }, "wrong number of arguments"],
  [function () { sched.scheduleUpdateForTarget(plain, NaN); }, "Error processing arguments"],
  [function () { sched.unscheduleCallbackForTarget(plain); }, "wrong number of arguments: 1, was expecting 2"],
  [function () { sched.unscheduleUpdateForTarget(); }, "wrong number of arguments: 0, was expecting 1"],
  [function () { sched.unscheduleAllCallbacksForTarget(); }, "wrong number of arguments: 0, was expecting 1"],
  [function () { sched.unscheduleAllCallbacks(1); }, "wrong number of arguments: 1, was expecting 0"],
  [function () { sched.unscheduleAllCallbacksWithMinPriority(); }, "wrong number of arguments: 0, was expecting 1"],
  [function () { sched.unscheduleAllCallbacksWithMinPriority("x"); }, "Error processing arguments"],
  [function () { sched.pauseTarget(); }, "wrong number of arguments: 0, was expecting 1"],
  [function () { sched.resumeTarget(1, 2); }, "wrong number of arguments: 2, was expecting 1"],
  [function () { sched.isTargetPaused(); }, "wrong number of arguments: 0, was expecting 1"],
  [function () { cc.Scheduler.prototype.isTargetPaused.call(new cc.Node(), plain); }, "Invalid Native Object"],
].forEach(function (row, i) { t.throws(row[0], row[1], "failure " + i); });
