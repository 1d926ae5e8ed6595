// The configuration, event, touch, listener and dispatcher classes through their tables.
var t = __t;

// Configuration: a singleton behind one script object.
var config = cc.Configuration.getInstance();
t.ok(config === cc.Configuration.getInstance(), "getInstance twice gives one object");
t.eq(typeof config.dumpInfo(), "string", "dumpInfo is the information text");
t.eq(typeof config.getMaxTextureSize(), "number", "int result");
t.eq(config.supportsETC(), false, "bool result");
t.eq(config.checkForGLExtension(12), false, "a number as the extension name");
t.eq(config.init(), true, "init runs again");
t.eq(config.getValue("table.missing"), null, "an absent key and no default: null");
t.eq(config.getValue("table.missing", 5), 5, "an absent key gives the default");
config.setValue("table.text", "v");
config.setValue("table.number", 3);
t.eq([config.getValue("table.text"), config.getValue("table.number", "x")], ["v", 3], "values stored");
t.throws(function () { config.getValue(); }, "js_kite_Configuration_getValue : wrong number of arguments: 0, was expecting 1");
t.throws(function () { config.setValue("k"); }, "js_kite_Configuration_setValue : wrong number of arguments: 1, was expecting 2");

// Class shape: prototypes, __nativeObj, attributes and lengths.
t.ok(Object.getPrototypeOf(cc.EventTouch.prototype) === cc.Event.prototype, "EventTouch extends Event");
t.ok(Object.getPrototypeOf(cc.EventKeyboard.prototype) === cc.Event.prototype, "EventKeyboard extends Event");
t.ok(Object.getPrototypeOf(cc.EventCustom.prototype) === cc.Event.prototype, "EventCustom extends Event");
["EventListenerTouchOneByOne", "EventListenerTouchAllAtOnce", "EventListenerMouse", "EventListenerKeyboard",
 "EventListenerCustom"].forEach(function (name) {
  t.ok(Object.getPrototypeOf(cc[name].prototype) === cc.EventListener.prototype, name + " extends EventListener");
  var made = new cc[name]();
  t.ok(made instanceof cc[name] && made.__nativeObj === true, name + ": new makes a linked object");
  t.eq(made.isEnabled(), true, name + ": inherits EventListener's rows");
});
var nativeObj = Object.getOwnPropertyDescriptor(cc.Event.prototype, "__nativeObj");
t.ok(typeof nativeObj.get === "function" && nativeObj.enumerable && !nativeObj.configurable, "__nativeObj: a permanent enumerable getter");
t.eq(cc.Event.prototype.__nativeObj, true, "true on the prototype too");
var getType = Object.getOwnPropertyDescriptor(cc.Event.prototype, "getType");
t.ok(getType.enumerable && !getType.configurable, "functions are enumerable and permanent");
var d = new cc.EventDispatcher();
t.eq([d.resumeTarget.length, d.removeListeners.length, new cc.Touch().setTouchInfo.length, d.isEnabled.length], [1, 1, 3, 0], "lengths");
t.eq(Object.keys(cc.EventDispatcher.prototype).slice(0, 3), ["__nativeObj", "setEnabled", "removeAllListeners"], "table order");

// Event.
var e = new cc.Event(6);
t.eq([e.getType(), e.isStopped(), e.getCurrentTarget()], [6, false, null], "a new event");
e.stopPropagation();
t.eq(e.isStopped(), true, "stopped");
t.eq(new cc.Event("3").getType(), 3, "the type through jsval_to_int32");
var touchEvent = new cc.EventTouch();
t.eq(touchEvent.getEventCode(), 0, "a new touch event");
touchEvent.setEventCode(2);
t.eq([touchEvent.getEventCode(), touchEvent.getType()], [2, 0], "its code, and Event's rows");
var key = new cc.EventKeyboard(5, 0);
t.ok(key instanceof cc.EventKeyboard && key instanceof cc.Event, "a key event");
t.eq(key.getType(), 1, "of the keyboard type");

// Touch.
var touch = new cc.Touch();
t.eq([touch.getId(), touch.getLocationInView(), touch.getStartLocationInView()], [0, { x: 0, y: 0 }, { x: 0, y: 0 }], "a new touch");
touch.setTouchInfo(1, 10, 20);
touch.setTouchInfo(1, 30, 40);
t.eq(touch.getId(), 1, "getId under getID");
t.eq(touch.getStartLocationInView(), { x: 10, y: 20 }, "the start stays");
t.eq(touch.getPreviousLocationInView(), { x: 10, y: 20 }, "the previous point");
t.eq(touch.getLocationInView(), { x: 30, y: 40 }, "the current point");
t.ok(touch.getLocation() !== touch.getLocation(), "each point result is a new object");
touch.setTouchInfo(2, "5.5", null);
t.eq(touch.getLocationInView(), { x: 5.5, y: 0 }, "numbers through ToNumber");

// Dispatcher made by a script: disabled until enabled.
t.eq(d.isEnabled(), false, "a script-made dispatcher starts disabled");
d.setEnabled(true);
t.eq(d.isEnabled(), true, "enabled");

// addCustomListener: the callback gets the EventCustom object, this is the dispatcher.
var calls = [];
var listener = d.addCustomListener("x", function (event) { calls.push([this === d, event]); });
t.ok(listener instanceof cc.EventListenerCustom, "the new custom listener's class");
t.ok(listener.clone() instanceof cc.EventListenerCustom, "clone gives the copy's own class");
t.eq(listener.checkAvailable(), true, "checkAvailable through the virtual call");
var custom = new cc.EventCustom("x");
d.dispatchEvent(custom);
t.eq(calls.length, 1, "called once");
t.ok(calls[0][0], "this is the dispatcher's object");
t.ok(calls[0][1] === custom, "the event's own object");
// A throwing callback is reported and the dispatch goes on.
var after = 0;
d.addCustomListener("x", function () { throw new Error("listener failed"); });
d.addCustomListener("x", function () { after++; });
d.dispatchEvent(new cc.EventCustom("x"));
t.eq([calls.length, after], [2, 1], "listeners after the failing one still run");
d.removeCustomListeners("x");
d.dispatchEvent(custom);
t.eq(calls.length, 2, "removed");
t.eq(d.removeListeners(9), undefined, "an unused listener type removes nothing");
d.removeAllListeners();

// Scene-graph listeners of a running node tree, on the Director's dispatcher.
var director = ktest.Sampler.dispatcher();
var parent = new ktest.Node(), child = new ktest.Node();
parent.addChild(child);
ktest.Sampler.runNode(parent);
var heard = [];
function hear() { heard = []; director.dispatchEvent(new cc.EventCustom("tree")); return heard.sort(); }
t.after(3, function () {
  // One callback for every clone; the event's current target tells who heard.
  var p = director.addCustomListener("tree", function (ev) {
    var target = ev.getCurrentTarget();
    heard.push(target === null ? "fixed" : target === parent ? "parent" : target === child ? "child" : "?");
  });
  director.removeListener(p);
  var onParent = p.clone(), onChild = p.clone();
  director.addEventListenerWithSceneGraphPriority(onParent, parent);
  director.addEventListenerWithSceneGraphPriority(onChild, child);
  t.eq(hear(), ["child", "parent"], "both nodes' listeners hear");
  director.pauseTarget(parent);
  t.eq(hear(), ["child"], "pauseTarget with a node pauses only the node");
  director.resumeTarget(parent);
  t.eq(hear(), ["child", "parent"], "resumed");
  director.pauseTarget(parent, true);
  t.eq(hear(), [], "and with true its descendants");
  director.resumeTarget(parent, 1);
  t.eq(hear(), ["child", "parent"], "all resumed");
  director.removeListeners(parent);
  t.eq(hear(), ["child"], "removeListeners with a node leaves the children's");
  director.addEventListenerWithSceneGraphPriority(p.clone(), parent);
  director.removeListeners(parent, true);
  t.eq(hear(), [], "with true the children's go too");
  var fixed = p.clone();
  director.addEventListenerWithFixedPriority(fixed, 3);
  director.setPriority(fixed, 4);
  t.eq(hear(), ["fixed"], "a fixed-priority listener hears with no target");
  director.removeListener(fixed);
  t.eq(hear(), [], "removed");
});

// A script-made dispatcher is autoreleased: after the frame its object has no native.
var doomed = new cc.EventDispatcher();
t.after(1, function () {
  t.throws(function () { doomed.isEnabled(); }, "js_kite_EventDispatcher_isEnabled : Invalid Native Object", "a dead native's object");
});
