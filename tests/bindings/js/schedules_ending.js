// Schedules that end leave nothing behind: after one-shots, repeat counts, unschedules and nodes
// that go first, the wrapper lists, the native-held references and the proxies are back where
// they were once a collection ran.
var t = __t, ev = __ev, m = __m, hp = __hp, p = __p;
var scene = new cc.Node();
var sched = m.scheduler();
var N = 40;
ev.run(scene);

function held() {
  t.gc({ shrink: true });
  return { lists: m.listCount(), references: hp.references(), proxies: p.count() };
}

// Each row schedules N times with new functions; calls counts what ran.
var rows = [
  ["one-shots", function (calls) { scene.scheduleOnce(function () { calls.n++; }); }, N],
  ["delayed one-shots", function (calls) { scene.scheduleOnce(function () { calls.n++; }, 0.01); }, N],
  ["repeat counts", function (calls) { scene.schedule(function () { calls.n++; }, 0, 2); }, 3 * N],
  ["a one-shot scheduling another", function (calls) {
    scene.scheduleOnce(function () { calls.n++; scene.scheduleOnce(function () { calls.n++; }); });
  }, 2 * N],
  ["scheduler one-shots of plain objects", function (calls) {
    sched.scheduleCallbackForTarget({}, function () { calls.n++; }, 0, 0, 0, false);
  }, N],
  ["unscheduled before firing", function (calls) {
    var f = function () { calls.n++; };
    scene.scheduleOnce(f, 5);
    scene.unschedule(f);
  }, 0],
  ["nodes removed before their schedules fire", function (calls) {
    var child = new cc.Node();
    scene.addChild(child);
    child.scheduleOnce(function () { calls.n++; }, 5);
    child.schedule(function () { calls.n++; }, 5, 3);
    child.removeFromParent();
  }, 0],
];

// One row at a time, so that the harness holds the same callbacks at both counts.
function runRow(index) {
  if (index === rows.length) return repeating();
  var row = rows[index], calls = { n: 0 }, before = held();
  for (var i = 0; i < N; ++i) row[1](calls);
  t.after(12, function () {
    t.eq(calls.n, row[2], row[0] + ": calls");
    t.eq(held(), before, row[0] + ": nothing held");
    t.after(2, function () { runRow(index + 1); });
  });
}
t.after(2, function () { runRow(0); });

// A repeating schedule stays while it repeats and goes with its unschedule.
function repeating() {
  var ticks = 0, forever = function () { ticks++; }, start = held();
  scene.schedule(forever);
  t.after(6, function () {
    t.ok(ticks >= 4, "still repeating: " + ticks);
    t.eq(m.listCount(), start.lists + 2, "its wrapper stays listed");
    scene.unschedule(forever);
    forever = null;
    t.after(2, function () {
      var now = ticks;
      t.eq(held(), start, "unscheduled: nothing held");
      t.after(2, function () { t.eq(ticks, now, "and nothing ticks"); });
    });
  });
}
