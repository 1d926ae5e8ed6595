// The four script-made listeners: create, callbacks set on the listener's object, claims.
var t = __t, ev = __ev;
var classes = ["EventListenerTouchOneByOne", "EventListenerTouchAllAtOnce", "EventListenerMouse", "EventListenerKeyboard"];
classes.forEach(function (name) {
  var C = cc[name];
  t.logs();
  t.throws(function () { C.create(1); }, "wrong number of arguments: 1, was expecting 0", name + ".create(1)");
  t.eq(t.logs(), [], name + ": no log line");
  var d = Object.getOwnPropertyDescriptor(C, "create");
  t.eq([d.writable, d.configurable, C.create.length], [false, false, 0], name + ".create is read-only and permanent");
  var l = C.create();
  t.ok(l instanceof C && l instanceof cc.EventListener, name + " objects have their class");
  t.eq(l.checkAvailable(), true, name + ": the forwarders fill its callbacks");
});

var d = ev.dispatcher();
var heard = [];
function listener(name, began) {
  var l = cc.EventListenerTouchOneByOne.create();
  if (began !== undefined) l.onTouchBegan = function (touch, event) {
    heard.push([name, "began", touch instanceof cc.Touch, event instanceof cc.EventTouch]);
    return began();
  };
  l.onTouchMoved = function () { heard.push([name, "moved"]); };
  l.onTouchEnded = function (touch) { heard.push([name, "ended", touch.getId()]); };
  d.addEventListenerWithFixedPriority(l, 1);
  return l;
}
var claims = listener("true", function () { return true; });
listener("false", function () { return false; });
listener("nothing", function () {});
listener("one", function () { return 1; });
listener("text", function () { return "true"; });
listener("throws", function () { throw new Error("began threw"); });
var missing = listener("missing");
var kept = null;
var allAtOnce = cc.EventListenerTouchAllAtOnce.create();
allAtOnce.onTouchesBegan = function (touches, event) {
  kept = touches[0];
  heard.push(["all", "began", touches.length, event instanceof cc.EventTouch]);
};
allAtOnce.onTouchesEnded = function (touches) { heard.push(["all", "ended", touches.length]); };
d.addEventListenerWithFixedPriority(allAtOnce, 2);
t.gc({ shrink: true });

t.after(2, function () {
  t.gc({ shrink: true });
  heard = [];
  t.touch(10, 20);
  var ended = heard.filter(function (e) { return e[1] === "ended"; }).map(function (e) { return e[0]; });
  t.eq(ended, ["true", "all"], "only the listener whose onTouchBegan returned true hears the end");
  var began = heard.filter(function (e) { return e[1] === "began"; });
  t.eq(began.length, 7, "every onTouchBegan ran, and the touches listener");
  t.eq(began[0], ["true", "began", true, true], "touch and event objects of their classes");
  t.throws(function () { kept.getId(); }, "js_kite_Touch_getID : Invalid Native Object", "a kept touch is unlinked");
  // Methods set after the listener was added are used from the next event on.
  missing.onTouchBegan = function () { return true; };
  missing.onTouchEnded = function () { heard.push(["missing", "ended"]); };
  heard = [];
  t.touch(1, 2);
  t.ok(heard.some(function (e) { return e[0] === "missing" && e[1] === "ended"; }), "a method set later is used");
});

// A listener not added is gone in the next frame.
var loose = cc.EventListenerTouchOneByOne.create();
t.after(2, function () {
  t.throws(function () { loose.checkAvailable(); }, "js_kite_EventListener_checkAvailable : Invalid Native Object",
           "an autoreleased listener dies at the frame's end");
});

// Keys and mouse.
var keys = [];
var keyboard = cc.EventListenerKeyboard.create();
keyboard.onKeyPressed = function (code, event) { keys.push(["pressed", code, event instanceof cc.EventKeyboard, this === keyboard]); };
keyboard.onKeyReleased = function (code) { keys.push(["released", code]); };
d.addEventListenerWithFixedPriority(keyboard, 3);
var mice = [];
var mouse = cc.EventListenerMouse.create();
["onMouseDown", "onMouseUp", "onMouseMove", "onMouseScroll"].forEach(function (name) {
  mouse[name] = function (event) { mice.push([name, arguments.length, event instanceof cc.Event]); };
});
d.addEventListenerWithFixedPriority(mouse, 4);
t.after(3, function () {
  ev.key(65, true);
  ev.key(66, false);
  t.eq(keys, [["pressed", 65, true, true], ["released", 66]], "key codes as integers with the event");
  [1, 2, 3, 4].forEach(ev.mouse);
  t.eq(mice.map(function (m) { return m[0]; }), ["onMouseDown", "onMouseUp", "onMouseMove", "onMouseScroll"], "mouse types");
  t.eq(mice[0].slice(1), [1, true], "one argument, the event");
  d.removeAllListeners();
});
