// Scene files through "create", "load" and "loadScene": the callback proxy of the empty class name
// calling its owner from a tapped menu item, timelines run from script with one completion per
// sequence, the records of a script-controlled file, and the forms' failures.
require("lib/table_checks.js");
var t = __t, kb = __kb, m = __n;
var file = "frameworks/js-bindings/bindings/manual/builder/js_bindings_kbreader";
var scene = m.scene();
var win = cc.Director.getInstance().getWinSize();
function viewY(y) { return win.height ? win.height - y : y; }
var menuFile = kb.write("menu"), timelineFile = kb.write("timeline"), controlledFile = kb.write("controlled");

// The forms and their failures.
var reader = cc._Reader.create();
var read = "js_kite_KBReader_readNodeGraphFromFile", sceneRead = "js_kite_KBReader_createSceneWithNodeGraphFromFile";
[
  ["load()", function () { reader.load(); }, read + " : wrong number of arguments", null],
  ["load with four", function () { reader.load(menuFile, null, win, 4); }, read + " : wrong number of arguments", null],
  ["loadScene()", function () { cc._Reader.loadScene.call(reader); }, sceneRead + " : wrong number of arguments", null],
  ["load on a plain this", function () { reader.load.call({}, menuFile); }, "Invalid Native Object", null],
  ["loadScene on the class", function () { cc._Reader.loadScene(menuFile); }, "Invalid Native Object", null],
  ["loadScene with an owner without native", function () { cc._Reader.loadScene.call(reader, menuFile, {}); }, "Invalid Native Object", null],
  ["load with a size that is no size", function () { reader.load(menuFile, null, 5); }, "Error processing arguments", read],
  ["setCompletedAnimationCallback()", function () { reader.getAnimationManager().setCompletedAnimationCallback(); },
   "js_kite_KBAnimationManager_setCompletedAnimationCallback : wrong number of arguments", null],
  ["setCompletedAnimationCallback on a reader", function () { cc.BuilderAnimationManager.prototype.setCompletedAnimationCallback.call(reader, {}); },
   "Invalid Native Object", null],
].forEach(function (r) { tableChecks.fails([r[0], r[1], r[2], r[3], file]); });
t.eq(reader.load(""), null, "an empty name loads nothing");
t.eq(reader.load("missing"), null, "a missing file loads nothing");
t.ok(reader.load(menuFile, {}) instanceof cc.Node, "an owner without a native loads with none");
var loadedScene = cc._Reader.loadScene.call(reader, menuFile);
t.ok(loadedScene instanceof cc.Scene, "loadScene with a reader this gives a scene");
t.eq(loadedScene.getChildrenCount(), 1, "holding the file's root");
t.eq(cc._Reader.loadScene.call(reader, "", new cc.Node()).getChildrenCount(), 0, "a scene with nothing read");
t.ok(cc._Reader.create() !== reader, "two readers");

// The menu document: its root is a callback proxy (a node object here) whose owner the probe sets.
// (A reader's manager keeps the root of its first document: each document gets its own reader.)
var root = cc._Reader.create().load(menuFile);
t.ok(root instanceof cc.Node, "the proxy root arrives as a node");
scene.addChild(root);
var calls = [];
var owner = { onTap: function () { calls.push(this === owner2 ? "owner" : "other"); } };
var owner2 = owner;
t.after(2, function () {
  // With no owner set, a tap calls nothing.
  t.touch(32, viewY(32));
  t.eq(calls, [], "no owner, no call");
  // An owner referenced by nothing else stays: the proxy traces it.
  kb.setOwner(root, { onTap: function () { calls.push("kept"); } });
  t.gc({ shrink: true });
  t.touch(32, viewY(32));
  t.eq(calls, ["kept"], "a tap through the proxy calls the owner's function");
  kb.setOwner(root, owner);
  t.touch(32, viewY(32));
  t.eq(calls, ["kept", "owner"], "with the owner as this");
  // A number as owner calls nothing.
  kb.setOwner(root, 5);
  t.touch(32, viewY(32));
  t.eq(calls.length, 2, "no object, no call");
  t.ok(kb.cloneOwner(root) === 5, "a clone copies the owner");

  // Names: colons go; the last name resolved is what every handler calls.
  [["onTap:", "onTap"], ["a:b:", "ab"], [":", ""], ["plain", "plain"]].forEach(function (r) {
    t.eq(kb.resolve(root, r[0], false), r[1], "menu name " + r[0]);
    t.eq(kb.resolve(root, r[0], true), r[1], "control name " + r[0]);
  });
  var heard = [];
  kb.setOwner(root, { first: function () { heard.push("first"); }, second: function () { heard.push("second"); } });
  kb.resolve(root, "first:", false);
  kb.resolve(root, "second:", true);
  kb.fire(root, false);
  kb.fire(root, true);
  t.eq(heard, ["second", "second"], "both handlers call the name resolved last");
  t.eq(kb.assign(root), true, "member variables are accepted");
  // An owner function that drops the proxy runs to its end.
  kb.setOwner(root, { dropping: function () { root.removeFromParent(); heard.push("dropped"); } });
  kb.resolve(root, "dropping", false);
  kb.fire(root, false);
  t.eq(heard.slice(-1), ["dropped"], "the proxy's handler survives its removal");
  // A menu item that outlives its proxy root calls nothing.
  var other = cc._Reader.create().load(menuFile);
  var item = other.getChildren()[0].getChildren()[0];
  var late = [];
  kb.setOwner(other, { onTap: function () { late.push("tap"); } });
  item.activate();
  item.retain();
  item.removeFromParent();
  other = null;
  t.after(2, function () {
    t.gc();
    item.activate();
    t.eq(late, ["tap"], "the item of a proxy that went calls nothing");
    item.release();
    timelines();
  });
});

// Timelines run from script: one completion per sequence, the chained one too, the target as this.
function timelines() {
  var r = cc._Reader.create();
  var node = r.load(timelineFile);
  scene.addChild(node);
  var manager = r.getAnimationManager();
  var done = [];
  var target = { name: "target" };
  manager.setCompletedAnimationCallback(target, function () { done.push([this.name, manager.getLastCompletedSequenceName()]); });
  t.eq([manager.getSequenceId("move"), manager.getSequenceId("turn"), manager.getSequenceDuration("move")], [0, 1, 0.5],
       "the document's sequences");
  manager.runAnimationsForSequenceNamed("move");
  t.eq(manager.getRunningSequenceName(), "move", "running");
  t.after(60, function () {
    t.eq(done, [["target", "move"], ["target", "turn"]], "move, then its chained turn, each once");
    t.ok(Math.abs(node.getRotation() - 180) < 1, "the rotation ran: " + node.getRotation());
    t.eq(manager.getRunningSequenceName(), null, "nothing runs");
    // A target alone: completions call nothing. A new callback releases the old one.
    manager.setCompletedAnimationCallback(target);
    manager.runAnimationsForSequenceIdTweenDuration(1, 0);
    t.after(30, function () {
      t.eq(done.length, 2, "no function, no call");
      var replaced = [];
      manager.setCompletedAnimationCallback(null, function () { replaced.push("first"); });
      manager.setCompletedAnimationCallback(5, function () {
        "use strict";
        replaced.push(this === null ? "null this" : "this");
        // Setting another one inside its own call.
        manager.setCompletedAnimationCallback(null, function () { replaced.push("third"); });
      });
      t.gc();
      manager.runAnimationsForSequenceNamed("turn");
      t.after(30, function () {
        manager.runAnimationsForSequenceNamed("turn");
        t.after(30, function () {
          t.eq(replaced, ["null this", "third"], "only the latest callback, a number target as no this");
          // The manager goes with its node: nothing is left to call.
          node.removeFromParent();
          controlled();
        });
      });
    });
  });
}

// A script-controlled document keeps its records for the script.
function controlled() {
  var r = cc._Reader.create();
  var node = r.load(controlledFile, new cc.Node());
  var manager = r.getAnimationManager();
  t.eq([manager.getDocumentControllerName(), manager.getDocumentOutletNames(), manager.getKeyframeCallbacks(),
        r.getOwnerCallbackNames(), r.getOwnerCallbackControlEvents()],
       ["Ctrl", ["outlet"], ["1:onKey"], ["onOwner"], [1]], "the records of a script-controlled read");
  t.ok(manager.getDocumentOutletNodes()[0] === node.getChildren()[0], "the outlet node");
  t.eq(r.getNodesWithAnimationManagers().length, 1, "one node with a manager");
  t.ok(r.getNodesWithAnimationManagers()[0] === node && r.getAnimationManagersForNodes()[0] === manager, "the root and its manager");
  t.eq([r.readUTF8(), r.readCallbackKeyframesForSeq(kb.sequence("s", 0, 1))], ["", false], "past the end reads nothing");
  var plain = cc._Reader.create();
  plain.load(menuFile);
  t.eq(plain.getNodesWithAnimationManagers(), [], "none after a file that is not script-controlled");
}
