// The Node and NodeRGBA classes through their table: row forms, conversions, renamed rows'
// messages, children, callbacks and the life cycle in a running scene.
require("lib/table_checks.js");
var t = __t, m = __n, checks = tableChecks;
function count(name, given, expected) {
  return "js_kite_Node_" + name + " : wrong number of arguments: " + given + ", was expecting " + expected;
}
function bare(name) { return "js_kite_Node_" + name + " : wrong number of arguments"; }
function args(name) { return "js_kite_Node_" + name + " : Error processing arguments"; }

// Class shape.
var own = Object.keys(cc.Node.prototype).filter(function (k) { return k !== "__nativeObj"; });
var rows = [
  "addChild", "removeComponent", "setPhysicsBody", "getShaderProgram", "getDescription", "setRotationSkewY",
  "setOpacityModifyRGB", "setCascadeOpacityEnabled", "getChildren", "setOnExitCallback", "pause",
  "convertToWorldSpaceAR", "isIgnoreAnchorPointForPosition", "getChildByName", "updateDisplayedOpacity",
  "init", "setRotation", "setScaleZ", "setScaleY", "setScaleX", "setRotationSkewX",
  "setonEnterTransitionDidFinishCallback", "removeAllComponents", "_setLocalZOrder", "getTag",
  "getonEnterTransitionDidFinishCallback", "getNodeToWorldAffineTransform", "getNodeToWorldTransform",
  "getPosition3D", "removeChild", "convertToWorldSpace", "getScene", "getEventDispatcher", "setSkewX",
  "setGLProgramState", "setOnEnterCallback", "getOpacity", "setNormalizedPosition",
  "setonExitTransitionDidStartCallback", "convertTouchToNodeSpace", "removeAllChildren",
  "getNodeToParentAffineTransform", "isCascadeOpacityEnabled", "setParent", "getName", "getRotation3D",
  "getNodeToParentTransform", "convertTouchToNodeSpaceAR", "getOnEnterCallback", "convertToNodeSpace",
  "resume", "getPhysicsBody", "stopActionByTag", "reorderChild", "ignoreAnchorPointForPosition", "setSkewY",
  "setRotation3D", "setPositionX", "setNodeToParentTransform", "getAnchorPoint", "getNumberOfRunningActions",
  "updateTransform", "isVisible", "getChildrenCount", "convertToNodeSpaceAR", "addComponent", "runAction",
  "setShaderProgram", "getRotation", "getAnchorPointInPoints", "visit", "removeChildByName", "setVertexZ",
  "getGLProgramState", "setScheduler", "stopAllActions", "getSkewX", "getSkewY", "getDisplayedColor",
  "getActionByTag", "setName", "setAdditionalTransform", "getDisplayedOpacity", "getLocalZOrder",
  "getScheduler", "getParentToNodeAffineTransform", "getOrderOfArrival", "setActionManager", "getPosition",
  "isRunning", "getParent", "getPositionY", "getPositionX", "removeChildByTag", "setPositionY",
  "updateDisplayedColor", "setVisible", "getParentToNodeTransform", "getVertexZ", "setGlobalZOrder",
  "setScale", "getOnExitCallback", "getChildByTag", "setOrderOfArrival", "getScaleZ", "getScaleY",
  "getScaleX", "setLocalZOrder", "getWorldToNodeAffineTransform", "setCascadeColorEnabled", "setOpacity",
  "cleanup", "getComponent", "getContentSize", "getColor", "getBoundingBox", "setEventDispatcher",
  "getGlobalZOrder", "draw", "setUserObject", "enumerateChildren", "getonExitTransitionDidStartCallback",
  "removeFromParent", "setPosition3D", "update", "sortAllChildren", "getWorldToNodeTransform", "getScale",
  "getNormalizedPosition", "getRotationSkewX", "getRotationSkewY", "setTag", "isCascadeColorEnabled",
  "isOpacityModifyRGB", "stopAction", "getActionManager", "ctor"];
t.eq(rows.length, 137, "136 rows and ctor");
t.eq(own.slice(0, 137), rows, "table order");
var ctorAt = own.indexOf("ctor");
t.ok(ctorAt > 130, "ctor after the table rows, at " + ctorAt);
t.eq(own[ctorAt - 1], "getActionManager", "the last row before ctor");
t.eq(typeof cc.Node.create, "function", "the static create");
t.ok(Object.getPrototypeOf(cc.NodeRGBA.prototype) === cc.Node.prototype, "NodeRGBA extends Node");
t.eq(Object.keys(cc.NodeRGBA.prototype).filter(function (k) { return k !== "__nativeObj"; }), ["ctor"], "NodeRGBA adds ctor alone");
t.eq(cc.NodeRGBA.create, undefined, "NodeRGBA has no create");
var rgba = new cc.NodeRGBA();
rgba.setPositionX(7);
t.eq(rgba.getPositionX(), 7, "a NodeRGBA reaches Node's rows");
t.eq([own.length >= 136, cc.Node.prototype.reorderChild.length, cc.Node.prototype.enumerateChildren.length,
      cc.Node.prototype.removeAllChildren.length, cc.Node.prototype.removeChild.length, cc.Node.prototype.addChild.length,
      cc.Node.prototype.visit.length, cc.Node.prototype.getPositionX.length],
     [true, 2, 2, 0, 1, 1, 0, 0], "lengths are the smallest counts");
var made = cc.Node.create();
t.ok(made instanceof cc.Node, "create gives a node");
t.throws(function () { cc.Node.create(1); }, "js_kite_Node_create : wrong number of arguments", "create count");

// Conversions: [what, setter, value, getter, expected]
var n = new cc.Node();
[
  ["opacity 300", "setOpacity", 300, "getOpacity", 44],
  ["opacity 256", "setOpacity", 256, "getOpacity", 0],
  ["opacity -1", "setOpacity", -1, "getOpacity", 255],
  ["opacity text", "setOpacity", "128", "getOpacity", 128],
  ["rotation text 45", "setRotation", "45", "getRotation", 45],
  ["rotation text x", "setRotation", "x", "getRotation", NaN],
  ["vertexZ under positionZ", "setVertexZ", 3, "getVertexZ", 3],
  ["tag text", "setTag", "3", "getTag", 3],
  ["name number", "setName", 12, "getName", "12"],
  ["visible 0", "setVisible", 0, "isVisible", false],
  ["skewX", "setSkewX", 1.5, "getSkewX", 1.5],
  ["global z", "setGlobalZOrder", 2, "getGlobalZOrder", 2],
  ["order of arrival", "setOrderOfArrival", 9, "getOrderOfArrival", 9],
  ["normalized position", "setNormalizedPosition", { x: 0.5, y: 0.25 }, "getNormalizedPosition", { x: 0.5, y: 0.25 }],
  ["position 3D", "setPosition3D", { x: 1, y: 2, z: 3 }, "getPosition3D", { x: 1, y: 2, z: 3 }],
  ["cascade colour", "setCascadeColorEnabled", true, "isCascadeColorEnabled", true],
].forEach(function (row) {
  n[row[1]](row[2]);
  var got = n[row[3]]();
  if (typeof row[4] === "number" && isNaN(row[4])) t.ok(isNaN(got), row[0] + ": NaN");
  else t.eq(got, row[4], row[0]);
});
n.setVertexZ(0);
n.setRotation(0);
n.setScale(2);
t.eq([n.getScaleX(), n.getScaleY(), n.getScaleZ()], [2, 2, 2], "setScale with one number");
n.setScale(4, 3);
t.eq([n.getScale(), n.getScaleY(), n.getScaleZ()], [4, 3, 2], "setScale with two leaves Z; getScale is X");
n.setScale(1);
t.eq(n.getPosition(), { x: 1, y: 2 }, "getPosition");
n.setPosition3D({ x: 0, y: 0, z: 0 });
var m0 = n.getNodeToParentTransform();
t.eq(Object.keys(m0).sort(), ["a", "b", "c", "d", "tx", "ty"], "a matrix result is its affine part");
n.setAdditionalTransform({ a: 1, b: 0, c: 0, d: 1, tx: 10, ty: 0 });
t.eq(n.getNodeToParentAffineTransform().tx, 10, "the additional transform");
n.setNodeToParentTransform([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1]);
t.eq([n.getNodeToParentTransform().tx, n.getNodeToParentTransform().ty], [5, 6], "a matrix of 16");
var far = new cc.Node();
far.setPositionX(20);
far.setAnchorPoint({ x: 0.5, y: 0.5 });
far.setContentSize({ width: 10, height: 10 });
var back = far.convertToNodeSpaceAR(far.convertToWorldSpaceAR({ x: 3, y: 4 }));
t.ok(Math.abs(back.x - 3) < 1e-4 && Math.abs(back.y - 4) < 1e-4, "AR conversions round trip");
t.eq(far.getBoundingBox(), { x: 15, y: -5, width: 10, height: 10 }, "bounding box");
t.eq(far.getAnchorPointInPoints(), { x: 5, y: 5 }, "anchor in points");
t.eq([n.getShaderProgram(), n.getGLProgramState(), n.getPhysicsBody()], [null, null, null], "null objects");
t.eq(n.getDescription().length > 0, true, "description");
n.setOpacity(255);
n.updateDisplayedOpacity(300);
t.eq(n.getDisplayedOpacity(), 44, "displayed opacity byte");

// Failures: [what, fn, message, logged function or null]
var texture = new cc.Texture2D();
var plain = {};
checks.table([
  ["opacity x", function () { n.setOpacity("x"); }, args("setOpacity"), "js_kite_Node_setOpacity"],
  ["matrix as object", function () { n.setNodeToParentTransform(m0); }, args("setNodeToParentTransform"), "js_kite_Node_setNodeToParentTransform"],
  ["setScale none", function () { n.setScale(); }, bare("setScale"), null],
  ["setScale three", function () { n.setScale(1, 2, 3); }, bare("setScale"), null],
  ["getPosition 1", function () { n.getPosition(1); }, bare("getPosition"), null],
  ["getPositionX 1", function () { n.getPositionX(1); }, count("getPositionX", 1, 0), null],
  ["setPositionX none", function () { n.setPositionX(); }, count("setPositionX", 0, 1), null],
  ["additional null", function () { n.setAdditionalTransform(null); }, bare("setAdditionalTransform"), null],
  ["visit two", function () { n.visit(1, 2); }, bare("visit"), null],
  ["visit a number renderer", function () { n.visit(1, [], 1); }, bare("visit"), null],
  ["visit a node as renderer", function () { n.visit(new cc.Node(), [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], 1); }, bare("visit"), null],
  ["draw a texture as renderer", function () { n.draw(texture, [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], 1); }, bare("draw"), null],
  ["visit a plain renderer", function () { n.visit(plain, [], 1); }, "Invalid Native Object", "js_kite_Node_visit"],
  ["getShaderProgram renamed", function () { n.getShaderProgram(1); }, count("getGLProgram", 1, 0), null],
  ["setShaderProgram renamed", function () { n.setShaderProgram(5); }, args("setGLProgram"), "js_kite_Node_setGLProgram"],
  ["setVertexZ renamed", function () { n.setVertexZ(); }, count("setPositionZ", 0, 1), null],
  ["getVertexZ renamed", function () { n.getVertexZ(2); }, count("getPositionZ", 1, 0), null],
  ["removeAllChildren two", function () { n.removeAllChildren(1, 2); }, bare("removeAllChildrenWithCleanup"), null],
  ["removeFromParent two", function () { n.removeFromParent(1, 2); }, bare("removeFromParentAndCleanup"), null],
  ["getChildren 1", function () { n.getChildren(1); }, bare("getChildren"), null],
  ["getParent 1", function () { n.getParent(1); }, bare("getParent"), null],
  ["getActionManager 1", function () { n.getActionManager(1); }, bare("getActionManager"), null],
  ["getScheduler 1", function () { n.getScheduler(1); }, bare("getScheduler"), null],
  ["removeChild none", function () { n.removeChild(); }, count("removeChild", 0, 1), null],
  ["removeChild three", function () { n.removeChild(1, 2, 3); }, count("removeChild", 3, 1), null],
  ["removeChild null", function () { n.removeChild(null); }, args("removeChild"), "js_kite_Node_removeChild"],
  ["reorderChild one", function () { n.reorderChild(new cc.Node()); }, count("reorderChild", 1, 2), null],
  ["enumerateChildren one", function () { n.enumerateChildren("a"); }, count("enumerateChildren", 1, 2), null],
  ["getChildByTag x", function () { n.getChildByTag("x"); }, args("getChildByTag"), "js_kite_Node_getChildByTag"],
  ["setUserObject null", function () { n.setUserObject(null); }, args("setUserObject"), "js_kite_Node_setUserObject"],
  ["setParent null", function () { n.setParent(null); }, args("setParent"), "js_kite_Node_setParent"],
  ["setOnEnterCallback none", function () { n.setOnEnterCallback(); }, count("setOnEnterCallback", 0, 1), null],
  ["addChild 5", function () { n.addChild(5); }, bare("addChild"), null],
  ["addChild null", function () { n.addChild(null); }, bare("addChild"), null],
  ["addChild none", function () { n.addChild(); }, bare("addChild"), null],
  ["addChild four", function () { n.addChild(new cc.Node(), 1, 2, 3); }, bare("addChild"), null],
  ["addChild z x", function () { n.addChild(new cc.Node(), "x"); }, bare("addChild"), null],
  ["addChild a plain object", function () { n.addChild(plain); }, "Invalid Native Object", "js_kite_Node_addChild"],
  ["addChild a texture", function () { n.addChild(texture); }, bare("addChild"), null],
  ["addChild on a texture", function () { cc.Node.prototype.addChild.call(texture, new cc.Node()); }, "js_kite_Node_addChild : Invalid Native Object", "js_kite_Node_addChild"],
  ["getPositionX on a plain object", function () { cc.Node.prototype.getPositionX.call(plain); }, "js_kite_Node_getPositionX : Invalid Native Object", "js_kite_Node_getPositionX"],
  ["convertTouchToNodeSpace of a node", function () { n.convertTouchToNodeSpace(new cc.Node()); }, args("convertTouchToNodeSpace"), "js_kite_Node_convertTouchToNodeSpace"],
]);
t.throws(function () { n.setNodeToParentTransform([1, 2, 3]); }, "array length error: 3, was expecting 16", "a matrix of 3");
var touch = new cc.Touch();
touch.setTouchInfo(1, 0, 0);
t.eq(typeof n.convertTouchToNodeSpace(touch).x, "number", "a touch converts");
t.eq([n.getOnEnterCallback(), n.getOnExitCallback(), n.getonEnterTransitionDidFinishCallback(),
      n.getonExitTransitionDidStartCallback()], [null, null, null, null], "callback getters give null");

// addChild's signatures: [what, args after the child, tag, name, z]
var parent = new cc.Node();
[
  ["a child", [], -1, "", 0],
  ["with z", [4], -1, "", 4],
  ["tag 7 as text", [0, "7"], 7, "", 0],
  ["tag from the empty string", [0, ""], 0, "", 0],
  ["tag from null", [0, null], 0, "", 0],
  ["tag from true", [0, true], 1, "", 0],
  ["a name", [2, "abc"], -1, "abc", 2],
  ["undefined as a name", [0, undefined], -1, "undefined", 0],
].forEach(function (row) {
  var child = new cc.Node();
  parent.addChild.apply(parent, [child].concat(row[1]));
  t.eq([child.getTag(), child.getName(), child.getLocalZOrder(), child.getParent() === parent],
       [row[2], row[3], row[4], true], "addChild " + row[0]);
});
t.eq(parent.getChildrenCount(), 8, "eight children");
var kid = parent.getChildren()[2];
t.ok(parent.getChildByTag("7") === kid, "getChildByTag with text");
t.ok(parent.getChildByName("abc") === parent.getChildren()[6], "getChildByName");
t.eq(new cc.Node().getChildren(), [], "no children: an empty array");
t.eq(new cc.Node().getParent(), null, "no parent: null");

// Refused children: logged, nothing changes.
t.logs();
parent.addChild(kid);
parent.addChild(parent);
kid.addChild(parent);
new cc.Node().addChild(kid, 1);
var refused = t.logs();
t.eq(refused.length, 4, "four refusals logged " + JSON.stringify(refused));
t.eq([parent.getChildrenCount(), kid.getChildrenCount(), kid.getParent() === parent], [8, 0, true], "nothing changed");

// enumerateChildren: [what, function, calls expected]
var seen = 0;
parent.enumerateChildren("//.*", function (c) { seen++; return true; });
t.eq(seen, 1, "stops at the first true");
seen = 0;
t.logs();
parent.enumerateChildren("//.*", function (c) { seen++; throw new Error("boom"); });
t.eq(seen, 8, "a throwing function sees every child");
var selfSeen = null;
parent.enumerateChildren("abc", function (c) { selfSeen = [this === parent, c.getName()]; return false; });
t.eq(selfSeen, [true, "abc"], "this is the node, the argument the child");

// Removal: [what, call, count after]
parent.removeChildByTag(999);
t.eq(parent.getChildrenCount(), 8, "an unknown tag: nothing");
parent.removeChildByTag(7);
parent.removeChildByName("abc", false);
parent.removeChild(parent.getChildren()[0]);
t.eq(parent.getChildrenCount(), 5, "removed by tag, name and object");
parent.getChildren()[0].removeFromParent();
parent.getChildren()[0].removeFromParent(false);
t.eq(parent.getChildrenCount(), 3, "removeFromParent with and without cleanup");
parent.removeAllChildren(false);
t.eq(parent.getChildrenCount(), 0, "removeAllChildren with an argument");

// setParent: only a parent holding the node is kept.
var c = new cc.Node(), tmp = new cc.Node();
t.logs();
c.setParent(tmp);
t.eq(t.logs().length, 1, "a parent that does not hold the node is refused");
t.eq(c.getParent(), null, "and not kept");
c.retain();
var holder = new cc.Node();
holder.retain();
holder.addChild(c);
c.setParent(holder);
t.ok(c.getParent() === holder, "the holding parent is kept");

// Callbacks and the life cycle under the running scene.
var order = [];
var entering = new cc.Node();
entering.setOnEnterCallback(function () { order.push(["callback", this === entering, entering.isRunning()]); });
var inner = new cc.Node();
inner.setOnEnterCallback(function () { order.push(["child"]); });
entering.addChild(inner);
entering.setOnExitCallback(function () { order.push(["exit"]); });
var broken = new cc.Node();
broken.setOnEnterCallback(null);
broken.setonEnterTransitionDidFinishCallback(5);
t.eq(entering.getOnEnterCallback(), null, "still null after a set");
entering.retain();
broken.retain();
var scene = m.scene();
t.after(3, function () { try {
  t.ok(scene.isRunning(), "the scene runs");
  scene.addChild(entering);
  t.eq(order, [["callback", true, false], ["child"]], "the callback first, before the children");
  t.logs();
  scene.addChild(broken);
  t.ok(broken.isRunning(), "a failing callback: the enter goes on");
  order = [];
  entering.removeFromParent();
  t.eq(order, [["exit"]], "the exit callback");
  t.eq(entering.isRunning(), false, "left");
  broken.removeFromParent();
  entering.release();
  broken.release();
} catch (e) { t.fail("A " + e + e.stack); } });

// Identity of 10,000 children across a compacting GC; calls after the pool clear fail.
var big = new cc.Node();
big.retain();
var kids = [];
for (var i = 0; i < 10000; i++) { var k = new cc.Node(); kids.push(k); big.addChild(k); }
t.gc({ shrink: true });
var all = big.getChildren(), same = all.length === 10000;
for (var j = 0; j < 10000 && same; j++) same = all[j] === kids[j];
t.ok(same, "children keep their objects across a compacting GC");
big.removeAllChildren();
t.after(2, function () { try {
  t.throws(function () { kids[0].getPositionX(); }, "js_kite_Node_getPositionX : Invalid Native Object", "a released child");
  t.throws(function () { kids[9999].getTag(); }, "js_kite_Node_getTag : Invalid Native Object", "the last one");
  t.eq(c.getParent() === holder, true, "a kept parent is still good");
  holder.removeAllChildren();
  t.eq(c.getParent(), null, "a parent letting go clears the pointer");
  t.eq(c.getScene(), null, "and no scene");
  holder.release();
  big.release();
  c.release();
} catch (e) { t.fail("B " + e + e.stack); } });

// Actions: runAction gives back its argument; removal with cleanup stops them, without keeps them.
var actor = new cc.Node(), stage = new cc.Node();
stage.retain();
var move = cc.BezierBy.create(1, [{ x: 0, y: 1 }, { x: 1, y: 1 }, { x: 1, y: 0 }]);
t.ok(actor.runAction(move) === move, "runAction returns the very object");
t.eq([actor.getNumberOfRunningActions(), actor.getActionByTag(6)], [1, null], "one action, none by that tag");
[
  ["removeChild with the child alone cleans up", function (p, c) { p.removeChild(c); }, 0],
  ["removeChild with false keeps the actions", function (p, c) { p.removeChild(c, false); }, 1],
  ["removeChildByTag cleans up", function (p, c) { p.removeChildByTag(3); }, 0],
  ["removeChildByName with false", function (p, c) { p.removeChildByName("n", false); }, 1],
].forEach(function (row) {
  var c = new cc.Node();
  c.setTag(3);
  c.setName("n");
  stage.addChild(c);
  c.runAction(cc.BezierBy.create(1, [{ x: 0, y: 1 }, { x: 1, y: 1 }, { x: 1, y: 0 }]));
  row[1](stage, c);
  t.eq([c.getNumberOfRunningActions(), c.getParent()], [row[2], null], row[0]);
});
actor.stopActionByTag(6);
t.eq(actor.getNumberOfRunningActions(), 1, "stopActionByTag of another tag");
actor.stopAction(move);
t.eq(actor.getNumberOfRunningActions(), 0, "stopAction");
t.eq(actor.getActionManager() instanceof cc.ActionManager, true, "the action manager's object");
t.eq(actor.getActionManager() === actor.getActionManager(), true, "one object for the manager");
t.eq(actor.getScheduler() instanceof cc.Scheduler, true, "the scheduler's object");
t.eq(actor.getEventDispatcher() instanceof cc.EventDispatcher, true, "the dispatcher's object");
actor.setUserObject(move);
t.eq(actor.setUserObject(new cc.Node()), undefined, "setUserObject replaces");
t.after(1, function () {
  t.eq(actor.getScene, cc.Node.prototype.getScene, "getScene on the prototype");
  t.eq(stage.getScene(), null, "a node outside the scene has none");
  stage.release();
});
t.after(3, function () {
  var inScene = new cc.Node();
  m.scene().addChild(inScene);
  t.ok(inScene.getScene() === m.scene(), "getScene in the running scene");
  inScene.removeFromParent();
});

// ctor: a script subclass links itself to a new native and runs its own _ctor with the arguments.
[cc.Node, cc.NodeRGBA].forEach(function (cls) {
  var o = Object.create(cls.prototype), got = null;
  o._ctor = function (a, b) { got = [a, b]; };
  t.eq(o.ctor(1, "b"), undefined, "ctor returns undefined");
  o.setPositionX(3);
  t.eq([o.getPositionX(), got], [3, [1, "b"]], "linked, and _ctor ran with the arguments");
  var made = new cls(4, 5);
  t.ok(made instanceof cls, "new gives the class");
});
