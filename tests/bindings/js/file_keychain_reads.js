// Keychain/ holds the platform's secret store: no script entry that opens a file (the read
// entries of cc.FileUtils, require and executeScript, the audio engine's effects and music) gives
// a script its files, whether the path names them directly, escapes to them with "..", repeats
// "/", follows a link (to the folder, to the item, or to a folder beside it and back with ".."),
// or finds them through a search path. Each refusal logs one line. Files of the same names
// elsewhere read as before; a file found nowhere fails as the entry fails, with one line.
var t = __t, files = __files;
var fu = cc.FileUtils.getInstance();
var wp = fu.getWritablePath(); // <scratch>/data/Documents/
var data = wp.replace(/Documents\/$/, "");

function plist(body) {
  return '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">' + body + "</plist>\n";
}
var items = {
  svc: plist("<dict><key>account</key><string>guest-0001</string></dict>"),
  list: plist("<array><string>guest-0001</string></array>"),
  lookup: plist("<dict><key>metadata</key><dict><key>version</key><integer>1</integer></dict>" +
                "<key>filenames</key><dict><key>a.png</key><string>guest-0001.png</string></dict></dict>"),
};
Object.keys(items).forEach(function (name) {
  t.ok(files.write(data + "Keychain/" + name, items[name]), "keychain item " + name);
  t.ok(files.write(wp + "Keychain/" + name, items[name]), "a look-alike in Documents/ " + name);
});
// A sound for the audio entries, and another one for the music they must leave alone.
[data + "Keychain/tone.wav", wp + "Keychain/tone.wav", wp + "other.wav"].forEach(function (p) {
  t.ok(__au.tone(p, 1), "sound " + p);
});
var other = wp + "other.wav";
// The lookup dictionary's target, found through Documents/ as a search path.
t.ok(files.write(wp + "guest-0001.png", "png"), "the lookup's target");
fu.addSearchPath(wp);
[["../Keychain", wp + "key"], ["../Keychain/svc", wp + "item"], ["../Library", wp + "lib"]].forEach(function (l) {
  t.ok(files.symlink(l[0], l[1]), "link " + l[1]);
});

var audio = cc.AudioEngine.getInstance();
var SOUND_MUTED = 0xFEEDBAB;
// "ran", or the message of what the script entry threw.
function running(run) {
  return function (p) {
    try { run(p); return "ran"; } catch (e) { return String(e.message); }
  };
}
// "loaded" when the music channel took `p`, "kept" when it still holds `other`.
function musicTook(p) {
  var music = __au.music();
  return music === p ? "loaded" : music === other ? "kept" : music;
}
// The item is a property list: a script entry that reads it fails on its first token.
var parsed = "expected expression, got '<'";
var refusedRun = "can't open PATH: refused";

var missingRun = "can't open PATH: No such file or directory";

// How each entry answers a readable file and a refused one; those that run or play a file, one
// found nowhere too.
var entries = [
  ["require", "svc", running(function (p) { require(p); }), parsed, refusedRun, missingRun],
  ["executeScript", "svc", running(function (p) { executeScript(p); }), parsed, refusedRun, missingRun],
  ["__jsc__.executeScript", "svc", running(function (p) { __jsc__.executeScript(p); }), parsed, refusedRun,
   missingRun],
  ["preloadEffect", "tone.wav", function (p) {
    audio.preloadEffect(p);
    var held = __au.loaded(p);
    audio.unloadEffect(p);
    return held;
  }, true, false, false],
  ["playEffect", "tone.wav", function (p) {
    var id = audio.playEffect(p);
    var state = id === SOUND_MUTED ? "muted" : __au.state(id);
    audio.stopAllEffects();
    return state;
  }, "playing", "muted", "muted"],
  ["preloadMusic", "tone.wav", function (p) {
    audio.preloadMusic(other);
    audio.preloadMusic(p);
    return musicTook(p);
  }, "loaded", "kept", "kept"],
  ["playMusic", "tone.wav", function (p) {
    audio.playMusic(other);
    audio.playMusic(p);
    var heard = [musicTook(p), audio.isMusicPlaying()];
    audio.stopMusic();
    return heard;
  }, ["loaded", true], ["kept", true], ["kept", true]],
  ["getStringFromFile", "svc", function (p) { return fu.getStringFromFile(p); }, items.svc, ""],
  ["getByteArrayFromFile", "svc", function (p) {
    try { return fu.getByteArrayFromFile(p).length; } catch (e) { return String(e.message || e); }
  }, items.svc.length, "get file(PATH) data fails"],
  ["getValueMapFromFile", "svc", function (p) { return fu.getValueMapFromFile(p); }, { account: "guest-0001" }, {}],
  ["createDictionaryWithContentsOfFile", "svc", function (p) { return fu.createDictionaryWithContentsOfFile(p); },
   { account: "guest-0001" }, {}],
  ["getValueVectorFromFile", "list", function (p) { return fu.getValueVectorFromFile(p); }, ["guest-0001"], []],
  ["isFileExist", "svc", function (p) { return fu.isFileExist(p); }, true, false],
  ["getFileSize", "svc", function (p) { return Number(fu.getFileSize(p)); }, items.svc.length, -1],
  ["loadFilenameLookup", "lookup", function (p) {
    fu.loadFilenameLookup(p);
    return fu.fullPathForFilename("a.png");
  }, wp + "guest-0001.png", "a.png"],
];

// Paths of a keychain item, `NAME` standing for it.
var refused = [
  data + "Keychain/NAME",
  wp + "../Keychain/NAME",
  wp + "..//Keychain//NAME",
  data + "Keychain/./NAME",
  wp + "key/NAME",
  wp + "lib/../Keychain/NAME", // the link first, then "..": the kernel's order
  wp + "key/../Keychain/NAME",
];
function refusals() {
  return t.logs().filter(function (l) { return /: refused, '.*' is in the keychain$/.test(l); });
}
t.logs();
entries.forEach(function (e) {
  var name = e[0], item = e[1], call = e[2], readable = e[3], none = e[4];
  refused.forEach(function (pattern) {
    var path = pattern.replace("NAME", item);
    var expected = typeof none === "string" ? none.replace("PATH", path) : none;
    t.eq(call(path), expected, name + "(" + path + ") is refused");
    t.eq(refusals().length, 1, name + "(" + path + ") logs one line");
  });
  // Outside the keychain the same names read: the look-alike, and the item's own text copied out.
  t.eq(call(wp + "Keychain/" + item), readable, name + " reads Documents/Keychain/" + item);
  t.eq(call(wp + "lib/../Documents/Keychain/" + item), readable, name + " through a link that stays out");
  t.eq(refusals().length, 0, name + ": no refusal outside the keychain");
});

// A file found nowhere, by a relative name or an absolute one: the entry's own failure and the
// one line that says so, no refusal.
entries.forEach(function (e) {
  var name = e[0], call = e[2], missing = e[5];
  if (missing === undefined) return;
  ["missing-" + e[1], wp + "missing-" + e[1]].forEach(function (path) {
    var expected = typeof missing === "string" ? missing.replace("PATH", path) : missing;
    t.logs();
    t.eq(call(path), expected, name + "(" + path + ") of a file found nowhere");
    t.eq(t.logs(), ["file not found: " + path], name + "(" + path + ") logs that line alone");
  });
});

// The link to the item itself, and relative names found through a search path.
t.eq(fu.getStringFromFile(wp + "item"), "", "a link to the item");
t.eq(refusals().length, 1, "logged");
["require", "executeScript"].forEach(function (name) {
  t.eq(running(this[name])(wp + "item"), "can't open " + wp + "item: refused", name + " of the link");
  t.eq(refusals(), [name + ": refused, '" + wp + "item' is in the keychain"], name + ": the refused-read line");
}, this);
// Whether an item is there or not, a script entry that runs it answers the same.
t.eq(running(function (p) { require(p); })(data + "Keychain/none"), "can't open " + data + "Keychain/none: refused",
     "require of a keychain path where nothing is");
t.eq(refusals().length, 1, "logged");
var paths = fu.getSearchPaths();
fu.addSearchPath(data + "Keychain/", true);
var found = fu.fullPathForFilename("svc");
t.eq(found, data + "Keychain/svc", "the search finds the item's path");
t.eq([fu.getStringFromFile(found), fu.getStringFromFile("svc"), fu.isFileExist("svc"),
      fu.getValueMapFromFile("svc")], ["", "", false, {}], "but nothing of it is read");
t.eq(refusals().length, 4, "each logged");
t.eq([running(require)("svc"), audio.playEffect("tone.wav")], ["can't open " + found + ": refused", SOUND_MUTED],
     "nor run or played");
t.eq(refusals().length, 2, "each logged");
fu.setSearchPaths(paths);
t.eq(files.read(data + "Keychain/svc"), items.svc, "the item is untouched");
