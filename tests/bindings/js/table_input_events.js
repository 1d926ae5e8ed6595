// The listener and event classes: init rows, the function-taking creates, event accessors and
// constructors, custom and acceleration events injected through the dispatcher.
require("lib/table_checks.js");
var t = __t, fails = tableChecks.table;
var d = cc.Director.getInstance().getEventDispatcher();

["EventListenerTouchOneByOne", "EventListenerTouchAllAtOnce", "EventListenerKeyboard", "EventListenerMouse",
 "EventListenerAcceleration", "EventListenerCustom", "EventListenerFocus"].forEach(function (name) {
  t.ok(Object.getPrototypeOf(cc[name].prototype) === cc.EventListener.prototype, name + " extends EventListener");
});
["EventMouse", "EventAcceleration", "EventCustom", "EventFocus"].forEach(function (name) {
  t.ok(Object.getPrototypeOf(cc[name].prototype) === cc.Event.prototype, name + " extends Event");
});

// A bare listener has no type until init.
var one = new cc.EventListenerTouchOneByOne();
t.eq(one.init(), true, "init");
one.setSwallowTouches(true);
t.eq(one.isSwallowTouches(), true, "swallow touches");
t.eq([new cc.EventListenerTouchAllAtOnce().init(), new cc.EventListenerKeyboard().init(),
      new cc.EventListenerMouse().init(), new cc.EventListenerFocus().init()], [true, true, true, true], "init rows");
t.ok(cc.EventListenerTouchOneByOne.create().isSwallowTouches() === false, "a hand-made create gets the table rows");
t.ok(cc.EventListenerFocus.create() instanceof cc.EventListenerFocus, "focus create");

// Events.
var mouse = new cc.EventMouse(3);
t.eq([mouse.getButton(), mouse.getLocationX(), mouse.getLocationY(), mouse.getScrollX(), mouse.getScrollY()],
     [-1, 0, 0, 0, 0], "a new mouse event");
mouse.setLocation(10, 20.5);
mouse.setScrollData(1, 2);
mouse.setButton(2);
t.eq([mouse.getButton(), mouse.getLocationX(), mouse.getLocationY(), mouse.getScrollX(), mouse.getScrollY()],
     [2, 10, 20.5, 1, 2], "set");
t.eq(new cc.EventCustom("ready").getEventName(), "ready", "custom name");
t.eq(new cc.EventCustom(12).getEventName(), "12", "a number as name");
t.eq(new cc.EventCustom().getEventName(), "undefined", "no name");
t.ok(new cc.EventAcceleration({ x: 1 }) instanceof cc.EventAcceleration, "acceleration from x only");
fails([
  ["setButton('x')", function () { mouse.setButton("x"); }, "js_kite_EventMouse_setMouseButton : Error processing arguments",
   "js_kite_EventMouse_setMouseButton"],
  ["setScrollData(1)", function () { mouse.setScrollData(1); },
   "js_kite_EventMouse_setScrollData : wrong number of arguments: 1, was expecting 2", null],
  ["new EventMouse()", function () { new cc.EventMouse(); }, "js_kite_EventMouse_constructor : Error processing arguments",
   "js_kite_EventMouse_constructor"],
  ["new EventAcceleration(1)", function () { new cc.EventAcceleration(1); },
   "js_kite_EventAcceleration_constructor : Error processing arguments", "js_kite_EventAcceleration_constructor"],
  ["new EventFocus(null, null)", function () { new cc.EventFocus(null, null); },
   "js_kite_EventFocus_constructor : Error processing arguments", "js_kite_EventFocus_constructor"],
  ["new EventFocus({}, null)", function () { new cc.EventFocus({}, null); }, "Invalid Native Object",
   "js_kite_EventFocus_constructor"],
  ["new EventFocus(node, node)", function () { new cc.EventFocus(new cc.Node(), new cc.Node()); },
   "js_kite_EventFocus_constructor : Error processing arguments", "js_kite_EventFocus_constructor"],
  ["custom create(1)", function () { cc.EventListenerCustom.create("x"); },
   "js_kite_EventListenerCustom_create : wrong number of arguments", null],
  ["acceleration create()", function () { cc.EventListenerAcceleration.create(); },
   "js_kite_EventListenerAcceleration_create : wrong number of arguments", null],
  ["focus create(1)", function () { cc.EventListenerFocus.create(1); },
   "js_kite_EventListenerFocus_create : wrong number of arguments", null],
  ["acceleration init()", function () { new cc.EventListenerAcceleration().init(); },
   "js_kite_EventListenerAcceleration_init : wrong number of arguments: 0, was expecting 1", null],
]);

// Custom listener: once per dispatch, the event's object, this the class object.
var heard = [];
var custom = cc.EventListenerCustom.create("ready", function (ev) { heard.push([this === cc.EventListenerCustom, ev, arguments.length]); });
d.addEventListenerWithFixedPriority(custom, 1);
var event = new cc.EventCustom("ready");
d.dispatchEvent(event);
t.eq(heard.length, 1, "called once");
t.ok(heard[0][0] && heard[0][1] === event && heard[0][2] === 1, "this, event, one argument");

// Acceleration listeners: by create and by init.
var acc = [];
var byCreate = cc.EventListenerAcceleration.create(function (a, ev) { acc.push(["create", a, ev instanceof cc.EventAcceleration, this === cc.EventListenerAcceleration]); });
var bare = new cc.EventListenerAcceleration();
t.eq(bare.init(function (a) { acc.push(["init", a.x, this === bare]); }), true, "init with a function");
d.addEventListenerWithFixedPriority(byCreate, 2);
d.addEventListenerWithFixedPriority(bare, 3);
t.gc({ shrink: true });
d.dispatchEvent(new cc.EventAcceleration({ x: 1, y: 2, z: 3, timestamp: 4 }));
t.eq(acc, [["create", { x: 1, y: 2, z: 3, timestamp: 4 }, true, true], ["init", 1, true]], "both heard the acceleration");
acc = [];
d.dispatchEvent(new cc.EventAcceleration({ x: 1 }));
var partial = acc[0][1];
t.ok(partial.x === 1 && isNaN(partial.y) && isNaN(partial.z) && isNaN(partial.timestamp), "missing fields are NaN");
d.removeListener(custom);
d.removeListener(byCreate);
d.removeListener(bare);
t.logs();
