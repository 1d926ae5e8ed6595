// The host's general callers, the override test, parseConfig and the touches handlers.
var t = __t, ev = __ev;
t.eq(ev.callOwner(5, "f"), [false, 7777], "an owner that is not an object is not used");
t.eq(ev.callOwner(null, "f"), [false, 7777], "null owner");
t.eq(ev.callOwner({ f: function (a, b) { return [this.k, a + b]; }, k: "me" }, "f", 1, 2), [true, ["me", 3]], "a call");
t.eq(ev.callOwner({}, "missing"), [false, 7777], "missing");
t.eq(ev.callOwner({ f: undefined }, "f"), [false, 7777], "undefined");
t.eq(ev.callOwner({ f: null }, "f")[0], false, "null is not callable");
t.eq(ev.callOwner(Object.create({ f: function () { return 1; } }), "f"), [true, 1], "inherited");
t.eq(ev.callOwner({ f: function () { throw new Error("owner threw"); } }, "f")[0], false,
     "a throwing method: false, and the exception does not reach this script");
var trap = new Proxy({}, { has: function () { throw new Error("has threw"); } });
t.eq(ev.callOwner(trap, "f")[0], false, "a throwing has");

t.eq(ev.callThis(undefined, undefined), 7777, "undefined this and function: nothing");
t.eq(ev.callThis(5, function () { return 1; }), 7777, "a number this is not used");
t.eq(ev.callThis({ v: 3 }, function (a) { return this.v + a; }, 4), 7, "a call with this");
t.eq(ev.callThis(null, function () { return this === globalThis; }), true, "null this");
t.eq(ev.callThis(undefined, function () { throw new Error("this threw"); }), 7777, "a throwing function");

t.eq(ev.overridden({ onEnter: 5 }, "onEnter"), false, "a number is no override");
t.eq(ev.overridden({ onEnter: "s" }, "onEnter"), false, "a string is no override");
t.eq(ev.overridden({ onEnter: null }, "onEnter"), false, "null");
t.eq(ev.overridden({}, "onEnter"), false, "missing");
t.eq(ev.overridden({ onEnter: {} }, "onEnter"), true, "an object that is not a function overrides");
t.eq(ev.overridden(new ktest.Node(), "onEnter"), false, "the native twin is not an override");
var n = new ktest.Node();
n.onEnter = function () {};
t.eq(ev.overridden(n, "onEnter"), true, "a script function overrides");
t.eq(ev.overridden({ get onEnter() { throw new Error("g"); } }, "onEnter"), false, "a throwing getter");

t.eq(ev.parseConfig("[]"), false, "no __onParseConfig");
var got = null;
globalThis.__onParseConfig = function (type, text) { got = [type, text]; };
t.eq(ev.parseConfig("[{\"id\": 1}]"), true, "parseConfig");
t.eq(got, [1, "[{\"id\": 1}]"], "type 1 and the text");

// Several touches: a rooted array of fresh touch objects, unlinked after the call.
var owner = {};
__p.link(owner);
var kept = null;
owner.onTouchesBegan = function (touches, event) {
  kept = touches;
  return [touches.length, touches[0].getId(), touches[1].getId(), event];
};
t.eq(ev.touches(owner, 0, 2), true, "the call's success");
t.eq(kept.length, 2, "two touches");
t.throws(function () { kept[0].getId(); }, "js_kite_Touch_getID : Invalid Native Object", "a kept touch is unlinked");
t.eq(ev.touches(owner, 1, 1), false, "no onTouchesMoved");
t.eq(ev.touches({}, 0, 1), false, "no record");
owner.onTouchesEnded = function () { throw new Error("ended threw"); };
t.eq(ev.touches(owner, 2, 1), false, "a throwing method");
var custom = { onTouchesCancelled: function (touches) { got = [arguments.length, touches.length]; } };
t.eq(ev.touches(null, 3, 3, custom), true, "executeCustomTouchesEvent is always true");
t.eq(got, [1, 3], "one argument, the array");
t.eq(ev.customTouch({ onTouchBegan: function (touch) { kept = touch; return touch.getId() * 2; } }, 0), 10,
     "executeCustomTouchEvent gives the script's value");
t.throws(function () { kept.getLocation(); }, "js_kite_Touch_getLocation : Invalid Native Object", "unlinked");
t.eq(ev.customTouch({}, 7), undefined, "an unknown code calls nothing");

// Touch records through sendEvent.
var receiver = {};
__p.link(receiver);
var touched = [];
receiver.onTouchBegan = function (touch, event) { touched.push(["one", touch.getId(), event]); return true; };
receiver.onTouchEnded = function () { touched.push(["ended"]); return "yes"; };
receiver.onTouchesMoved = function (touches, event) { touched.push(["several", touches.length, event]); };
t.eq(ev.sendTouch(4, receiver, 0), 1, "a single touch that returned true");
t.eq(ev.sendTouch(4, receiver, 2), 0, "a value that is not true");
t.eq(ev.sendTouch(4, receiver, 1), 0, "no method");
t.eq(ev.sendTouch(5, receiver, 1), 1, "several touches: the call's success");
t.eq(ev.sendTouch(5, receiver, 0), 0, "no method for several");
t.eq(ev.sendTouch(4, {}, 0), 0, "no record");
t.eq(touched, [["one", 3, null], ["ended"], ["several", 1, null]], "touch records");
