// The failure matrix of the family style, on the core classes.
require("lib/table_checks.js");
var t = __t;
var d = new cc.EventDispatcher();
var touch = new cc.Touch();
var listener = cc.EventListener.prototype;
var B = "js_kite_EventDispatcher_";

function throwingString() { return { toString: function () { throw new Error("boom"); } }; }
var plain = {};

tableChecks.table([
  // `this` without a native, or with one of another class.
  ["prototype as this", function () { cc.EventDispatcher.prototype.isEnabled(); }, B + "isEnabled : Invalid Native Object", B + "isEnabled"],
  ["plain this", function () { d.isEnabled.call(plain); }, B + "isEnabled : Invalid Native Object", B + "isEnabled"],
  ["primitive this", function () { d.isEnabled.call(5); }, B + "isEnabled : Invalid Native Object", B + "isEnabled"],
  ["this of another class", function () { d.isEnabled.call(touch); }, B + "isEnabled : Invalid Native Object", B + "isEnabled"],
  ["renamed row under the native name", function () { touch.getId.call(d); }, "js_kite_Touch_getID : Invalid Native Object", "js_kite_Touch_getID"],
  // Counts: fixed and default-argument forms, with numbers, unlogged.
  ["fixed count", function () { d.setEnabled(); }, B + "setEnabled : wrong number of arguments: 0, was expecting 1", null],
  ["fixed count, too many", function () { d.isEnabled(1, 2); }, B + "isEnabled : wrong number of arguments: 2, was expecting 0", null],
  ["default-argument count", function () { d.pauseTarget(); }, B + "pauseEventListenersForTarget : wrong number of arguments: 0, was expecting 1", null],
  ["default-argument count, too many", function () { d.resumeTarget(1, 2, 3); }, B + "resumeEventListenersForTarget : wrong number of arguments: 3, was expecting 1", null],
  ["count of a renamed row", function () { cc.Configuration.getInstance().dumpInfo(1); }, "js_kite_Configuration_getInfo : wrong number of arguments: 1, was expecting 0", null],
  // Statics and overloads: without numbers.
  ["static count", function () { cc.Configuration.getInstance(1); }, "js_kite_Configuration_getInstance : wrong number of arguments", null],
  ["static count 2", function () { cc.Configuration.destroyInstance(undefined); }, "js_kite_Configuration_destroyInstance : wrong number of arguments", null],
  ["no alternative fits", function () { d.removeListeners(NaN); }, B + "removeEventListenersForTarget : wrong number of arguments", null],
  ["no alternative of that count", function () { d.removeListeners(1, 2, 3); }, B + "removeEventListenersForTarget : wrong number of arguments", null],
  ["two arguments, first no object", function () { d.removeListeners(1, true); }, B + "removeEventListenersForTarget : wrong number of arguments", null],
  // Conversions.
  ["a prototype as an object argument", function () { d.setPriority(cc.EventListener.prototype, 1); }, "Invalid Native Object", B + "setPriority"],
  ["null for an object", function () { d.dispatchEvent(null); }, B + "dispatchEvent : Error processing arguments", B + "dispatchEvent"],
  ["undefined for an object", function () { d.dispatchEvent(undefined); }, B + "dispatchEvent : Error processing arguments", B + "dispatchEvent"],
  ["number for an object", function () { d.dispatchEvent(3); }, B + "dispatchEvent : Error processing arguments", B + "dispatchEvent"],
  ["a native of another class", function () { d.dispatchEvent(touch); }, B + "dispatchEvent : Error processing arguments", B + "dispatchEvent"],
  ["a listener where an event is expected", function () { d.removeListener(new cc.Event(1)); }, B + "removeEventListener : Error processing arguments", B + "removeEventListener"],
  ["object without a native", function () { d.dispatchEvent(plain); }, "Invalid Native Object", B + "dispatchEvent"],
  ["object without a native in an overload", function () { d.removeListeners(plain); }, "Invalid Native Object", B + "removeEventListenersForTarget"],
  ["int argument NaN", function () { touch.setTouchInfo("abc", 1, 2); }, "js_kite_Touch_setTouchInfo : Error processing arguments", "js_kite_Touch_setTouchInfo"],
  // Constructors.
  ["constructor conversion", function () { new cc.EventKeyboard("a", true); }, "js_kite_EventKeyboard_constructor : Error processing arguments", "js_kite_EventKeyboard_constructor"],
  ["constructor conversion, absent", function () { new cc.Event(); }, "js_kite_Event_constructor : Error processing arguments", "js_kite_Event_constructor"],
]);

// A failed conversion with an exception pending: logged, and the exception stays.
t.logs();
var thrown = t.throws(function () { d.removeCustomListeners(throwingString()); });
t.eq(thrown.message, "boom", "the pending exception is the one the script sees");
var lines = t.logs();
t.eq(lines[1], B + "removeCustomEventListeners : Error processing arguments", "still logged");

// Conversions go on after a failure: every argument is read (its valueOf runs).
var reads = [];
function counted(v) { return { valueOf: function () { reads.push(v); return v; } }; }
t.throws(function () { touch.setTouchInfo("abc", counted(1), counted(2)); });
t.eq(reads, [1, 2], "later conversions ran after the failed one");
// An object without a native stops at once.
reads = [];
t.throws(function () { d.addEventListenerWithFixedPriority(plain, counted(3)); }, "Invalid Native Object");
t.eq(reads, [], "nothing after an object without a native");

// A failure leaves the result slot alone: the call's value is never assigned.
var result = "untouched";
try { result = d.isEnabled(5); } catch (e) {}
t.eq(result, "untouched", "no result on failure");

// Refusing constructors throw a catchable TypeError (the family's uncatchable end is mended).
[["Configuration", function () { return new cc.Configuration(); }],
 ["EventListener", function () { return new cc.EventListener(); }],
 ["EventListener called", function () { return cc.EventListener(); }]].forEach(function (row) {
  t.logs();
  var e = t.throws(row[1], (row[0] === "Configuration" ? "cc.Configuration" : "cc.EventListener") + " is not constructible", row[0]);
  t.ok(e instanceof TypeError, row[0] + ": a TypeError");
  t.eq(t.logs(), [], row[0] + ": unlogged");
});
