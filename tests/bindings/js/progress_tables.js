// The progress actions: parents, lengths, count and conversion messages, and runs on a progress
// timer made in C++.
require("lib/table_checks.js");
var t = __t, m = __n, e = __e;

// [class, parent, [function, length]...]
[
  [cc.ProgressTo, [[cc.ProgressTo.prototype.initWithDuration, 2], [cc.ProgressTo.create, 2]]],
  [cc.ProgressFromTo, [[cc.ProgressFromTo.prototype.initWithDuration, 3], [cc.ProgressFromTo.create, 3]]],
].forEach(function (row) {
  var c = row[0];
  t.eq(Object.getPrototypeOf(c.prototype), cc.ActionInterval.prototype, c.name + " under ActionInterval");
  t.ok(c.prototype.hasOwnProperty("__nativeObj"), c.name + " has __nativeObj");
  t.eq(c.prototype.ctor, undefined, c.name + " has no ctor");
  row[1].forEach(function (f, i) { t.eq(f[0].length, f[1], c.name + " length of row " + i); });
  var made = new c();
  t.eq(m.describe(made).cls, "kite::" + c.name, "new " + c.name + " has its native");
  t.eq(made.getDuration(), 0, "of duration 0");
});

var to = cc.ProgressTo.create(1, 50), fromTo = cc.ProgressFromTo.create(1, 0, 50);
tableChecks.table([
  ["ProgressTo create with one", function () { cc.ProgressTo.create(1); },
   "js_kite_ProgressTo_create : wrong number of arguments", null],
  ["ProgressTo create with three", function () { cc.ProgressTo.create(1, 2, 3); },
   "js_kite_ProgressTo_create : wrong number of arguments", null],
  ["ProgressFromTo create with two", function () { cc.ProgressFromTo.create(1, 2); },
   "js_kite_ProgressFromTo_create : wrong number of arguments", null],
  ["ProgressTo init with one", function () { to.initWithDuration(1); },
   "js_kite_ProgressTo_initWithDuration : wrong number of arguments: 1, was expecting 2", null],
  ["ProgressFromTo init with one", function () { fromTo.initWithDuration(1); },
   "js_kite_ProgressFromTo_initWithDuration : wrong number of arguments: 1, was expecting 3", null],
  ["ProgressFromTo init with four", function () { fromTo.initWithDuration(1, 2, 3, 4); },
   "js_kite_ProgressFromTo_initWithDuration : wrong number of arguments: 4, was expecting 3", null],
  ["ProgressTo row on a ProgressFromTo", function () { cc.ProgressTo.prototype.initWithDuration.call(fromTo, 1, 2); },
   "js_kite_ProgressTo_initWithDuration : Invalid Native Object", "js_kite_ProgressTo_initWithDuration"],
]);
// A conversion that throws: its exception stays in place, the failure is logged, and no later
// argument is converted.
var converted = 0;
function counted() { return { valueOf: function () { ++converted; return 1; } }; }
[
  ["ProgressTo", function () { cc.ProgressTo.create(1, { valueOf: null, toString: null }); },
   "js_kite_ProgressTo_create", /can't convert/],
  ["ProgressFromTo", function () { cc.ProgressFromTo.create({ valueOf: null, toString: null }, counted(), counted()); },
   "js_kite_ProgressFromTo_create", /can't convert/],
  ["ProgressFromTo init", function () {
     fromTo.initWithDuration(1, { valueOf: function () { throw new Error("mine"); } }, counted()); },
   "js_kite_ProgressFromTo_initWithDuration", /^mine$/],
].forEach(function (row) {
  t.logs();
  var thrown = null;
  try { row[1](); } catch (x) { thrown = String(x.message); }
  t.ok(thrown !== null && row[3].test(thrown), row[0] + ": the conversion's own exception, got " + thrown);
  var lines = t.logs();
  t.eq(lines.length, 2, row[0] + ": logged");
  t.eq(lines[1], row[2] + " : Error processing arguments", row[0] + ": the message line");
});
t.eq(converted, 0, "no argument after the throw was converted");

// Forms and results.
t.ok(cc.ProgressTo.create(1, {}) instanceof cc.ProgressTo, "a plain object percentage succeeds");
t.ok(cc.ProgressTo.create(1, 5) !== cc.ProgressTo.create(1, 5), "two creates, two objects");
t.eq(new cc.ProgressTo().initWithDuration(2, 10), true, "initWithDuration is true");
t.eq(new cc.ProgressFromTo().initWithDuration(0, 10, 20), true, "for any duration");
var zero = cc.ProgressTo.create(0, 10);
t.ok(zero.getDuration() > 0 && zero.getDuration() < 1e-6, "a duration of 0 is the float epsilon");
t.eq(cc.ProgressTo.create(1, 5).reverse(), null, "ProgressTo has no reverse");
t.ok(cc.ProgressFromTo.create(1, 0, 5).reverse() instanceof cc.ProgressFromTo, "ProgressFromTo reverses");
t.ok(cc.ProgressTo.create(1, 5).clone() instanceof cc.ProgressTo, "clone keeps the class");

// Runs on a progress timer made in C++: [what, make, start percentage, [[time, percentage]]]
function near(a, b, what) { t.ok(Math.abs(a - b) < 1e-3, what + ": got " + a + ", want " + b); }
[
  ["ProgressFromTo from strings", function () { return cc.ProgressFromTo.create("2", "0", "100"); }, 30,
   [[0, 0], [1, 50], [2, 100]]],
  ["ProgressTo from where it stands", function () { return cc.ProgressTo.create(1, 80); }, 40,
   [[0, 40], [0.5, 60], [1, 80]]],
  ["ProgressFromTo reversed", function () { return cc.ProgressFromTo.create(1, 20, 80).reverse(); }, 0,
   [[0, 80], [0.5, 50]]],
  ["ProgressTo by new, then init", function () { var a = new cc.ProgressTo(); a.initWithDuration(1, 10); return a; },
   50, [[0, 50], [0.5, 30]]],
  ["ProgressTo eased", function () { return cc.EaseIn.create(cc.ProgressTo.create(1, 100), 2); }, 0,
   [[0, 0], [0.5, 100 * e.curve("rateIn", 0.5, 2)]]],
  ["ProgressFromTo by new, never initialised", function () { return new cc.ProgressFromTo(); }, 70, [[0, 0]]],
].forEach(function (row) {
  var timer = e.progressTimer();
  var what = row[0];
  var manager = new cc.ActionManager();
  e.percentage(timer, row[2]);
  near(e.percentage(timer), row[2], what + ": the start");
  manager.addAction(row[1](), timer, false);
  var now = 0;
  row[3].forEach(function (step) {
    manager.update(step[0] - now);
    now = step[0];
    near(e.percentage(timer), step[1], what + " at " + step[0]);
  });
});
// On a node that is no progress timer the actions only take their time.
var plain = new cc.Node();
var manager = new cc.ActionManager();
var timed = cc.ProgressTo.create(0.5, 50);
manager.addAction(timed, plain, false);
manager.addAction(cc.ProgressFromTo.create(0.5, 0, 50), plain, false);
manager.update(0);
manager.update(1);
t.eq(timed.isDone(), true, "a progress action on a plain node ends");
