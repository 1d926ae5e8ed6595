// JavaScriptObjCBridge: only registered class methods are reached; numbers arrive as doubles.
var t = __t, m = __n;
var bridge = new JavaScriptObjCBridge("ignored", 1);
t.eq(bridge.__nativeObj, true, "__nativeObj");
function call() { return bridge.callStaticMethod.apply(bridge, arguments); }

// [what, arguments, result, calls recorded]
[
  ["a text result", ["Probe", "version"], "1.2.3", []],
  ["no result is null", ["Probe", "nothing"], null, ["nothing()"]],
  ["an integer", ["Probe", "count"], -7, []],
  ["a float", ["Probe", "ratio"], 0.5, []],
  ["a boolean", ["Probe", "yes"], true, []],
  ["a number keeps its double", ["Probe", "record:", 0.1], null, ["record:(number:0.10000000000000001)"]],
  ["2^24 + 1 stays whole", ["Probe", "record:", 16777217], null, ["record:(number:16777217)"]],
  ["a boolean argument", ["Probe", "record:", false], null, ["record:(bool:false)"]],
  ["a text argument", ["Probe", "record:and:", "é", ""], null, ["record:and:(string:é,string:)"]],
  ["fewer arguments than the selector takes", ["Probe", "record:and:", 1], null, ["record:and:(number:1)"]],
].forEach(function (row) {
  t.eq(call.apply(null, row[1]), row[2], row[0]);
  t.eq(m.bridgeCalls(), row[3], row[0] + ": calls");
});

// Failures: "js_kite_JSJavaBridge : call result code: %d".
function code(n) { return "js_kite_JSJavaBridge : call result code: " + n; }
t.logs();
[
  ["null argument, before any look-up", ["Probe", "record:", null], code(-1), []],
  ["object argument", ["Probe", "record:", {}], code(-1), []],
  ["undefined argument", ["Nowhere", "record:", undefined], code(-1), []],
  ["no such class", ["Nowhere", "version"], code(-5), []],
  ["a class name as a number is the empty name", [5, "version"], code(-5), []],
  ["no such method", ["Probe", "missing"], code(-3), []],
  ["a selector without its colon", ["Probe", "record", 1], code(-3), []],
  ["a lone surrogate in the name", ["Probe", "version\ud800"], code(-2), []],
  ["an unsupported result, after the method ran", ["Probe", "big"], code(-1), ["big()"]],
  ["one argument too many", ["Probe", "version", 1], code(-4), []],
  ["a method that throws", ["Probe", "fails"], code(-4), []],
].forEach(function (row) {
  t.throws(function () { call.apply(null, row[1]); }, row[2], row[0]);
  t.eq(m.bridgeCalls(), row[3], row[0] + ": calls");
});
t.eq(t.logs(), ["not support return type = q",
                "EXCEPTION THROW: Probe.version takes 0 arguments, was given 1",
                "EXCEPTION THROW: the method failed"], "log lines");

t.throws(function () { bridge.callStaticMethod("Probe"); }, "wrong number of arguments: 1, was expecting 2", "one argument");
t.throws(function () { bridge.callStaticMethod(); }, "wrong number of arguments: 0, was expecting 2", "none");
t.throws(function () { JavaScriptObjCBridge.prototype.callStaticMethod("Probe", "version"); },
         "Invalid object call for function callStaticMethod", "on the prototype");
t.throws(function () { bridge.callStaticMethod.call({}, "Probe", "version"); },
         "Invalid object call for function callStaticMethod", "on a plain object");
t.eq(new JavaScriptObjCBridge().callStaticMethod("Probe", "version"), "1.2.3", "another bridge object");
t.gc({ shrink: true });
t.eq(bridge.callStaticMethod("Probe", "count"), -7, "after a compacting collection");
