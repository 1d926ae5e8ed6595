// Script targets of controls: a button's events in order to their targets (this, control,
// event), one record per (target, function, mask), removal with and without a match, the
// checks and their texts, targets removed or added in their own events, and the kept records
// released with their removal or their control.
require("lib/table_checks.js");
var t = __t, m = __n, ui = __ui, ext = __ext, checks = tableChecks;
var file = "frameworks/js-bindings/bindings/manual/extension/jsb_kite_extension_manual";
var scene = m.scene();
var win = cc.Director.getInstance().getWinSize();
function viewY(y) { return win.height ? win.height - y : y; }
function tap(x, y) { ui.touch(0, 1, x, viewY(y)); ui.touch(2, 1, x, viewY(y)); }
var heard = [];
function record(name) { return function (control, event) { "use strict"; heard.push([name, control, event, this]); }; }
function take() { var h = heard; heard = []; return h; }

// The view is 64 x 64.
var button = cc.ControlButton.create("ok", "Arial", 10);
button.setPreferredSize({ width: 40, height: 20 });
button.setPosition(32, 32);
scene.addChild(button);
var target = { name: "target" };
var down = record("down"), up = record("up"), any = record("any");
button.addTargetWithActionForControlEvents(target, down, 1);
button.addTargetWithActionForControlEvents(target, up, 32);
button.addTargetWithActionForControlEvents(undefined, any, 1 | 32);
t.eq(ext.kept(), 3, "three records kept");

t.after(3, function () {
  tap(32, 32);
  t.eq(take(), [["down", button, 1, target], ["any", button, 1, null], ["up", button, 32, target], ["any", button, 32, null]],
       "events in order to their targets; undefined gives a null this");

  // The same target, function and mask: one record.
  button.addTargetWithActionForControlEvents(target, down, 1);
  t.eq(ext.kept(), 3, "no second record");
  button.sendActionsForControlEvents(1);
  t.eq(take().length, 2, "called once per target");

  // Masks 1 and 2 of one function are two records; removing mask 1 keeps mask 2.
  var twice = record("twice");
  button.addTargetWithActionForControlEvents(target, twice, 1);
  button.addTargetWithActionForControlEvents(target, twice, 2);
  button.removeTargetWithActionForControlEvents(target, twice, 1);
  button.sendActionsForControlEvents(1 | 2);
  t.eq(take().map(function (h) { return [h[0], h[2]]; }), [["down", 1], ["any", 1], ["twice", 2]], "mask 2 still works");

  // A removal that matches nothing takes every script target of those events.
  button.removeTargetWithActionForControlEvents({}, function () {}, 1);
  button.sendActionsForControlEvents(1 | 32);
  t.eq(take().map(function (h) { return [h[0], h[2]]; }), [["up", 32], ["any", 32]], "no target of event 1 left");
  // A record that lost some of its events gets them back when added again.
  button.addTargetWithActionForControlEvents(undefined, any, 1 | 32);
  button.sendActionsForControlEvents(1);
  t.eq(take().map(function (h) { return h[0]; }), ["any"], "event 1 back for that record");

  // Value changed as the string of 256.
  var changed = record("changed");
  button.addTargetWithActionForControlEvents(target, changed, "256");
  button.sendActionsForControlEvents("256");
  t.eq(take().map(function (h) { return [h[0], h[2]]; }), [["changed", 256]], "value changed");

  // The same target and function on two controls: a record each.
  var other = cc.ControlButton.create("two", "Arial", 20);
  other.addTargetWithActionForControlEvents(target, changed, 256);
  other.sendActionsForControlEvents(256);
  button.sendActionsForControlEvents(256);
  t.eq(take().map(function (h) { return h[1]; }), [other, button], "each control calls its own");
  other.removeTargetWithActionForControlEvents(target, changed, 256);
  button.sendActionsForControlEvents(256);
  t.eq(take().length, 1, "removal on one control leaves the other");

  // Failures: count, mask, function, this.
  checks.table([
    ["two arguments", function () { button.addTargetWithActionForControlEvents(target, down); },
     "wrong number of arguments: 2, was expecting 3", null],
    ["removal, four", function () { button.removeTargetWithActionForControlEvents(target, down, 1, 2); },
     "wrong number of arguments: 4, was expecting 3", null],
    ["a mask that is no number", function () { button.addTargetWithActionForControlEvents(target, down, "x"); },
     "Error processing control event", "js_kite_CCControl_addTargetWithActionForControlEvents", file],
    ["removal, mask undefined", function () { button.removeTargetWithActionForControlEvents(target, down, undefined); },
     "Error processing control event", "js_kite_CCControl_removeTargetWithActionForControlEvents", file],
    ["a function that is not callable", function () { button.addTargetWithActionForControlEvents(target, {}, 1); },
     "Error processing arguments", "js_kite_CCControl_addTargetWithActionForControlEvents", file],
    ["removal of no function", function () { button.removeTargetWithActionForControlEvents(target, undefined, 1); },
     "Error processing arguments", "js_kite_CCControl_removeTargetWithActionForControlEvents", file],
    ["a this without a native", function () { cc.Control.prototype.addTargetWithActionForControlEvents.call({}, target, down, 1); },
     "Invalid Native Object", "js_kite_CCControl_addTargetWithActionForControlEvents", file],
    ["a layer is no control", function () { cc.Control.prototype.removeTargetWithActionForControlEvents.call(cc.Layer.create(), target, down, 1); },
     "Invalid Native Object", "js_kite_CCControl_removeTargetWithActionForControlEvents", file],
  ]);

  // A target that removes itself, and one that adds another, run to their ends.
  var loop = cc.ControlButton.create("loop", "Arial", 20);
  loop.retain();
  var self = function (control, event) {
    control.removeTargetWithActionForControlEvents(target, self, 256);
    control.addTargetWithActionForControlEvents(target, later, 256);
    heard.push(["self", event]);
  };
  var later = function (control, event) { heard.push(["later", event]); };
  loop.addTargetWithActionForControlEvents(target, self, 256);
  loop.sendActionsForControlEvents(256);
  t.eq(take(), [["self", 256]], "the removed target finished; the added one waits");
  loop.sendActionsForControlEvents(256);
  t.eq(take(), [["later", 256]], "the new target runs next time");

  // Add and remove in a loop: nothing piles up.
  var before = ext.kept();
  for (var i = 0; i < 200; ++i) {
    var f = function () {};
    loop.addTargetWithActionForControlEvents({}, f, 256);
    loop.removeTargetWithActionForControlEvents(undefined, f, 256);
  }
  t.eq(ext.kept() <= before + 1, true, "removed records are released: " + ext.kept());

  // A plain target and function kept only by the record survive collections.
  loop.addTargetWithActionForControlEvents({ tag: "kept" }, function () { "use strict"; heard.push(this.tag); }, 2);
  t.gc({ shrink: true });
  loop.sendActionsForControlEvents(2);
  t.eq(take(), ["kept"], "traced while held");

  // The control goes first: its records go with it.
  var count = ext.kept();
  loop.release();
  t.after(1, function () {
    t.ok(ext.kept() < count, "the records went with their control: " + ext.kept() + " < " + count);
    // A throwing target is reported and the next still runs.
    var thrower = cc.ControlButton.create("x", "Arial", 10);
    thrower.addTargetWithActionForControlEvents(null, function () { throw new Error("boom"); }, 256);
    thrower.addTargetWithActionForControlEvents(null, record("after"), 256);
    __hp.start();
    __hp.reports();
    thrower.sendActionsForControlEvents(256);
    t.eq(__hp.reports().join("\n").split("boom").length - 1, 1, "the exception is reported once");
    t.eq(take().map(function (h) { return h[0]; }), ["after"], "and the next target still runs");

    // A control whose object was linked anew by ctor has no object: its targets are not called.
    var orphan = cc.ControlButton.create("o", "Arial", 10);
    orphan.setPreferredSize({ width: 16, height: 16 });
    orphan.setPosition(8, 8);
    scene.addChild(orphan);
    orphan.addTargetWithActionForControlEvents(null, record("orphan"), 1);
    orphan.ctor();
    t.logs();
    tap(8, 8);
    t.eq(t.logs().filter(function (l) { return l === "Failed to get proxy for control button"; }).length, 1,
         "logged once");
    t.eq(take(), [], "nothing called");
  });
});
