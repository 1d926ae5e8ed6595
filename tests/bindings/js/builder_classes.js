// The scene-file reader's classes in "cc": names, no parents, constructor forms, the static, the
// manager's and the reader's rows with their failures, and kept pointers dying first.
require("lib/table_checks.js");
var t = __t, kb = __kb;
var file = "frameworks/js-bindings/bindings/auto/jsb_kite_builder_auto";
function fails(rows) { rows.forEach(function (r) { tableChecks.fails([r[0], r[1], r[2], r[3], file]); }); }
function name(cls, m) { return "js_kite_builder_" + cls + "_" + m; }
var M = cc.BuilderAnimationManager, R = cc._Reader;
var win = cc.Director.getInstance().getWinSize();

// Classes: no parent, no ctor, "__nativeObj", the one static.
[[M, 37], [R, 18]].forEach(function (row) {
  var proto = row[0].prototype;
  t.ok(Object.getPrototypeOf(proto) === Object.prototype, "no parent prototype");
  t.eq(proto.hasOwnProperty("ctor"), false, "no ctor");
  t.eq(proto.__nativeObj, true, "__nativeObj");
  t.eq(row[0].length, 0, "constructor length");
  t.eq(Object.keys(proto).filter(function (k) { return k !== "__nativeObj" && typeof proto[k] === "function"; }).length,
       row[1], "own functions");
});
t.eq(Object.keys(R), ["setResolutionScale"], "the reader's enumerable static");
t.eq(["create", "loadScene"].map(function (k) {
  var d = Object.getOwnPropertyDescriptor(R, k);
  return [typeof d.value, d.value.length, d.enumerable, d.writable, d.configurable];
}), [["function", 2, false, false, false], ["function", 2, false, false, false]], "the hand-written class functions");
t.eq([Object.getOwnPropertyDescriptor(R.prototype, "load").enumerable,
      Object.getOwnPropertyDescriptor(M.prototype, "setCompletedAnimationCallback").writable], [false, false],
     "the hand-written prototype functions: read-only, not enumerable");
t.eq([M.prototype.setBaseValue.length, M.prototype.getContainerSize.length, M.prototype.init.length,
      R.prototype.readUTF8.length, R.setResolutionScale.length], [3, 1, 0, 0, 1], "declared lengths");

// Constructor forms: none, another reader, a library (through a reader), and the refusals.
var reader = new R();
var manager = reader.getAnimationManager();
t.ok(manager instanceof M, "every reader has its manager");
t.eq(manager.getRootContainerSize(), { width: win.width, height: win.height }, "the window's size");
reader.setKBRootPath("some/root/");
var copy = new R(reader);
t.ok(copy instanceof R && copy !== reader, "a reader from a reader");
t.eq(copy.getKBRootPath(), "some/root/", "the root path comes along");
var created = R.create();
t.ok(created instanceof R && created !== R.create(), "create gives a new reader each time");
var made = [];
M.prototype._ctor = function () { made.push(Array.prototype.slice.call(arguments)); };
var withArgs = new M(1, 2, 3);
delete M.prototype._ctor;
t.ok(withArgs instanceof M, "a manager with arguments");
t.eq(made, [[1, 2, 3]], "_ctor gets them");
var node = new cc.Node();
fails([
  ["five arguments", function () { new R({}, {}, {}, {}, {}); }, name("KBReader", "constructor") + " : wrong number of arguments", null],
  ["a reader and a number", function () { new R(reader, 5); }, name("KBReader", "constructor") + " : wrong number of arguments", null],
  ["a text", function () { new R("x"); }, name("KBReader", "constructor") + " : wrong number of arguments", null],
  ["a plain object", function () { new R({}); }, "Invalid Native Object", name("KBReader", "constructor")],
  ["a reader and a plain object", function () { new R(reader, {}); }, "Invalid Native Object", name("KBReader", "constructor")],
  // Natives of other classes are never taken for a library or a reader.
  ["a node", function () { new R(node); }, "Invalid Native Object", name("KBReader", "constructor")],
  ["a reader as a library", function () { new R(reader, reader); }, "Invalid Native Object", name("KBReader", "constructor")],
]);

// The static and the manager's and reader's failures.
fails([
  ["setResolutionScale()", function () { R.setResolutionScale(); }, name("KBReader", "setResolutionScale") + " : wrong number of arguments", null],
  ["getContainerSize()", function () { manager.getContainerSize(); }, name("KBAnimationManager", "getContainerSize") + " : wrong number of arguments: 0, was expecting 1", null],
  ["setSequences(5)", function () { manager.setSequences(5); }, name("KBAnimationManager", "setSequences") + " : Error processing arguments", name("KBAnimationManager", "setSequences")],
  ["moveAnimationsFromNode(node, 5)", function () { manager.moveAnimationsFromNode(node, 5); }, name("KBAnimationManager", "moveAnimationsFromNode") + " : Error processing arguments", name("KBAnimationManager", "moveAnimationsFromNode")],
  ["moveAnimationsFromNode(node, {})", function () { manager.moveAnimationsFromNode(node, {}); }, "Invalid Native Object", name("KBAnimationManager", "moveAnimationsFromNode")],
  ["a reader where a node goes", function () { manager.setRootNode(reader); }, "Invalid Native Object", name("KBAnimationManager", "setRootNode")],
  ["a node as delegate", function () { manager.setDelegate(node); }, "Invalid Native Object", name("KBAnimationManager", "setDelegate")],
  ["a manager's row on a reader", function () { M.prototype.getSequenceId.call(reader, "x"); }, name("KBAnimationManager", "getSequenceId") + " : Invalid Native Object", name("KBAnimationManager", "getSequenceId")],
  ["setAutoPlaySequenceId(NaN)", function () { manager.setAutoPlaySequenceId(NaN); }, name("KBAnimationManager", "setAutoPlaySequenceId") + " : Error processing arguments", name("KBAnimationManager", "setAutoPlaySequenceId")],
]);

// The manager's rows on a new one.
var m = new M();
t.eq([m.getSequenceId("none"), m.getSequenceDuration("none"), m.getRunningSequenceName(), m.getAutoPlaySequenceId(),
      m.init(), m.debug(), m.getRootNode(), m.getLastCompletedSequenceName()],
     [-1, 0, null, 0, true, undefined, null, ""], "a new manager's answers");
m.setAutoPlaySequenceId(3);
m.setDocumentControllerName("Controller");
m.addDocumentCallbackName("onA");
m.addDocumentCallbackNode(node);
m.addDocumentOutletName("out");
m.addDocumentOutletNode(node);
m.addDocumentCallbackControlEvents(4);
m.setRootContainerSize({ width: 10, height: 20 });
m.setRootNode(node);
t.eq([m.getAutoPlaySequenceId(), m.getDocumentControllerName(), m.getDocumentCallbackNames(), m.getDocumentOutletNames(),
      m.getDocumentCallbackControlEvents(), m.getRootContainerSize(), m.getKeyframeCallbacks()],
     [3, "Controller", ["onA"], ["out"], [4], { width: 10, height: 20 }, []], "what the manager keeps");
t.ok(m.getRootNode() === node && m.getDocumentCallbackNodes()[0] === node && m.getDocumentOutletNodes()[0] === node,
     "its nodes, as their objects");
node.setContentSize(7, 8);
t.eq(m.getContainerSize(node), { width: 7, height: 8 }, "a node's content size");
// Sequences: elements without a native, or of another class, are skipped.
var seq = kb.sequence("walk", 4, 1.5);
m.setSequences([seq, 5, {}, node]);
t.eq([m.getSequenceId("walk"), m.getSequenceDuration("walk")], [4, 1.5], "one sequence kept");
var other = new M();
m.moveAnimationsFromNode(node, new cc.Node());
m.setBaseValue([1, 2], node, "position");
m.setObject(other, node, "displayFrame");
m.setCallFunc(cc.CallFunc.create(function () {}), "1:onA");
m.runAnimationsForSequenceNamed("none");
m.runAnimationsForSequenceIdTweenDuration(99, 0);
t.eq(m.getRunningSequenceName(), null, "a missing sequence does not run");

// The reader's rows.
var r = new R();
r.addOwnerOutletName("o");
r.addOwnerOutletNode(node);
r.addOwnerCallbackControlEvents(2);
r.addDocumentCallbackControlEvents(8);
t.eq([r.getOwnerOutletNames(), r.getOwnerCallbackNames(), r.getOwnerCallbackControlEvents(), r.getAnimationManager().getDocumentCallbackControlEvents(),
      r.getNodesWithAnimationManagers(), r.getAnimationManagersForNodes()],
     [["o"], [], [2], [8], [], []], "owner records");
t.ok(r.getOwnerOutletNodes()[0] === node, "the owner outlet node");
// Reading with no document, or past its end, reads nothing.
t.eq([r.readUTF8(), r.readSoundKeyframesForSeq(seq), r.readCallbackKeyframesForSeq(seq)], ["", false, false],
     "nothing to read");
r.setAnimationManager(m);
t.ok(r.getAnimationManager() === m, "the reader's new manager");
R.setResolutionScale(1);

// Kept pointers, the other side dying first: a manager's root node is held weakly; a reader's
// manager goes with the reader.
var holder = new cc.Node();
holder.retain();
var kept = new M();
holder.setUserObject(kept);
kept.setRootNode(new cc.Node());
kept.setObject(new cc.Node(), holder, "x");
var gone = new R().getAnimationManager();
t.after(2, function () {
  t.gc();
  t.eq(kept.getRootNode(), null, "a root node held weakly reads null once gone");
  t.throws(function () { gone.getRootNode(); }, name("KBAnimationManager", "getRootNode") + " : Invalid Native Object",
           "the manager of a reader that went has no native");
  holder.release();
});
