// sys.localStorage over the engine's local store.
var t = __t, m = __n, ls = sys.localStorage;
var file = "frameworks/js-bindings/bindings/manual/localstorage/js_bindings_system_functions";
require("lib/table_checks.js");

// [what, fn, expected]
[
  ["a key never set", function () { return ls.getItem("never"); }, ""],
  ["set", function () { return ls.setItem("k", "v1"); }, true],
  ["get after set", function () { return ls.getItem("k"); }, "v1"],
  ["set again replaces", function () { ls.setItem("k", "v2"); return ls.getItem("k"); }, "v2"],
  ["numbers and booleans as text", function () { ls.setItem(5, true); return ls.getItem(5); }, "true"],
  ["stored as text", function () { return m.storeGet("5"); }, "true"],
  ["null and undefined as text", function () { ls.setItem(null, undefined); return ls.getItem("null"); }, "undefined"],
  ["an empty value reads as empty", function () { ls.setItem("empty", ""); return ls.getItem("empty"); }, ""],
  ["unicode round trip", function () { ls.setItem("ключ", "值 ✓"); return ls.getItem("ключ"); }, "值 ✓"],
  ["the app's own key", function () { m.storeSet("portal", "http://a.b/"); return ls.getItem("portal"); }, "http://a.b/"],
  ["remove", function () { return ls.removeItem("k"); }, true],
  ["removed reads empty", function () { return ls.getItem("k"); }, ""],
  ["remove of an absent key", function () { return ls.removeItem("absent"); }, true],
].forEach(function (row) { t.eq(row[1](), row[2], row[0]); });
t.eq(t.logs(), [], "nothing logged on the way");

// Failures: the count and a value whose text conversion throws, logged with the source.
var throwing = { toString: function () { throw new Error("no text"); } };
tableChecks.table([
  ["getItem without argument", function () { ls.getItem(); }, "Invalid number of arguments", "JSB_localStorageGetItem", file],
  ["getItem with two", function () { ls.getItem("a", "b"); }, "Invalid number of arguments", "JSB_localStorageGetItem", file],
  ["setItem with one", function () { ls.setItem("a"); }, "Invalid number of arguments", "JSB_localStorageSetItem", file],
  ["removeItem with none", function () { ls.removeItem(); }, "Invalid number of arguments", "JSB_localStorageRemoveItem", file],
]);
t.throws(function () { ls.setItem("a", throwing); }, "no text", "the conversion's own error comes first");
var lines = t.logs();
t.eq(lines[lines.length - 1], "Error processing arguments", "then the binding's message is logged");
t.eq(ls.getItem("a"), "", "nothing stored by a failed set");

// Properties: read-only, permanent, with their declared lengths.
t.eq([ls.getItem.length, ls.setItem.length, ls.removeItem.length], [1, 2, 1], "declared lengths");
var getItem = ls.getItem;
ls.getItem = null;
t.ok(ls.getItem === getItem, "read-only");
t.eq(delete ls.getItem, false, "permanent");

// A store that fails: the writes say so, reads give the empty string.
m.storeClose();
t.eq(ls.setItem("x", "y"), false, "setItem on a closed store");
t.eq(ls.removeItem("x"), false, "removeItem on a closed store");
t.eq(ls.getItem("x"), "", "getItem on a closed store");
t.eq(t.logs(), ["localStorage.setItem(): the store is not initialized",
                "localStorage.removeItem(): the store is not initialized",
                "localStorage.getItem(): the store is not initialized"], "the store's own log lines");
