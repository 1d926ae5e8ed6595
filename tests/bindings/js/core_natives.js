// The host's global functions and "__jsc__".
var t = __t;
t.eq(__getOS(), "iOS", "__getOS");
t.eq(__getVersion(), "kite 3.2", "__getVersion");
t.eq(__getPlatform(), 4, "__getPlatform on a phone");
t.throws(function () { __getOS(1); }, "Invalid number of arguments in __getOS");
t.throws(function () { __getVersion(1); }, "Invalid number of arguments in __getVersion");
t.throws(function () { __getPlatform(1); }, "Invalid number of arguments in __getPlatform");
t.eq(typeof cc, "object", "cc");
// Wrong argument counts of the root functions are checked from C++ (they stop the script uncatchably).
["garbageCollect", "dumpRoot", "addGCRootObject", "removeGCRootObject", "executeScript"].forEach(function (name) {
  t.eq(typeof __jsc__[name], "function", "__jsc__." + name);
  var d = Object.getOwnPropertyDescriptor(__jsc__, name);
  t.eq([d.enumerable, d.writable, d.configurable], [true, false, false], name + " attributes");
});
["require", "log", "executeScript", "forceGC", "__getPlatform", "__getOS", "__getVersion"].forEach(function (name) {
  var d = Object.getOwnPropertyDescriptor(this, name);
  t.eq([d.enumerable, d.writable, d.configurable], [false, false, false], name + " attributes");
}, this);
var r = Object.getOwnPropertyDescriptor(this, "__restartVM");
t.eq([r.enumerable, r.writable, r.configurable], [true, false, false], "__restartVM attributes");
t.eq(__jsc__.addGCRootObject.length, 1, "declared arity");

t.eq(require(), undefined, "require() runs nothing");
t.eq(log("a line"), undefined, "log");
t.eq(log(), undefined, "log without arguments");
t.eq(forceGC(), undefined, "forceGC");
t.eq(__jsc__.dumpRoot(), undefined, "dumpRoot");
t.throws(function () { executeScript("x.js", "g"); }, "Invalid global object: g");

var kept = {};
__jsc__.addGCRootObject(kept);
__jsc__.addGCRootObject(kept);
__jsc__.removeGCRootObject(kept);
__jsc__.removeGCRootObject(kept);
__jsc__.addGCRootObject(null);
__jsc__.removeGCRootObject({});

// Deep recursion is a catchable error.
function down(n) { return n + down(n + 1); }
var e = t.throws(function () { down(0); }, "too much recursion");
t.ok(e instanceof InternalError, "an InternalError");
