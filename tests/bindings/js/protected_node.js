// The protected node's rows: lengths, the three forms of addProtectedChild, look-up by tag,
// removal with and without clean-up, and the inherited ctor.
require("lib/table_checks.js");
var t = __t, m = __n;
var P = cc.ProtectedNode.prototype;
[[P.addProtectedChild, 1], [P.disableCascadeColor, 0], [P.removeProtectedChildByTag, 1],
 [P.reorderProtectedChild, 2], [P.removeAllProtectedChildrenWithCleanup, 1], [P.sortAllProtectedChildren, 0],
 [P.getProtectedChildByTag, 1], [P.removeProtectedChild, 1], [P.removeAllProtectedChildren, 0],
 [cc.ProtectedNode.create, 0]].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq([Object.getPrototypeOf(P) === cc.Node.prototype, P.hasOwnProperty("ctor")], [true, false], "under Node, no ctor of its own");

var node = new cc.ProtectedNode();
t.eq(m.describe(node).cls, "kite::ProtectedNode", "new gives a protected node");
var Sub = function () {};
Sub.prototype = Object.create(P);
var sub = new Sub();
sub.ctor();
t.eq(m.describe(sub).cls, "kite::Node", "the inherited ctor binds a plain node");

// Forms: [what, add, z order, tag]
var tagged = function (tag, z) { var n = new cc.Node(); n.setTag(tag); n.setLocalZOrder(z); return n; };
var one = tagged(11, 3), two = tagged(12, 0), three = tagged(13, 0);
node.addProtectedChild(one);
node.addProtectedChild(two, 7);
node.addProtectedChild(three, 8, 99);
t.eq([[one.getLocalZOrder(), one.getTag()], [two.getLocalZOrder(), two.getTag()], [three.getLocalZOrder(), three.getTag()]],
     [[3, 11], [7, 12], [8, 99]], "one argument keeps z and tag, two keep the tag, three set both");
t.ok(node.getProtectedChildByTag(12) === two, "found by its own tag");
var ordinary = tagged(50, 0);
node.addChild(ordinary);
t.eq([node.getProtectedChildByTag(50), node.getProtectedChildByTag(1234)], [null, null], "an ordinary child's tag, an unknown tag");
node.removeProtectedChild(ordinary);
t.eq(node.getChildrenCount(), 1, "removing a node that is not protected changes nothing");

var short = "js_kite_ProtectedNode_addProtectedChild : wrong number of arguments";
tableChecks.table([
  ["add plain", function () { node.addProtectedChild({}); }, "Invalid Native Object", "js_kite_ProtectedNode_addProtectedChild"],
  ["add number", function () { node.addProtectedChild(5); }, short, null],
  ["add z text", function () { node.addProtectedChild(new cc.Node(), "x"); }, short, null],
  ["add four", function () { node.addProtectedChild(new cc.Node(), 1, 2, 3); }, short, null],
  ["add none", function () { node.addProtectedChild(); }, short, null],
  ["remove none", function () { node.removeProtectedChild(); },
   "js_kite_ProtectedNode_removeProtectedChild : wrong number of arguments: 0, was expecting 1", null],
  ["remove number", function () { node.removeProtectedChild(3); },
   "js_kite_ProtectedNode_removeProtectedChild : Error processing arguments", "js_kite_ProtectedNode_removeProtectedChild"],
  ["reorder plain", function () { node.reorderProtectedChild({}, 1); }, "Invalid Native Object",
   "js_kite_ProtectedNode_reorderProtectedChild"],
  ["byTag three", function () { node.removeProtectedChildByTag(1, 2, 3); },
   "js_kite_ProtectedNode_removeProtectedChildByTag : wrong number of arguments: 3, was expecting 1", null],
  ["create one", function () { cc.ProtectedNode.create(1); }, "js_kite_ProtectedNode_create : wrong number of arguments", null],
]);

// Clean-up: with one argument the child's actions stop; with false they go on.
var scene = m.scene();
node.retain();
t.after(2, function () { try {
  scene.addChild(node);
  [one, two].forEach(function (c) { c.retain(); c.runAction(cc.MoveBy.create(10, { x: 1, y: 0 })); });
  node.removeProtectedChildByTag(11);
  node.removeProtectedChildByTag(12, false);
  t.eq([one.getNumberOfRunningActions(), two.getNumberOfRunningActions()], [0, 1], "cleaned up by default, not with false");
  t.eq([node.getProtectedChildByTag(11), node.getProtectedChildByTag(12)], [null, null], "both removed");
  node.removeAllProtectedChildren();
  t.eq(node.getProtectedChildByTag(99), null, "all removed");
  node.removeFromParent();
  [one, two, node].forEach(function (c) { c.release(); });
} catch (e) { t.fail("cleanup " + e + e.stack); } });
