// An armature file loaded by script and played: movement and frame events in order, the
// asynchronous load with its progress, the callbacks' forms and the animation rows.
var t = __t, m = __n;
var dir = cc.FileUtils.getInstance().getWritablePath() + "studio/";
var duo = '<skeleton version="1.0">' +
  '<armatures><armature name="duo">' +
  '<b name="body" z="0"><d name="red.png"/></b>' +
  '<b name="arm" parent="body" z="1"><d name="green.png"/></b>' +
  '</armature></armatures>' +
  '<animations><animation name="duo">' +
  '<mov name="walk" dr="11" to="0" drTW="10" lp="1">' +
  '<b name="body"><f x="16" y="-24" dr="5"/><f x="26" y="-24" dr="5" evt="step"/><f x="36" y="-24" dr="1"/></b>' +
  '<b name="arm"><f x="16" y="-44" dr="10"/><f x="36" y="-44" dr="1"/></b>' +
  '</mov>' +
  '<mov name="wave" dr="3" to="0" drTW="3" lp="0">' +
  '<b name="arm"><f x="0" y="0" dr="2"/><f x="0" y="5" dr="1"/></b>' +
  '</mov>' +
  '</animation></animations></skeleton>';
__files.write(dir + "duo.xml", duo);
__files.write(dir + "late.xml", duo.replace(/duo/g, "late"));
var cache = ccs.ArmatureDataManager.getInstance();
cache.addArmatureFileInfo(dir + "duo.xml");
t.logs();
t.eq(cache.isAutoLoadSpriteFile(), true, "one-path form loads sprite files itself");
t.eq(Object.keys(cache.getArmatureDatas()), ["duo"], "armature names");
t.eq(cache.getArmatureDatas().duo, undefined, "armature data has no script class");
var data = cache.getAnimationData("duo");
t.eq(data.name, "duo", "animation data name");
t.eq(data.movementNames, ["walk", "wave"], "movement names");
t.eq(Object.keys(data.movementDataDic).sort(), ["walk", "wave"], "movement dictionary");
var walk = data.getMovement("walk");
t.ok(data.movementDataDic.walk === walk, "one script object per movement");
t.eq([walk.name, walk.duration, walk.durationTween, walk.loop], ["walk", 11, 10, true], "movement fields");
t.eq(data.hasOwnProperty("duration"), false, "movement fields are not on animation data");
t.eq("duration" in data, false, "nor on its prototype");

var armature = ccs.Armature.create("duo");
armature.retain();
t.eq(Object.keys(armature.getBoneDic()).sort(), ["arm", "body"], "bone dictionary");
t.ok(armature.getBoneDic().arm === armature.getBone("arm"), "same bone objects");
t.eq(armature.getBone("leg"), null, "no such bone");
t.eq(armature.getArmatureData(), null, "armature data stays null");
t.eq(armature.getBoneAtPoint(-1000, -1000), null, "point outside every bone");
t.ok(armature.getBone("arm").getParentBone() === armature.getBone("body"), "parent bone");
var animation = armature.getAnimation();
t.eq(animation.getMovementCount(), 2, "movement count");
t.ok(animation.getAnimationData() === data, "the animation's data");
t.eq(Object.keys(armature.getBone("body").getNodeToArmatureTransform()), ["a", "b", "c", "d", "tx", "ty"],
     "transform keys");
t.eq(armature.getBone("body").getDisplayManager().getDecorativeDisplayList().length, 1, "one display");
armature.setVersion(0.1);
t.eq(armature.getVersion(), Math.fround(0.1), "version is a float");

// Counts and conversions of the animation rows.
[[function () { animation.play(); }, "js_kite_studio_ArmatureAnimation_play : wrong number of arguments: 0, was expecting 1"],
 [function () { animation.play("walk", 1, 2, 3); }, "js_kite_studio_ArmatureAnimation_play : wrong number of arguments: 4, was expecting 1"],
 [function () { animation.playWithIndex("x"); }, "js_kite_studio_ArmatureAnimation_playWithIndex : Error processing arguments"],
 [function () { animation.playWithNames("walk"); }, "js_kite_studio_ArmatureAnimation_playWithNames : Error processing arguments"],
 [function () { animation.playWithNames([1]); }, "not supported type in array"],
 [function () { animation.playWithIndexes(["a"]); }, "not supported type in array"],
 [function () { armature.removeBone(armature.getBone("arm")); }, "js_kite_studio_Armature_removeBone : wrong number of arguments: 1, was expecting 2"],
 [function () { armature.setParentBone(null); }, "js_kite_studio_Armature_setParentBone : Error processing arguments"],
 [function () { armature.init(); }, "js_kite_studio_Armature_init : wrong number of arguments"],
 [function () { armature.getBone("arm").removeFromParent(); }, "js_kite_studio_Bone_removeFromParent : wrong number of arguments: 0, was expecting 1"],
 [function () { armature.getBone("arm").addDisplay(5, 0); }, "js_kite_studio_Bone_addDisplay : wrong number of arguments"],
 [function () { armature.getBone("arm").addDisplay({}, 0); }, "Invalid Native Object"],
 [function () { armature.getBone("arm").getDisplayManager().containPoint(1); }, "js_kite_studio_DisplayManager_containPoint : wrong number of arguments"],
 [function () { ccs.ColliderDetector.create().init(5); }, "js_kite_studio_ColliderDetector_init : wrong number of arguments"],
 [function () { ccs.ColliderDetector.create().updateTransform([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]); }, "array length error: 15, was expecting 16"],
 [function () { animation.setMovementEventCallFunc(function () {}); }, "Invalid number of arguments"],
 [function () { cache.addArmatureFileInfoAsync(1, 2, 3, 4); }, "Invalid number of arguments"],
 [function () { ccs.ArmatureAnimation.prototype.setFrameEventCallFunc.call({}, 1, 2); }, "Invalid Native Object"]
].forEach(function (row, i) { t.throws(row[0], row[1], "row " + i); });
t.logs();
t.ok(animation.playWithIndexes([0, 2.9]) === undefined, "indexes are truncated");

// Events: frame events first, each with the objects and values the callbacks take.
var events = [], target = { name: "target" };
// A plain target held only by the callback survives collections while the callback is kept.
animation.setFrameEventCallFunc(function (bone, name, origin, current) {
  events.push(["frame", this.tag === "only here", bone === armature.getBone("body"), name, typeof origin, typeof current]);
}, { tag: "only here" });
t.gc();
// The first movement callback is replaced by the second; the second replaces itself in its own call.
animation.setMovementEventCallFunc(function () { events.push(["first"]); }, target);
var replaced = 0;
animation.setMovementEventCallFunc(function (arm, type, id) {
  events.push(["movement", arm === armature, type, id]);
  if (type === 2 && !replaced++) {
    animation.setMovementEventCallFunc(function (arm2, type2, id2) { events.push(["after", type2, id2]); }, undefined);
    events.push(["still running"]);
  }
}, target);
m.scene().addChild(armature);
animation.play("walk");
t.after(40, function () {
  t.gc();
  var start = events.findIndex(function (e) { return e[0] === "movement" && e[2] === 0; });
  t.ok(start >= 0, "start event: " + JSON.stringify(events));
  t.eq(events[start], ["movement", true, 0, "walk"], "start");
  var frame = events.find(function (e) { return e[0] === "frame"; });
  t.eq(frame, ["frame", true, true, "step", "number", "number"], "frame event");
  var loop = events.findIndex(function (e) { return e[0] === "movement" && e[2] === 2; });
  t.eq(events.slice(loop, loop + 2), [["movement", true, 2, "walk"], ["still running"]], "loop completes, runs to its end");
  t.ok(events.some(function (e) { return e[0] === "after" && e[1] === 2; }), "the replacement gets the next loop");
  t.eq(events.some(function (e) { return e[0] === "first"; }), false, "the replaced callback got nothing");
  // A movement that does not loop completes once.
  events = [];
  animation.setMovementEventCallFunc(function (arm, type, id) { events.push([type, id]); }, target);
  animation.play("wave");
  t.after(20, function () {
    t.eq(events.filter(function (e) { return e[0] === 1; }), [[1, "wave"]], "complete once");
    t.eq(animation.getCurrentMovementID(), "", "no movement once complete");
    armature.removeFromParent();
    armature.release();
  });
});

// The asynchronous load: progress up to 1 later on the main thread; at once for a file asked before.
var progress = [], loader = { name: "loader" };
cache.addArmatureFileInfoAsync(dir + "late.xml", function (p) { progress.push([p, this === loader]); }, loader);
t.eq(progress, [], "not yet");
// Frames until the worker is done (each poll leaves it a few milliseconds), at most 500.
function whenLoaded(n, then) {
  if (progress.length || n >= 500) return then();
  var until = Date.now() + 5;
  while (Date.now() < until) {}
  t.after(1, function () { whenLoaded(n + 1, then); });
}
whenLoaded(0, function () {
  t.eq(progress, [[1, true]], "loaded in the background");
  t.ok(ccs.Armature.create("late").getBone("arm") !== null, "the loaded armature builds");
  var now = [];
  cache.addArmatureFileInfoAsync(dir + "late.xml", function (p) { now.push(p); }, null);
  t.eq(now, [1], "at once for a file asked before");
});

// Field properties of the data records.
var b = ccs.BaseData.create();
b.x = 10; b.zOrder = 3.7;
t.eq([b.x, b.y, b.zOrder], [10, 0, 3], "number and integer fields");
t.throws(function () { b.zOrder = NaN; }, "js_set_BaseData_zOrder : Error processing arguments");
t.eq(b.zOrder, 3, "NaN leaves the integer");
b.isUseColorInfo = "yes";
t.eq(b.isUseColorInfo, true, "truth field");
t.throws(function () { return ccs.BaseData.prototype.x; }, "js_get_BaseData_x : Invalid native object.");
t.throws(function () { ccs.MovementData.prototype.name = "x"; }, "js_set_MovementData_name : Invalid native object.");
var d = ccs.AnimationData.create(), mv = ccs.MovementData.create();
mv.name = "run";
d.movementDataDic = { run: mv };
t.ok(d.getMovement("run") === mv, "dictionary written");
d.movementDataDic = null;
t.eq(Object.keys(d.movementDataDic), ["run"], "null leaves the map");
t.throws(function () { d.movementDataDic = 5; }, "js_set_AnimationData_movementDataDic: the js value is not an object.");
t.throws(function () { d.movementDataDic = { run: 1 }; }, "js_set_AnimationData_movementDataDic : Error processing arguments.");
t.throws(function () { d.movementDataDic = { walk: mv, run: {} }; }, "js_set_AnimationData_movementDataDic : Invalid Native Object.");
t.ok(d.getMovement("run") === mv && d.getMovementCount() === 1, "a failed write leaves the map");
t.throws(function () { d.movementNames = [1]; }, "not supported type in array");
d.movementNames = ["a", "b"];
t.eq(d.movementNames, ["a", "b"], "names written");
t.logs();
