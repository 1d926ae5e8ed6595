// The hand-written registration: where each function goes, its declared length and attributes.
var t = __t;
var global = (function () { return this; })();
var proto = "proto", fixed = "fixed";
// [holder, name, length, kind]
[
  [cc.Node.prototype, "retain", 0, proto], [cc.Node.prototype, "release", 0, proto],
  [cc.EventListener.prototype, "retain", 0, proto], [cc.Touch.prototype, "release", 0, proto],
  [cc.EventTouch.prototype, "getTouches", 0, proto], [cc.EventTouch.prototype, "setTouches", 0, proto],
  [cc.GLProgram.prototype, "retain", 0, proto],
  [cc.Node.prototype, "onEnter", 0, proto], [cc.Node.prototype, "onExitTransitionDidStart", 0, proto],
  [cc.Node.prototype, "init", 0, proto],
  [cc.Node.prototype, "schedule", 1, proto], [cc.Node.prototype, "scheduleOnce", 1, proto],
  [cc.Node.prototype, "scheduleUpdateWithPriority", 1, proto], [cc.Node.prototype, "unscheduleUpdate", 0, proto],
  [cc.Node.prototype, "scheduleUpdate", 0, proto], [cc.Node.prototype, "unschedule", 1, proto],
  [cc.Node.prototype, "unscheduleAllCallbacks", 0, proto],
  [cc.Component.prototype, "onEnter", 0, proto], [cc.Component.prototype, "onExit", 0, proto],
  [cc.Scheduler.prototype, "resumeTarget", 1, proto], [cc.Scheduler.prototype, "unscheduleAllCallbacks", 1, proto],
  [cc.Scheduler.prototype, "isTargetPaused", 1, proto],
  [cc.EventListenerTouchOneByOne, "create", 0, fixed], [cc.EventListenerKeyboard, "create", 0, fixed],
  [cc.Action.prototype, "retain", 0, proto], [cc.Animation.prototype, "release", 0, proto],
  [cc.SpriteFrame.prototype, "retain", 0, proto],
  [cc.MenuItem.prototype, "setCallback", 2, proto],
  [cc, "registerTargetedDelegate", 1, fixed], [cc, "registerStandardDelegate", 1, fixed],
  [cc, "unregisterTouchDelegate", 1, fixed],
  [cc.CallFunc, "create", 1, fixed], [cc.CallFunc.prototype, "initWithFunction", 1, proto],
  [global, "garbageCollect", 1, fixed], [console, "log", 1, fixed],
].forEach(function (row) {
  var d = Object.getOwnPropertyDescriptor(row[0], row[1]);
  var what = row[1] + " (" + row[3] + ")";
  t.ok(d && typeof d.value === "function", what + " is an own function");
  if (!d) return;
  t.eq(d.value.length, row[2], what + " length");
  t.eq([d.enumerable, d.configurable, d.writable],
       row[3] === proto ? [true, false, true] : [false, false, false], what + " attributes");
});

t.ok(cc.Node.prototype.retain === cc.Action.prototype.retain, "one retain for every class");
t.ok(cc.Node.prototype.release === cc.SpriteFrame.prototype.release, "one release for every class");
cc.registerTargetedDelegate = 5;
t.eq(typeof cc.registerTargetedDelegate, "function", "read-only on cc");

// The classes declared for the hand-written layer: names, parents, constructor kinds.
[
  [cc.Label, cc.SpriteBatchNode], [cc.TMXLayer, cc.SpriteBatchNode], [cc.SpriteBatchNode, cc.Node],
  [cc.Menu, cc.Layer], [cc.LayerMultiplex, cc.Layer], [cc.MenuItemFont, cc.MenuItemLabel],
  [cc.MenuItemToggle, cc.MenuItem], [cc.BezierTo, cc.BezierBy], [cc.CatmullRomBy, cc.CardinalSplineBy],
  [cc.CallFunc, cc._CallFunc], [cc.ActionInterval, cc.FiniteTimeAction], [cc.Sequence, cc.ActionInterval],
].forEach(function (pair) {
  t.eq(Object.getPrototypeOf(pair[0].prototype) === pair[1].prototype, true, pair[0].name + " extends " + pair[1].name);
});
t.eq(cc.PlistParser.name, "PlistParser", "the parser's script name");
["Action", "ActionInterval", "FileUtils", "PlistParser"].forEach(function (name) {
  t.throws(function () { new cc[name](); }, undefined, name + " refuses construction");
});
t.ok(new cc.Sequence() instanceof cc.Action, "own constructors link a native");

// retain, release, init, console.log.
var node = new cc.Node();
var count = __m.refCount(node);
node.retain();
t.eq(__m.refCount(node), count + 1, "retain");
node.release();
t.eq(__m.refCount(node), count, "release");
t.throws(function () { cc.Node.prototype.retain.call({}); }, "Invalid Native Object.");
t.throws(function () { cc.Node.prototype.release.call(5); }, "Invalid Native Object.");
t.eq(node.init(), true, "Node init");
t.throws(function () { console.log(); }, "js_console_log : wrong number of arguments");
t.throws(function () { console.log("a", "b"); }, "js_console_log : wrong number of arguments");
t.logs();
console.log({ toString: function () { return "text form"; } });
console.log(12.5);
t.eq(t.logs(), ["text form", "12.5"], "console.log writes the text conversion");
t.eq(garbageCollect(1, 2, 3), undefined, "garbageCollect ignores its arguments");

// Every native taken from a script object is checked for its class, this included.
var action = new cc.Sequence();
[
  [function () { cc.Node.prototype.schedule.call(action, function () {}); }, "Invalid Native Object"],
  [function () { cc.Node.prototype.scheduleUpdate.call(action); }, "Invalid Native Object"],
  [function () { cc.Node.prototype.unscheduleAllCallbacks.call({}); }, "Invalid Native Object"],
  [function () { cc.Node.prototype.onEnter.call(action); }, "Invalid Native Object."],
  [function () { cc.Component.prototype.onExit.call(node); }, "Invalid Native Object."],
  [function () { cc.Scheduler.prototype.pauseTarget.call(node, {}); }, "Invalid Native Object"],
  [function () { cc.Scheduler.prototype.scheduleCallbackForTarget.call(node, {}, function () {}); }, "Invalid Native Object"],
  [function () { cc.MenuItem.prototype.setCallback.call(node, function () {}); }, "Invalid Native Object"],
  [function () { cc.CallFunc.prototype.initWithFunction.call(action, function () {}); }, "Invalid Native Object"],
  [function () { cc.EventTouch.prototype.getTouches.call(node); }, "js_kite_EventTouch_getTouches : Invalid Native Object"],
  [function () { cc.EventTouch.prototype.setTouches.call(new cc.Touch(), []); }, "js_kite_EventTouch_setTouches : Invalid Native Object"],
].forEach(function (row, i) { t.throws(row[0], row[1], "class check " + i); });

// Proxy creation through the Node instance: the most-derived registered class, else Node's.
var sprite = __m.asNode("sprite");
t.ok(sprite instanceof cc.Sprite, "a sprite handed out as a node arrives as a sprite");
t.ok(__m.asNode() === sprite, "the same native, the same object");
var own = __m.asNode("app layer");
t.eq([own instanceof cc.Node, own instanceof cc.Layer], [true, false], "a class without a script class gets Node's");
