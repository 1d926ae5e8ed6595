// The audio engine's table on OpenAL's null driver: names and lengths, the optional-argument
// forms, effect ids paused, resumed and stopped, clamped volumes, and the object that end unbinds.
require("lib/table_checks.js");
var t = __t, fails = tableChecks.table;
var A = cc.AudioEngine;

t.eq(cc.SimpleAudioEngine, undefined, "no property under the native name");
var audio = A.getInstance();
t.ok(audio instanceof A, "getInstance gives an AudioEngine");
t.ok(audio === A.getInstance(), "the same object on every call");
t.eq(Object.getPrototypeOf(A.prototype), Object.prototype, "no parent prototype");

var lengths = {
  preloadMusic: 1, stopMusic: 0, stopAllEffects: 0, getMusicVolume: 0, resumeMusic: 0, setMusicVolume: 1,
  preloadEffect: 1, isMusicPlaying: 0, getEffectsVolume: 0, willPlayMusic: 0, pauseEffect: 1, playEffect: 1,
  rewindMusic: 0, playMusic: 1, resumeAllEffects: 0, setEffectsVolume: 1, stopEffect: 1, pauseMusic: 0,
  pauseAllEffects: 0, unloadEffect: 1, resumeEffect: 1,
};
Object.keys(lengths).forEach(function (name) {
  t.eq(typeof A.prototype[name], "function", name + " is a method");
  t.eq(A.prototype[name].length, lengths[name], name + " length");
});
t.eq([A.getInstance.length, A.end.length], [0, 0], "static lengths");

var dir = cc.FileUtils.getInstance().getWritablePath() + "audio/";
cc.FileUtils.getInstance().createDirectories(dir);
var tone = dir + "tone.wav";
t.ok(__au.tone(tone, 20), "a 20 s tone written");

var P = "js_kite_SimpleAudioEngine_";
fails([
  ["playEffect()", function () { audio.playEffect(); }, P + "playEffect : wrong number of arguments: 0, was expecting 1", null],
  ["playEffect x6", function () { audio.playEffect(tone, false, 1, 0, 1, 9); },
   P + "playEffect : wrong number of arguments: 6, was expecting 1", null],
  ["playMusic x3", function () { audio.playMusic(tone, true, 1); },
   P + "playBackgroundMusic : wrong number of arguments: 3, was expecting 1", null],
  ["playMusic()", function () { audio.playMusic(); }, P + "playBackgroundMusic : wrong number of arguments: 0, was expecting 1", null],
  ["stopMusic x2", function () { audio.stopMusic(true, 1); },
   P + "stopBackgroundMusic : wrong number of arguments: 2, was expecting 0", null],
  ["setMusicVolume()", function () { audio.setMusicVolume(); },
   P + "setBackgroundMusicVolume : wrong number of arguments: 0, was expecting 1", null],
  ["pauseEffect(text)", function () { audio.pauseEffect("x"); }, P + "pauseEffect : Error processing arguments",
   P + "pauseEffect"],
  ["getInstance(1)", function () { A.getInstance(1); }, P + "getInstance : wrong number of arguments", null],
  ["end(1)", function () { A.end(1); }, P + "end : wrong number of arguments", null],
  ["wrong this", function () { A.prototype.getEffectsVolume.call({}); },
   P + "getEffectsVolume : Invalid Native Object", P + "getEffectsVolume"],
  ["another class's native as this", function () { A.prototype.getEffectsVolume.call(cc.Director.getInstance()); },
   P + "getEffectsVolume : Invalid Native Object", P + "getEffectsVolume"],
]);
t.throws(function () { new A(); }, undefined, "new AudioEngine fails");
t.logs();

// Effect ids: each form plays, the id names its source; pause, resume and stop act on it.
var forms = [[tone], [tone, 1], [tone, 0, 1.5], [tone, false, 1, -1], [tone, "", 1, 0, 0.5]];
forms.forEach(function (args, i) {
  var id = audio.playEffect.apply(audio, args);
  var what = "playEffect with " + args.length + " argument(s)";
  t.ok(typeof id === "number" && id >= 0 && id <= 4294967295 && Math.floor(id) === id, what + " gives an id " + id);
  t.eq(__au.state(id), "playing", what + " plays");
  t.eq(__au.looping(id), !!args[1], what + " loop flag");
  audio.pauseEffect(id);
  t.eq(__au.state(id), "paused", what + ": paused");
  audio.resumeEffect(id);
  t.eq(__au.state(id), "playing", what + ": resumed");
  audio.stopEffect(id);
  t.eq(__au.state(id), "stopped", what + ": stopped");
});
var a = audio.playEffect(tone), b = audio.playEffect(tone, true);
audio.pauseAllEffects();
t.eq([__au.state(a), __au.state(b)], ["paused", "paused"], "pauseAllEffects");
audio.resumeAllEffects();
t.eq([__au.state(a), __au.state(b)], ["playing", "playing"], "resumeAllEffects");
audio.stopAllEffects();
t.eq([__au.state(a), __au.state(b)], ["stopped", "stopped"], "stopAllEffects");
t.eq(audio.preloadEffect(tone), undefined, "preloadEffect gives undefined");
t.eq(audio.unloadEffect(tone), undefined, "unloadEffect gives undefined");
t.eq(audio.pauseEffect("123"), undefined, "an id as text converts");

// Volumes are clamped to [0, 1]; NaN gives 1.
var volumes = [[0.5, 0.5], [1.5, 1], [-0.2, 0], [NaN, 1], ["0.25", 0.25], [0, 0], [1, 1]];
volumes.forEach(function (v) {
  audio.setMusicVolume(v[0]);
  t.eq(audio.getMusicVolume(), v[1], "setMusicVolume(" + v[0] + ")");
  audio.setEffectsVolume(v[0]);
  t.eq(audio.getEffectsVolume(), v[1], "setEffectsVolume(" + v[0] + ")");
});

// Music: both forms play; stopMusic with none or one argument stops.
[[[tone, 1], []], [[tone], [true]]].forEach(function (c) {
  audio.playMusic.apply(audio, c[0]);
  t.eq(audio.isMusicPlaying(), true, "playMusic with " + c[0].length + " argument(s) plays");
  t.eq(typeof audio.willPlayMusic(), "boolean", "willPlayMusic gives a boolean");
  audio.pauseMusic();
  t.eq(audio.isMusicPlaying(), false, "paused");
  audio.resumeMusic();
  t.eq(audio.isMusicPlaying(), true, "resumed");
  t.eq(audio.rewindMusic(), undefined, "rewindMusic gives undefined");
  audio.stopMusic.apply(audio, c[1]);
  t.eq(audio.isMusicPlaying(), false, "stopMusic with " + c[1].length + " argument(s) stops");
});
t.eq(audio.preloadMusic(tone), undefined, "preloadMusic gives undefined");
t.logs();

// end unbinds the object handed out before; the next getInstance gives a new one with the
// facade's defaults.
audio.setEffectsVolume(0.5);
var playing = audio.playEffect(tone, true);
t.eq(A.end(), undefined, "end gives undefined");
t.eq(__au.state(playing), "none", "the ended engine's sources are gone");
fails([
  ["old object after end", function () { audio.getEffectsVolume(); },
   P + "getEffectsVolume : Invalid Native Object", P + "getEffectsVolume"],
  ["old object's playEffect", function () { audio.playEffect(tone); },
   P + "playEffect : Invalid Native Object", P + "playEffect"],
]);
var fresh = A.getInstance();
t.ok(fresh !== audio && fresh instanceof A, "a new object after end");
t.eq(fresh.getEffectsVolume(), 1, "the new facade's volume");
var id = fresh.playEffect(tone);
t.eq(__au.state(id), "playing", "the new facade plays");
A.end();
A.end();
t.ok(A.getInstance() instanceof A, "end twice, then getInstance");
t.gc({ shrink: true });
t.eq(A.getInstance().getEffectsVolume(), 1, "the object survives a collection");
t.logs();
