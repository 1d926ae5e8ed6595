// Components and their container: lengths, construction, the rows' conversions and failures, a
// script component's update each frame, and an owner that dies first.
require("lib/table_checks.js");
var t = __t;
var P = cc.Component.prototype;
var count = function (name, given, expected) {
  return "js_kite_Component_" + name + " : wrong number of arguments: " + given + ", was expecting " + expected;
};
var args = function (name) { return "js_kite_Component_" + name + " : Error processing arguments"; };

// [function, length]
[[P.setEnabled, 1], [P.setName, 1], [P.isEnabled, 0], [P.update, 1], [P.getOwner, 0], [P.init, 0],
 [P.setOwner, 1], [P.getName, 0], [P.ctor, 0], [cc.Component.create, 0], [P.onEnter, 0], [P.onExit, 0],
 [cc.ComponentContainer.prototype.visit, 1], [cc.ComponentContainer.prototype.remove, 1],
 [cc.ComponentContainer.prototype.removeAll, 0], [cc.ComponentContainer.prototype.add, 1],
 [cc.ComponentContainer.prototype.isEmpty, 0], [cc.ComponentContainer.prototype.getComponent, 1],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq([Object.getPrototypeOf(P), Object.getPrototypeOf(cc.ComponentContainer.prototype)],
     [Object.prototype, Object.prototype], "no parents");

// Construction.
var made = new cc.Component();
t.eq([made.isEnabled(), made.getName(), made.getOwner(), made.init()], [true, "", null, true],
     "new: enabled, no name, no owner; init true");
var created = cc.Component.create();
t.ok(created instanceof cc.Component, "create gives a component");
var sub = Object.create(P), seen = null;
sub._ctor = function (a) { seen = a; };
sub.ctor(5);
t.eq([seen, sub.isEnabled()], [5, true], "ctor binds a native and passes on to _ctor");
t.throws(function () { new cc.ComponentContainer(); }, "cc.ComponentContainer is not constructible",
         "ComponentContainer cannot be constructed");

// setEnabled: [value, enabled after]
[["0", true], [0, false], [NaN, false], [null, false], [undefined, false], ["", false], [{}, true], [1, true]]
  .forEach(function (row) {
    made.setEnabled(row[0]);
    t.eq(made.isEnabled(), row[1], "setEnabled(" + JSON.stringify(row[0]) + ")");
  });
made.setName("brain");
t.eq(made.getName(), "brain", "setName");

// Failures: [what, call, message, logged function or null]
var plain = {};
tableChecks.table([
  ["create one", function () { cc.Component.create(1); }, "js_kite_Component_create : wrong number of arguments", null],
  ["setOwner null", function () { made.setOwner(null); }, args("setOwner"), "js_kite_Component_setOwner"],
  ["setOwner number", function () { made.setOwner(3); }, args("setOwner"), "js_kite_Component_setOwner"],
  ["setOwner plain", function () { made.setOwner(plain); }, "Invalid Native Object", "js_kite_Component_setOwner"],
  ["setName none", function () { made.setName(); }, count("setName", 0, 1), null],
  ["update two", function () { made.update(1, 2); }, count("update", 2, 1), null],
  ["getName on plain", function () { P.getName.call(plain); }, "js_kite_Component_getName : Invalid Native Object",
   "js_kite_Component_getName"],
  ["getComponent on plain", function () { cc.ComponentContainer.prototype.getComponent.call(plain, "x"); },
   "js_kite_ComponentContainer_get : Invalid Native Object", "js_kite_ComponentContainer_get"],
  ["isEmpty on plain", function () { cc.ComponentContainer.prototype.isEmpty.call(plain); },
   "js_kite_ComponentContainer_isEmpty : Invalid Native Object", "js_kite_ComponentContainer_isEmpty"],
]);

// Through a node: add twice by one name, remove what is not there, get what nobody has.
var holder = new cc.Node();
holder.retain();
var first = new cc.Component(), second = new cc.Component();
first.setName("a");
second.setName("a");
t.eq([holder.addComponent(first), holder.addComponent(second)], [true, false], "a second 'a' is refused");
t.ok(holder.getComponent("a") === first, "the first stays");
t.ok(first.getOwner() === holder, "and has the node as owner");
t.eq([holder.removeComponent("b"), holder.getComponent("b")], [false, null], "remove and get of a missing name");

// A script component's update each frame; calling the row from the override does not loop.
var ticks = [], deltas = [], nested = 0;
var brain = new cc.Component();
brain.setName("brain");
brain.update = function (dt) {
  ticks.push(t.frame ? t.frame() : ticks.length);
  deltas.push(dt);
  nested++;
  cc.Component.prototype.update.call(this, dt);
  nested--;
};
var runner = new cc.Node();
runner.retain();
runner.addComponent(brain);
var scene = __n.scene();
t.after(2, function () {
  scene.addChild(runner);
  runner.scheduleUpdate();
  ticks = [];
  deltas = [];
});
t.after(6, function () { try {
  t.eq(ticks.length, 4, "one update a frame over four frames " + JSON.stringify(ticks));
  t.eq(nested, 0, "the row called from the override returned, without calling the override again");
  // The component event carries no delta: the host passes 1, as to every event method.
  t.eq(deltas, [1, 1, 1, 1], "the override is called with 1");
  runner.removeFromParent();
  runner.release();
} catch (e) { t.fail("update " + e + e.stack); } });

// An owner set from scripts that dies first: getOwner gives null.
var orphan = new cc.Component();
orphan.setName("kept by the holder");
holder.addComponent(orphan);
(function () { orphan.setOwner(new cc.Node()); })();
t.ok(orphan.getOwner() instanceof cc.Node, "the owner while it lives");
t.after(3, function () { try {
  t.eq(orphan.getOwner(), null, "null once the owner node died");
  holder.release();
} catch (e) { t.fail("owner " + e + e.stack); } });

// A container handed to scripts is reached only while its node lives: after, the rows answer as
// an empty container and touch nothing.
var shortLived = new cc.Node();
var box = __hp.containerOf(shortLived);
var boxed = new cc.Component();
boxed.setName("boxed");
t.ok(box instanceof cc.ComponentContainer, "the stand-in's class");
t.eq([box.isEmpty(), box.add(boxed), box.isEmpty(), box.getComponent("boxed") === boxed, box.getComponent("x")],
     [true, true, false, true, null], "add, isEmpty and getComponent while the node lives");
t.ok(boxed.getOwner() === shortLived, "the added component's owner");
t.eq(box.remove("boxed"), true, "remove");
box.add(boxed);
t.after(3, function () { try {
  t.eq([box.isEmpty(), box.getComponent("boxed"), box.remove("boxed"), box.add(new cc.Component())],
       [true, null, false, false], "after the node died: empty, nothing found or added");
  box.visit(0.5);
  box.removeAll();
  tableChecks.table([
    ["getComponent none", function () { box.getComponent(); },
     "js_kite_ComponentContainer_get : wrong number of arguments: 0, was expecting 1", null],
    ["add null", function () { box.add(null); }, "js_kite_ComponentContainer_add : Error processing arguments",
     "js_kite_ComponentContainer_add"],
  ]);
} catch (e) { t.fail("container " + e + e.stack); } });
