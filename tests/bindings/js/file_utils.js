// The hand-written FileUtils functions, on a native the test hands in.
require("lib/table_checks.js");
var t = __t, m = __n, F = tableChecks.manualFile;
var fu = m.fileUtils();
var node = new cc.Node();

var keys = [];
for (var k in cc.FileUtils.prototype) keys.push(k);
["setSearchPaths", "getSearchPaths", "setSearchResolutionsOrder", "getSearchResolutionsOrder"].forEach(function (name) {
  t.eq(keys.indexOf(name), -1, name + " is not enumerable");
  t.eq(typeof fu[name], "function", name + " is there");
});
t.ok(keys.indexOf("getByteArrayFromFile") >= 0, "getByteArrayFromFile is enumerable");

var before = fu.getSearchPaths();
fu.setSearchPaths(["a/", 5, "b", null, "c/"]);
var paths = fu.getSearchPaths().filter(function (p) { return /^(.*\/)?(a|b|c|5|null)\/$/.test(p); });
t.eq(paths.length, 3, "only the texts are kept: " + paths);
t.ok(/a\/$/.test(paths[0]) && /b\/$/.test(paths[1]) && /c\/$/.test(paths[2]), "in order, ending in /: " + paths);
fu.setSearchPaths(before);
t.eq(fu.getSearchPaths(), before, "restored");
var order = fu.getSearchResolutionsOrder();
fu.setSearchResolutionsOrder(["hd"]);
t.eq(fu.getSearchResolutionsOrder()[0], "hd/", "resolution order");
fu.setSearchResolutionsOrder(order);

// A missing file: no data, a named failure.
t.throws(function () { fu.getByteArrayFromFile("no/such.bin"); }, "get file(no/such.bin) data fails", "missing file");
// This very script reads back as its bytes.
var bytes = fu.getByteArrayFromFile("file_utils.js");
t.ok(bytes instanceof Uint8Array, "a Uint8Array");
t.eq(String.fromCharCode.apply(null, Array.from(bytes.subarray(0, 10))), "// The han", "its first bytes");
t.eq(fu.createDictionaryWithContentsOfFile("no/such.plist"), {}, "a missing property list is an empty object");

t.throws(function () { fu.setSearchPaths("a"); }, "Object must be an array", "a text instead of an array");
t.throws(function () { fu.setSearchPaths(null); }, "Error converting value to object", "null");
t.throws(function () { fu.getSearchPaths(1); }, "wrong number of arguments: 1, was expecting 0", "getter count");
t.throws(function () { fu.setSearchPaths(); }, "wrong number of arguments: 0, was expecting 1", "setter count");
t.throws(function () { fu.getByteArrayFromFile(); }, "wrong number of arguments: 0, was expecting 1", "file count");
t.logs();
tableChecks.table([
  ["on a node", function () { cc.FileUtils.prototype.getSearchPaths.call(node); }, "Invalid Native Object",
   "js_kite_CCFileUtils_getSearchPaths", F],
  ["on a plain object", function () { cc.FileUtils.prototype.getByteArrayFromFile.call({}, "x"); },
   "Invalid Native Object", "js_kite_CCFileUtils_getByteArrayFromFile", F],
]);
t.throws(function () { new cc.FileUtils(); }, undefined, "scripts do not construct file utilities");
