// Scripts write, rename and remove only inside Documents/ and Library/Caches/. Every such entry of
// cc.FileUtils refuses the data root, Keychain/, Library/Preferences/, the two folders themselves,
// escapes and links that lead out, with one log line, and leaves everything where it was.
var t = __t, files = __files;
var fu = cc.FileUtils.getInstance();
var wp = fu.getWritablePath(); // <scratch>/data/Documents/
// Fixtures are named without "..": they stay reachable whatever went.
var data = wp.replace(/Documents\/$/, "");
var caches = data + "Library/Caches/";
var outside = data.replace(/data\/$/, "outside/");

// What must survive every refusal, made past the engine's guards.
var kept = {};
function keep(path, text) {
  t.ok(files.write(path, text), "fixture " + path);
  kept[path] = text;
}
keep(wp + "keep/a.txt", "a");
keep(wp + "keep/sub/b.txt", "b");
keep(wp + "src.txt", "source");
keep(caches + "c.txt", "c");
keep(data + "top.txt", "top");
keep(data + "Keychain/secret", "secret");
keep(data + "Library/Preferences/UserDefaults.plist", "prefs");
keep(outside + "target/o.txt", "o");
var links = [
  [outside + "target", wp + "out"],
  [outside + "target/o.txt", wp + "outfile"],
  [outside + "missing", wp + "dangling"],
  ["../Keychain", wp + "key"],
  ["keep", wp + "in"],
];
links.forEach(function (l) { t.ok(files.symlink(l[0], l[1]), "link " + l[1]); });

function survivors(what) {
  Object.keys(kept).forEach(function (path) { t.eq(files.read(path), kept[path], what + ": " + path); });
  links.forEach(function (l) { t.ok(files.exists(l[1]), what + ": link " + l[1]); });
}

var entries = {
  writeToFile: function (p) { return fu.writeToFile({ a: 1 }, p); },
  createDirectory: function (p) { return fu.createDirectory(p); },
  createDirectories: function (p) { return fu.createDirectories(p); },
  removeDirectory: function (p) { return fu.removeDirectory(p); },
  removeFile: function (p) { return fu.removeFile(p); },
  "renameFile to": function (p) { return fu.renameFile("", wp + "src.txt", p); },
  "renameFile from": function (p) { return fu.renameFile("", p, wp + "taken.txt"); },
};

// Refused by every entry. `folder`: an existing folder, which createDirectory and
// createDirectories answer true for without making anything (nor logging).
var refused = [
  [wp + "../", "folder"], // the data root: removing it took Documents/ with it
  [wp + "..", "folder"],
  [wp + "../Keychain/x.plist"],
  [wp + "../Keychain/secret"],
  [wp + "../Keychain/", "folder"],
  [wp + "../Library/Preferences/UserDefaults.plist"],
  [wp + "../Library/Preferences/", "folder"],
  [wp + "../Library/", "folder"],
  [wp + "../top.txt"],
  [wp + "../new-in-root/"],
  [wp, "folder"], // the writable folders themselves
  [wp.slice(0, -1), "folder"],
  [wp + "./", "folder"],
  [wp + "keep/..//", "folder"],
  [caches, "folder"],
  [wp + "../Library/Caches", "folder"],
  [wp + "../../outside/target/o.txt"],
  [wp + "keep/../../../outside/x"],
  [wp + "out/o.txt"], // links leading out
  [wp + "out/", "folder"],
  [wp + "out/new/"],
  [wp + "outfile"],
  [wp + "dangling"],
  [wp + "dangling/x"],
  [wp + "key/secret"],
  [wp + "key/", "folder"],
  ["/etc/kite-confinement"],
];
t.logs();
refused.forEach(function (row) {
  var path = row[0], existed = files.exists(path);
  Object.keys(entries).forEach(function (name) {
    var what = name + "(" + JSON.stringify(path) + ")";
    var op = name.split(" ")[0];
    var got = entries[name](path);
    var lines = t.logs().filter(function (l) { return l.indexOf(op + ": refused") >= 0; });
    if (row[1] === "folder" && /^createDirector/.test(name)) {
      t.eq([got, lines.length], [true, 0], what + " answers for the existing folder");
    } else {
      t.eq([got, lines.length], [false, 1], what + " is refused with one log line");
    }
    if (!existed) t.eq(files.exists(path), false, what + " made nothing");
    survivors(what);
  });
});
t.eq(files.exists(wp + "taken.txt"), false, "nothing was renamed into Documents/");

// Inside, the same entries work on the normalised path: ".", "..", repeated "/" and links that
// stay inside.
function exists(path) { return files.exists(path); }
var accepted = [
  ["writeToFile", fu.writeToFile({ a: 1 }, wp + "keep//./sub/../w.plist"), wp + "keep/w.plist"],
  ["writeToFile", fu.writeToFile({ a: 1 }, wp + "../Documents/back.plist"), wp + "back.plist"],
  ["writeToFile", fu.writeToFile({ a: 1 }, wp + "in/linked.plist"), wp + "keep/linked.plist"],
  ["writeToFile", fu.writeToFile({ a: 1 }, caches + "cached.plist"), caches + "cached.plist"],
  ["createDirectory", fu.createDirectory(wp + "made/"), wp + "made"],
  ["createDirectory", fu.createDirectory(caches + "made"), caches + "made"],
  ["createDirectories", fu.createDirectories(wp + "x//y/./z/../w/"), wp + "x/y/w"],
  ["renameFile", fu.renameFile(wp, "keep/../src.txt", "./keep//moved.txt"), wp + "keep/moved.txt"],
  ["renameFile", fu.renameFile(caches, "c.txt", "../Caches/d.txt"), caches + "d.txt"],
];
accepted.forEach(function (row) {
  t.eq(row[1], true, row[0] + " made " + row[2]);
  t.ok(exists(row[2]), row[2] + " is there");
});
t.eq(exists(wp + "x/y/z"), false, "the walk made only the folders of the normalised path");
t.eq([exists(wp + "src.txt"), exists(caches + "c.txt")], [false, false], "renamed away");
t.eq(fu.removeFile(wp + "keep//moved.txt"), true, "removeFile with a repeated /");
t.eq(exists(wp + "keep/moved.txt"), false, "removed");
t.eq(fu.removeDirectory(wp + "keep/sub/./"), true, "removeDirectory with ./");
t.eq([exists(wp + "keep/sub"), files.read(wp + "keep/a.txt")], [false, "a"], "only the folder named went");
t.eq(fu.removeDirectory(wp + "in/../x/"), true, "removeDirectory through .. of an inside link");
t.eq(exists(wp + "x"), false, "the lexical target went");
t.eq(fu.removeFile(wp + "outfile/"), false, "a link out stays refused with a trailing /");
t.ok(t.logs().some(function (l) { return /removeFile: refused/.test(l); }), "with its log line");
t.ok(files.symlink(outside + "target", wp + "keep/out"), "a link out inside a folder");
t.eq(fu.removeDirectory(wp + "keep/"), true, "removeDirectory of the folder holding it");
t.eq([exists(wp + "keep"), files.read(outside + "target/o.txt")], [false, "o"], "links are removed, not followed");
t.eq(files.read(data + "Keychain/secret"), "secret", "Keychain/ untouched");
t.eq(files.read(data + "Library/Preferences/UserDefaults.plist"), "prefs", "Preferences/ untouched");
