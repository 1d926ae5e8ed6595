// The skeleton classes of "sp": parents, constructor and create forms, generated rows and their
// failures, and the hand-written look-ups, tracks and snapshots.
require("lib/table_checks.js");
var t = __t, m = __n;
var autoFile = "frameworks/js-bindings/bindings/auto/jsb_kite_spine_auto";
var manualFile = "frameworks/js-bindings/bindings/manual/spine/jsb_kite_spine_manual";
var data = "data/spine/animated.json", atlas = "data/spine/pages.atlas";
function fails(rows, file) { rows.forEach(function (r) { tableChecks.fails([r[0], r[1], r[2], r[3], file]); }); }
function name(cls, f) { return "js_kite_spine_" + cls + "_" + f; }
function own(cls) { return Object.keys(cls.prototype).filter(function (k) { return k !== "__nativeObj"; }); }

t.ok(Object.getPrototypeOf(sp.Skeleton.prototype) === cc.Node.prototype, "sp.Skeleton under cc.Node");
t.ok(Object.getPrototypeOf(sp.SkeletonAnimation.prototype) === sp.Skeleton.prototype, "sp.SkeletonAnimation under sp.Skeleton");
t.eq(own(sp.Skeleton), ["setToSetupPose", "setBlendFunc", "onDraw", "setSlotsToSetupPose", "setAttachment", "getBlendFunc",
                        "setSkin", "updateWorldTransform", "setBonesToSetupPose", "findBone", "findSlot", "setDebugBones",
                        "setDebugSolots", "getAttachment"], "sp.Skeleton's functions in order");
t.eq(own(sp.SkeletonAnimation), ["update", "setMix", "clearTracks", "clearTrack", "onAnimationStateEvent", "getCurrent",
                                 "setAnimation", "addAnimation", "setAnimationListener"], "sp.SkeletonAnimation's functions");
var P = sp.SkeletonAnimation.prototype, S = sp.Skeleton.prototype;
t.eq([S.onDraw.length, S.setAttachment.length, P.clearTrack.length, P.onAnimationStateEvent.length, sp.Skeleton.create.length,
      S.findBone.length, S.getAttachment.length, P.getCurrent.length, P.setAnimation.length, P.addAnimation.length,
      P.setAnimationListener.length],
     [2, 2, 0, 4, 2, 1, 1, 1, 3, 4, 2], "declared lengths");

// Constructors and create.
var made = new sp.SkeletonAnimation(data, atlas);
t.ok(made instanceof sp.SkeletonAnimation && made.__nativeObj, "new with two arguments");
t.ok(new sp.Skeleton(data, atlas, 0.5) instanceof sp.Skeleton, "new with a scale");
var called = [];
sp.Skeleton.prototype._ctor = function (a, b) { called.push([a, b]); };
new sp.Skeleton(data, atlas);
delete sp.Skeleton.prototype._ctor;
t.eq(called, [[data, atlas]], "_ctor with the constructor's arguments");
var node = sp.SkeletonAnimation.create(data, atlas);
t.ok(node instanceof sp.SkeletonAnimation && sp.SkeletonAnimation.create(data, atlas, 0.5) instanceof sp.SkeletonAnimation,
     "create with two and three arguments");
t.eq(sp.SkeletonAnimation.create("missing.json", "missing.atlas"), null, "create of files that are not there");
t.logs();
fails([
  ["new with one", function () { new sp.Skeleton(data); }, name("Skeleton", "constructor") + " : wrong number of arguments", null],
  ["new with four", function () { new sp.SkeletonAnimation(data, atlas, 1, 2); }, name("SkeletonAnimation", "constructor") + " : wrong number of arguments", null],
  ["create with one", function () { sp.SkeletonAnimation.create(data); }, name("SkeletonAnimation", "createWithFile") + " : wrong number of arguments", null],
  ["create with a scale that is no number", function () { sp.Skeleton.create(data, atlas, Symbol()); }, name("Skeleton", "createWithFile") + " : wrong number of arguments", null],
  ["clearTrack(0, 1)", function () { node.clearTrack(0, 1); }, name("SkeletonAnimation", "clearTrack") + " : wrong number of arguments: 2, was expecting 0", null],
  ["clearTrack(-1)", function () { node.clearTrack(-1); }, name("SkeletonAnimation", "clearTrack") + " : Error processing arguments", name("SkeletonAnimation", "clearTrack")],
  ["clearTrack(1000)", function () { node.clearTrack(1000); }, name("SkeletonAnimation", "clearTrack") + " : Error processing arguments", name("SkeletonAnimation", "clearTrack")],
  ["onAnimationStateEvent with four", function () { node.onAnimationStateEvent(0, 0, 0, 0); }, name("SkeletonAnimation", "onAnimationStateEvent") + " : Error processing arguments", name("SkeletonAnimation", "onAnimationStateEvent")],
  ["onAnimationStateEvent with three", function () { node.onAnimationStateEvent(0, 0, 0); }, name("SkeletonAnimation", "onAnimationStateEvent") + " : wrong number of arguments: 3, was expecting 4", null],
  ["update on a plain object", function () { P.update.call({}, 0); }, name("SkeletonAnimation", "update") + " : Invalid Native Object", name("SkeletonAnimation", "update")],
], autoFile);
fails([
  ["getAttachment with one", function () { node.getAttachment("body"); }, "wrong number of arguments: 1, was expecting 2", null],
  ["getCurrent with two", function () { node.getCurrent(0, 1); }, "wrong number of arguments: 2, was expecting 1", null],
  ["addAnimation with two", function () { node.addAnimation(0, "left"); }, "wrong number of arguments: 2, was expecting 3", null],
  ["addAnimation with five", function () { node.addAnimation(0, "left", false, 0, 1); }, "wrong number of arguments: 5, was expecting 3", null],
  ["setAnimation with two", function () { node.setAnimation(0, "left"); }, "wrong number of arguments: 2, was expecting 3", null],
  ["findBone on a plain object", function () { S.findBone.call({}, "root"); }, "Invalid Native Object", "jsb_kite_spine_findBone"],
  ["getCurrent on a plain skeleton", function () { P.getCurrent.call(new sp.Skeleton(data, atlas)); }, "Invalid Native Object", "jsb_kite_spine_getCurrent"],
  ["setAnimation(-1)", function () { node.setAnimation(-1, "left", false); }, "Error processing arguments", "jsb_kite_spine_setAnimation"],
  ["setAnimation(1000)", function () { node.setAnimation(1000, "left", false); }, "Error processing arguments", "jsb_kite_spine_setAnimation"],
  ["setAnimation(NaN)", function () { node.setAnimation(NaN, "left", false); }, "Error processing arguments", "jsb_kite_spine_setAnimation"],
  ["addAnimation(1000)", function () { node.addAnimation(1000, "left", false); }, "Error processing arguments", "jsb_kite_spine_addAnimation"],
  ["getCurrent(NaN)", function () { node.getCurrent(NaN); }, "Error processing arguments", "jsb_kite_spine_getCurrent"],
  ["setAnimationListener with one", function () { node.setAnimationListener(function () {}); }, "Invalid number of arguments", null],
], manualFile);

// The matrix conversion raises its own message; the binding's follows in the log.
t.logs();
t.throws(function () { node.onDraw([1, 2], 0); }, "array length error: 2, was expecting 16", "a short matrix");
t.eq(t.logs().slice(-1), [name("Skeleton", "onDraw") + " : Error processing arguments"], "the binding's message logged");

// A node whose files cannot be read: every row does nothing.
var empty = new sp.SkeletonAnimation("missing.json", "missing.atlas");
t.logs();
t.eq([empty.findBone("root"), empty.findSlot("body"), empty.getAttachment("body", "box"), empty.setSkin("default"),
      empty.setAttachment("body", "box"), empty.getCurrent(), empty.setAnimation(0, "left", false)],
     [null, null, null, false, false, null, null], "an empty node answers nothing");
empty.setToSetupPose();
empty.updateWorldTransform();
empty.update(0.1);

// Generated rows.
t.eq(node.setSkin("nope"), false, "a missing skin");
t.eq(node.setSkin("default"), true, "the default skin");
t.eq(node.setAttachment("body", "alt"), true, "an attachment of the skin");
t.eq(node.setAttachment("body", "nope"), false, "a missing attachment");
node.setBlendFunc({ src: 1, dst: 771 });
t.eq(node.getBlendFunc(), { src: 1, dst: 771 }, "the blend function");
node.setToSetupPose();
node.setMix("left", "right", 0.25);
node.onDraw([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], 0);
var scene = m.scene();
scene.addChild(node);
t.ok(scene.getChildren()[scene.getChildren().length - 1] === node, "the same object for the same node");

// Look-ups: snapshots by value, parents up to the root.
t.eq(node.findBone("nope"), null, "no such bone");
var bone = node.findBone("mover");
t.eq(Object.keys(bone), ["data", "parent", "x", "y", "rotation", "scaleX", "scaleY", "m00", "m01", "worldX", "m10", "m11",
                         "worldY", "worldRotation", "worldScaleX", "worldScaleY"], "a bone's properties in order");
t.eq(Object.keys(bone.data), ["name", "parent", "length", "x", "y", "rotation", "scaleX", "scaleY", "inheritScale",
                              "inheritRotation"], "a bone data's properties in order");
t.eq([bone.data.name, bone.data.length, bone.data.x, bone.data.y, bone.data.inheritScale, bone.parent.data.name,
      bone.parent.parent, bone.data.parent.name, bone.data.parent.parent], ["mover", 12, 8, 32, 1, "root", null, "root", null],
     "the chain ends at the root");
t.eq(node.findBone("root").parent, null, "the root bone has no parent");
bone.x = 999;
var again = node.findBone("mover");
t.ok(again !== bone && again.x !== 999, "a new snapshot, unchanged by writes");
var slot = node.findSlot("body");
t.eq(Object.keys(slot), ["r", "g", "b", "a", "bone", "skeleton", "attachment", "data"], "a slot's properties");
t.eq([slot.attachment.name, slot.attachment.type, slot.bone.data.name, slot.skeleton.boneCount, slot.skeleton.slotCount,
      slot.data.name, slot.data.attachmentName, slot.data.boneData.name, slot.data.additiveBlending],
     ["white", 0, "mover", 2, 2, "body", "box", "mover", 0], "the slot's snapshot (set up again: the box)");
t.eq(Object.keys(slot.skeleton), ["x", "y", "flipX", "flipY", "time", "boneCount", "slotCount"], "a skeleton's properties");
node.setAttachment("body", "");
t.eq(node.findSlot("body").attachment, null, "a slot showing nothing");
t.eq(node.findSlot("nope"), null, "no such slot");
t.eq(node.getAttachment("body", "alt"), { name: "red", type: 0 }, "an attachment");
t.eq(node.getAttachment("body", "nope"), null, "no such attachment");
t.eq([node.setDebugBones(true), node.setDebugSolots(false)], [null, null], "the switches give null");

// Tracks.
t.eq([node.getCurrent(), node.getCurrent(5), node.getCurrent(-1), node.getCurrent(1000)], [null, null, null, null],
     "empty or missing tracks");
t.logs();
t.eq(node.setAnimation(0, "missing", false), null, "a missing animation");
t.eq(t.logs(), ["Spine: Animation not found: missing"], "logged");
var spin = node.setAnimation(0, "spin", true);
t.eq(Object.keys(spin), ["delay", "time", "lastTime", "endTime", "timeScale", "mixTime", "mixDuration", "animation", "next",
                         "previous"], "a track entry's properties");
t.eq([spin.animation.name, spin.animation.duration, spin.animation.timelineCount, spin.next, spin.previous],
     ["spin", 1, 2, null, null], "the entry of spin");
t.eq(Object.keys(spin.animation), ["duration", "timelineCount", "name", "timelines"], "an animation's properties");
t.eq(spin.animation.timelines, { type: 0 }, "the first timeline only: a rotation");
t.eq(node.getCurrent().animation.name, "spin", "getCurrent with no track is track 0");
var queued = node.addAnimation(0, "left", false);
t.eq([queued.animation.name, queued.delay], ["left", 1], "three arguments: queued after spin's end");
t.eq(node.addAnimation(0, "right", false, 0.5).delay, 0.5, "a positive delay as it is");
t.eq(node.getCurrent().next.animation.name, "left", "the queue");
t.eq(node.addAnimation(2, "grow", false).delay, 0, "on an empty track");
// A queued entry mixing in; where the entries point at each other, the snapshot stops.
node.setAnimation(3, "left", false);
node.addAnimation(3, "right", false, 0.1);
node.update(0.2);
node.update(0.2);
var mixing = node.getCurrent(3);
t.eq([mixing.animation.name, mixing.previous.animation.name, mixing.previous.next, mixing.mixDuration],
     ["right", "left", null, 0.25], "mixing in from the previous entry");
t.ok(__skel.linkBack(node, 3, true), "the previous entry linked back");
var looped = node.getCurrent(3);
t.eq([looped.previous.animation.name, looped.previous.next, looped.next], ["left", null, null],
     "an entry already in the snapshot is null");
__skel.linkBack(node, 3, false);
node.clearTrack();
t.eq(node.getCurrent(), null, "clearTrack with no track clears track 0");
node.clearTracks();
t.eq([node.getCurrent(2), node.getCurrent(3)], [null, null], "all tracks cleared");
