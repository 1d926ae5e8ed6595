// Node, component and menu events through the host, in a running scene.
var t = __t, ev = __ev;
var calls = [];
function record(name) {
  return function () {
    calls.push([name, arguments.length, arguments[0], ev.calledFromScript()]);
    if (name === "enter") ktest.Node.prototype.onEnter.call(this);
    if (name === "exit") ktest.Node.prototype.onExit.call(this);
  };
}
var node = new ktest.Node();
node.onEnter = record("enter");
node.onExit = record("exit");
var child = new ktest.Node();
child.onEnter = record("child enter");
node.addChild(child);
var plain = new ktest.Node(); // no overrides: its schedules still follow it
node.addChild(plain);

var first = ev.wrapperCount();
ev.schedule(node);
ev.addNull(node);
ev.schedule(node);
ev.schedule(plain);
function states(key) { return ev.wrappers(first, 3).map(function (w) { return w[key]; }); }
t.eq(states("paused"), [true, true, true], "schedules wait while the nodes are not running");

ev.run(node);
t.after(3, function () {
  t.eq(calls, [["enter", 1, 1, false], ["child enter", 1, 1, false]],
       "onEnter once each, with the single argument 1; the base call does not come back");
  t.eq(states("paused"), [false, false, false], "resumed on enter, past the null entry and without an override");
});
t.after(6, function () {
  t.ok(ev.wrappers(first, 1)[0].ticks > 0, "the resumed wrapper ticks");
  t.eq(ev.listed(node), true, "listed while scheduled");
  calls = [];
  ev.run(null); // the scene is replaced: exit, then clean-up (and the nodes die with it)
});
t.after(9, function () {
  t.eq(calls, [["exit", 1, 1, false]], "onExit once");
  t.eq(states("scheduled"), [false, false, false], "clean-up unscheduled every wrapper, past the null entry");
});

// Direct events.
var other = new ktest.Node();
var direct = [];
[2, 3, 6, 7, 8, 9, 11, 99, -1].forEach(function (type) {
  t.eq(ev.send(type, other, 0), 0, "type " + type + " is ignored");
});
t.eq(ev.send(), 0, "a null event");
t.eq(ev.send(0), 0, "no data");
t.eq(ev.send(0, {}, 0), 0, "a native that never reached scripts");
t.eq(ev.send(0, other, 2), 0, "onEnterTransitionDidFinish not overridden");
other.onEnterTransitionDidFinish = function (a) { direct.push(["finish", a]); };
other.onExitTransitionDidStart = function () { throw new Error("start threw"); };
t.eq(ev.send(0, other, 2), 1, "overridden");
t.eq(ev.send(0, other, 3), 0, "a throwing override gives 0, and its exception stays in the host");
t.eq(ev.send(0, other, 4), 0, "clean-up gives 0");
t.eq(ev.send(0, other, 9), 0, "an unknown action");
t.eq(direct, [["finish", 1]], "the transition call");
other.onEnter = 5;
t.eq(ev.send(0, other, 0), 0, "a number is no override");
other.onEnter = { not: "a function" };
t.eq(ev.send(0, other, 0), 0, "an object that is not a function overrides, and the call fails");

// Clean-up by itself: every wrapper, past a null entry; a later enter resumes nothing.
var lone = new ktest.Node();
var loneFirst = ev.wrapperCount();
ev.schedule(lone);
ev.addNull(lone);
ev.schedule(lone);
t.eq(ev.send(0, lone, 4), 0, "clean-up");
t.eq(ev.wrappers(loneFirst, 2).map(function (w) { return w.scheduled; }), [false, false], "both unscheduled");
t.eq(ev.listed(lone), false, "forgotten");
ev.send(0, lone, 0);
t.eq(ev.wrappers(loneFirst, 2).map(function (w) { return w.scheduled; }), [false, false], "an enter resumes nothing");
ev.schedule(lone);
ev.send(0, lone, 0);
t.eq(ev.wrappers(loneFirst + 2, 1)[0].paused, false, "a new schedule follows the node again");
ev.send(0, lone, 1);
t.eq(ev.wrappers(loneFirst + 2, 1)[0].paused, true, "paused on exit");

// Components: schedules through the Director's scheduler.
var comp = ev.component(other);
var compFirst = ev.wrapperCount();
ev.schedule(comp);
comp.onEnter = function (a) { direct.push(["comp enter", a]); };
comp.update = function (a) { direct.push(["comp update", a]); return 1; };
direct = [];
t.eq(ev.send(10, comp, 0), 1, "component enter");
t.eq(ev.wrappers(compFirst, 1)[0].paused, false, "resumed");
t.eq(ev.send(10, comp, 1), 0, "component exit without an override");
t.eq(ev.wrappers(compFirst, 1)[0].paused, true, "paused");
t.eq(ev.send(10, comp, 2), 1, "update");
t.eq(ev.send(10, comp, 3), 0, "an unknown component action");
t.eq(direct, [["comp enter", 1], ["comp update", 1]], "component calls");

// Menu items: the callback and its this are the record's two slots.
var item = {};
__p.link(item);
t.eq(ev.send(1, item), 1, "no callback: 1, nothing called");
var seen = [];
ev.setSlot(item, 0, function (sender) { seen.push([this === item, sender === item]); });
t.eq(ev.send(1, item), 1, "clicked");
var target = {};
ev.setSlot(item, 1, target);
ev.setSlot(item, 0, function (sender) { seen.push([this === target, sender === item]); });
ev.send(1, item);
ev.setSlot(item, 1, 5);
ev.setSlot(item, 0, function () { "use strict"; seen.push([this === null]); throw new Error("click threw"); });
t.eq(ev.send(1, item), 1, "a throwing callback still gives 1");
t.eq(seen, [[true, true], [true, true], [true]], "this is the item, then slot 1; a number is not used as this");
t.eq(ev.send(1, {}), 0, "an item that never reached scripts");
t.eq(ev.setSlot({}, 0, 1), true, "setReservedSlot is always true");
