// The Scheduler's and FileUtils' tables: time scale, queued functions over frames, files in the
// scratch data root.
require("lib/table_checks.js");
var t = __t, fails = tableChecks.table;

var s = new cc.Scheduler();
t.eq(s.getTimeScale(), 1, "a new scheduler's time scale");
s.setTimeScale("0.5");
t.eq(s.getTimeScale(), 0.5, "a numeric string converts");
s.setTimeScale("x");
t.ok(isNaN(s.getTimeScale()), "NaN is stored");

// performFunctionInMainThread returns at once; the function runs once later with this.
var main = cc.Director.getInstance().getScheduler();
var ran = [];
t.eq(main.performFunctionInMainThread(function () { ran.push(this === main); }), undefined, "returns undefined");
t.eq(ran, [], "not run yet");
main.performFunctionInMainThread(5);
t.gc({ shrink: true });
t.after(2, function () {
  t.eq(ran, [true], "ran once, this the scheduler's object");
  t.logs();
});

var F = cc.FileUtils;
var fu = F.getInstance();
t.ok(fu === F.getInstance(), "getInstance gives the same object");
t.ok(fu instanceof F, "of the FileUtils class");
fails([
  ["getInstance(1)", function () { F.getInstance(1); }, "js_kite_FileUtils_getInstance : wrong number of arguments", null],
  ["new FileUtils", function () { new F(); }, undefined, null],
  ["addSearchPath x3", function () { fu.addSearchPath("a", true, 1); },
   "js_kite_FileUtils_addSearchPath : wrong number of arguments: 3, was expecting 1", null],
  ["writeToFile(1, p)", function () { fu.writeToFile(1, "x.plist"); }, "js_kite_FileUtils_writeToFile : Error processing arguments",
   "js_kite_FileUtils_writeToFile"],
  ["isFileExist()", function () { fu.isFileExist(); },
   "js_kite_FileUtils_isFileExist : wrong number of arguments: 0, was expecting 1", null],
]);

var root = fu.getWritablePath();
t.ok(root.length > 0 && root[root.length - 1] === "/", "a writable path ending in /: " + root);
var dir = root + "scratch/";
// Writes go only through the engine's guarded operations.
var rows = [
  ["createDirectory", [dir], true],
  ["isDirectoryExist", [dir], true],
  ["createDirectories", [dir + "a/b/"], true],
  ["isDirectoryExist", [dir + "a/b/"], true],
  ["createDirectory", ["/etc/kite-x"], false],
  ["createDirectories", ["../x"], false],
  ["removeFile", ["/etc/x"], false],
  ["removeDirectory", ["/etc/x/"], false],
  ["renameFile", ["/etc/", "x", "y"], false],
  ["isAbsolutePath", ["/a"], true],
  ["isAbsolutePath", ["a"], false],
  ["getFileSize", ["no/such/file"], "0"],
  ["getFileSize", [root + "missing.bin"], "-1"],
  ["isFileExist", [root + "missing.bin"], false],
  ["getStringFromFile", [root + "missing.bin"], ""],
  ["isPopupNotify", [], true],
];
rows.forEach(function (r) {
  var got = fu[r[0]].apply(fu, r[1]);
  t.eq(got, r[2], r[0] + "(" + JSON.stringify(r[1]) + ")");
});
t.logs();

// A 10-byte file made through the engine's local storage folder: the size is the text "10".
var ten = dir + "ten.txt";
t.eq(fu.writeToFile({ k: "v" }, dir + "map.plist"), fu.writeToFile(null, dir + "empty.plist"), "null writes as an empty map");
t.ok(fu.renameFile(dir, "missing", "other") === false, "renaming a missing file fails");
t.eq(fu.removeDirectory(dir + "a/"), true, "removeDirectory under the writable path");
t.eq(fu.isDirectoryExist(dir + "a/"), false, "gone");
t.eq(typeof fu.getFileSize(ten), "string", "sizes are strings");
// A written map reads back; its size is decimal text; rename and remove under the root.
t.eq(fu.writeToFile({ k: "v", n: 2 }, dir + "map.plist"), true, "writeToFile under the writable path");
t.eq(fu.getValueMapFromFile(dir + "map.plist").k, "v", "read back");
var bytes = fu.getStringFromFile(dir + "map.plist").length;
t.eq(fu.getFileSize(dir + "map.plist"), String(bytes), "the size as text");
t.eq(fu.renameFile(dir, "map.plist", "moved.plist"), true, "renamed");
t.eq([fu.isFileExist(dir + "map.plist"), fu.isFileExist(dir + "moved.plist")], [false, true], "moved");
t.eq(fu.removeFile(dir + "moved.plist"), true, "removed");
t.eq(fu.isFileExist(dir + "moved.plist"), false, "gone");
t.eq(fu.writeToFile({}, "/etc/kite.plist"), false, "a write outside the root is refused");
t.eq(fu.writeToFile({}, "../kite.plist"), false, "a relative escape is refused");
t.ok(t.logs().some(function (l) { return /writeToFile: refused/.test(l); }), "with a log line");

// Search paths through the table rows (the hand-written ones replace four of them).
var before = fu.getSearchPaths();
fu.addSearchPath(dir);
t.eq(fu.getSearchPaths()[fu.getSearchPaths().length - 1], dir, "one argument appends");
fu.addSearchPath(dir + "a", true);
t.eq(fu.getSearchPaths()[0], dir + "a/", "true inserts at the front with a /");
fu.setSearchPaths(before);
var order = fu.getSearchResolutionsOrder();
fu.addSearchResolutionsOrder("hd", true);
t.eq(fu.getSearchResolutionsOrder()[0], "hd/", "resolution order at the front");
fu.setSearchResolutionsOrder(order);
t.eq(fu.fullPathForFilename("no-such-name.png"), "no-such-name.png", "an unresolved name comes back");
fu.loadFilenameLookup(12);
t.eq(fu.getValueVectorFromFile("no-such.plist"), [], "a value vector");
t.eq(fu.getValueMapFromFile("no-such.plist"), {}, "a value map");
t.eq(typeof fu.fullPathFromRelativeFile("a.png", "dir/b.png"), "string", "relative file");
fu.purgeCachedEntries();
t.logs();
