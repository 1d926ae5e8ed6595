// The Director's table: the singleton, its scene stack over frames, matrices, sizes, failures.
require("lib/table_checks.js");
var t = __t, fails = tableChecks.table;
var D = cc.Director;
var director = D.getInstance();
t.ok(director === D.getInstance(), "getInstance gives the same object each call");
t.ok(director instanceof D, "the concrete director gets the Director class");
t.eq(Object.keys(D.prototype).length, 62, "61 methods and __nativeObj");
var sched = director.getScheduler();
var depth = 0;

fails([
  ["getInstance(1)", function () { D.getInstance(1); }, "js_kite_Director_getInstance : wrong number of arguments", null],
  ["new Director", function () { new D(); }, undefined, null],
  ["setScheduler(null)", function () { director.setScheduler(null); }, "js_kite_Director_setScheduler : Error processing arguments",
   "js_kite_Director_setScheduler"],
  ["setScheduler({})", function () { director.setScheduler({}); }, "Invalid Native Object", "js_kite_Director_setScheduler"],
  ["setAlphaBlending()", function () { director.setAlphaBlending(); },
   "js_kite_Director_setAlphaBlending : wrong number of arguments: 0, was expecting 1", null],
  ["pushMatrix('x')", function () { director.pushMatrix("x"); }, "js_kite_Director_pushMatrix : Error processing arguments",
   "js_kite_Director_pushMatrix"],
  ["pause(1)", function () { director.pause(1); }, "js_kite_Director_pause : wrong number of arguments: 1, was expecting 0", null],
  ["unlinked", function () { D.prototype.pause.call(new cc.Node()); }, "js_kite_Director_pause : Invalid Native Object",
   "js_kite_Director_pause"],
]);
// The matrix conversion's own error is the one thrown; the binding's line follows it.
var top = director.getMatrix(0);
t.logs();
t.throws(function () { director.loadMatrix(0, [1, 2, 3]); }, "array length error: 3, was expecting 16", "loadMatrix(0, [1, 2, 3])");
t.ok(t.logs().indexOf("js_kite_Director_loadMatrix : Error processing arguments") >= 0, "loadMatrix logs its failure");
t.eq(director.getMatrix(0), top, "the stack is as it was");
t.ok(director.getScheduler() === sched, "the scheduler is unchanged after the failures");

// Sizes and matrices are new objects each call.
var size = director.getWinSize();
t.ok(size !== director.getWinSize(), "a new size object each call");
size.width = -1;
t.ok(director.getWinSize().width !== -1, "changing it leaves the Director as it was");
t.ok(director.getMatrix(0) !== director.getMatrix(0), "a new matrix object each call");
t.eq(Object.keys(director.getMatrix(0)).sort(), ["a", "b", "c", "d", "tx", "ty"], "matrices as affine objects");

// Matrix stacks: kind 7 is the modelview for reads; pushing it changes nothing.
var m16 = [2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 7, 0, 1];
var m = { a: 2, b: 0, c: 0, d: 3, tx: 5, ty: 7 };
director.pushMatrix(0);
director.loadMatrix(0, m16);
t.eq(director.getMatrix(0), m, "loadMatrix sets the top");
t.eq(director.getMatrix(7), m, "kind 7 reads the modelview top");
director.popMatrix(0);
t.ok(director.getMatrix(0).a !== 2, "popMatrix restores the matrix below");
director.pushMatrix(2);
director.loadMatrix(2, m16);
director.popMatrix(2);
director.popMatrix(2);
director.popMatrix(2);
t.eq(director.getMatrix(2), { a: 1, b: 0, c: 0, d: 1, tx: 0, ty: 0 }, "popping never removes the last matrix");
director.loadMatrix(2, m16);
t.eq(director.getMatrix(2), m, "the last one stays usable");
director.loadIdentityMatrix(2);
director.multiplyMatrix(2, m16);
t.eq(director.getMatrix(2), m, "identity times m");
director.resetMatrixStack();

// Scalars and flags.
var scale = director.getContentScaleFactor();
director.setContentScaleFactor("2");
t.eq(director.getContentScaleFactor(), 2, "a numeric string converts");
director.setContentScaleFactor(scale);
director.setNextDeltaTimeZero(true);
t.eq(director.isNextDeltaTimeZero(), true, "next delta time zero");
director.setDisplayStats(false);
t.eq(director.isDisplayStats(), false, "display stats");
t.eq(typeof director.getTotalFrames(), "number", "total frames");
t.eq(typeof director.getAnimationInterval(), "number", "animation interval");
t.eq(typeof director.getZEye(), "number", "z eye");
t.ok(director.getEventDispatcher() instanceof cc.EventDispatcher, "the dispatcher's class");
t.ok(director.getScheduler() instanceof cc.Scheduler, "the scheduler's class");
t.eq(director.isPaused(), false, "not paused");

// Scene stack from script across frames.
var a = new cc.Scene(), b, c;
var frames = director.getTotalFrames();
if (director.getRunningScene() === null) director.runWithScene(a); else director.replaceScene(a);
t.after(2, function () {
  t.ok(director.getRunningScene() === a, "a runs");
  t.ok(director.getTotalFrames() > frames, "frames counted");
  // A scene made in an earlier frame and never handed over is gone with its native.
  var lost = new cc.Scene();
  t.after(1, function () {
    t.throws(function () { director.pushScene(lost); }, "Invalid Native Object", "a released scene");
  });
  b = new cc.Scene();
  director.pushScene(b);
  t.after(2, function () {
    t.ok(director.getRunningScene() === b, "b pushed");
    t.eq(director.isSendCleanupToScene(), false, "push sends no cleanup");
    c = new cc.Scene();
    director.replaceScene(c);
    t.after(2, function () {
      t.ok(director.getRunningScene() === c, "c replaced b");
      director.popScene();
      t.after(2, function () {
        t.ok(director.getRunningScene() === a, "popped back to a");
        director.popToSceneStackLevel(9);
        t.after(1, function () { t.ok(director.getRunningScene() === a, "a level above the depth does nothing"); });
      });
    });
  });
});
