// The hot updater's classes: the manager's forms, its manifests, events made by scripts, a
// listener that hears its own manager only, throwing and non-function callbacks, and the
// scripts' own references (retain, release).
require("lib/table_checks.js");
var t = __t, checks = tableChecks;
var auto = "frameworks/js-bindings/bindings/auto/jsb_kite_extension_auto";
var storage = cc.FileUtils.getInstance().getWritablePath() + "update/";
var dispatcher = cc.Director.getInstance().getEventDispatcher();

var manager = cc.AssetsManager.create("project.manifest", storage);
t.eq(manager.getStoragePath(), storage, "the storage path as the manager keeps it");
t.eq(manager.getState(), 0, "unchecked");
var local = manager.getLocalManifest();
t.ok(local instanceof cc.Manifest && local === manager.getLocalManifest(), "the same manifest object each call");
t.eq([local.isLoaded(), local.isVersionLoaded(), local.getVersion(), local.getPackageUrl()], [false, false, "", ""],
     "an empty manifest before a check");
var made = new cc.AssetsManager("project.manifest", storage + "b/");
t.eq(made.getStoragePath(), storage + "b/", "new takes the two arguments");
t.eq(new cc.AssetsManager().getStoragePath(), "", "missing arguments read as \"undefined\": a path outside is refused");
t.logs();

checks.table([
  ["create with one argument", function () { cc.AssetsManager.create("x"); },
   "js_kite_extension_AssetsManager_create : wrong number of arguments", null],
  ["getState with an argument", function () { manager.getState(1); },
   "js_kite_extension_AssetsManager_getState : wrong number of arguments: 1, was expecting 0", null],
  ["an event of no manager", function () { new cc.EventAssetsManager("name", {}, 4); }, "Invalid Native Object",
   "js_kite_extension_EventAssetsManager_constructor", auto],
  ["an event with one argument", function () { new cc.EventAssetsManager("name"); },
   "js_kite_extension_EventAssetsManager_constructor : Error processing arguments",
   "js_kite_extension_EventAssetsManager_constructor", auto],
  ["an event code that is no number", function () { new cc.EventAssetsManager("name", manager, "x"); },
   "js_kite_extension_EventAssetsManager_constructor : Error processing arguments",
   "js_kite_extension_EventAssetsManager_constructor", auto],
  ["a listener of no manager", function () { new cc.EventListenerAssetsManager().init(null, function () {}); },
   "js_kite_extension_EventListenerAssetsManager_init : Error processing arguments",
   "js_kite_extension_EventListenerAssetsManager_init", auto],
  ["create with one argument", function () { cc.EventListenerAssetsManager.create(manager); },
   "js_kite_extension_EventListenerAssetsManager_create : wrong number of arguments", null],
  ["init with three", function () { new cc.EventListenerAssetsManager().init(manager, null, 1); },
   "js_kite_extension_EventListenerAssetsManager_init : wrong number of arguments: 3, was expecting 2", null],
  ["a manifest method on a manager", function () { cc.Manifest.prototype.getVersion.call(manager); },
   "js_kite_extension_Manifest_getVersion : Invalid Native Object", "js_kite_extension_Manifest_getVersion", auto],
  ["retain on a plain object", function () { cc.AssetsManager.prototype.retain.call({}); }, "Invalid Native Object.", null],
  ["release on a node", function () { cc.Manifest.prototype.release.call(new cc.Node()); }, "Invalid Native Object.", null],
]);

// Events made by scripts.
var event = new cc.EventAssetsManager("name", manager, 4);
t.eq([event.getEventCode(), event.getPercent(), event.getPercentByFile(), event.getMessage(), event.getAssetId(),
      event.getCURLECode(), event.getCURLMCode()], [4, 0, 0, "", "", 0, 0], "code 4, the rest empty");
t.ok(event.getAssetsManager() === manager, "its manager's object");
t.ok(event instanceof cc.EventCustom, "a custom event");

// A listener hears its own manager only; a throwing callback is reported per event.
var heard = [];
var other = cc.AssetsManager.create("project.manifest", storage + "c/");
var listener = cc.EventListenerAssetsManager.create(manager, function (e) {
  "use strict";
  heard.push([e.getEventCode(), e.getAssetsManager() === manager, this === cc.EventListenerAssetsManager]);
});
dispatcher.addEventListenerWithFixedPriority(listener, 1);
var thrower = new cc.EventListenerAssetsManager();
t.eq(thrower.init(other, function () { throw new Error("boom"); }), true, "init of a made listener");
dispatcher.addEventListenerWithFixedPriority(thrower, 2);
var notFunction = cc.EventListenerAssetsManager.create(other, 5);
dispatcher.addEventListenerWithFixedPriority(notFunction, 3);
manager.checkUpdate();
t.eq(heard, [[0, true, true]], "no local manifest, heard by the manager's listener with the static call's this");
t.logs();
__hp.start();
__hp.reports();
other.checkUpdate();
other.checkUpdate();
var lines = __hp.reports().join("\n");
t.eq(lines.split("boom").length - 1, 2, "the throw is reported once per event");
t.ok(/not a function|is not callable/.test(lines), "a callback that is no function fails at each event: " + lines);
t.eq(heard.length, 1, "the other manager's events do not reach the first listener");

// The script's own references: retain, and release up to them only (the rest is logged).
manager.retain();
manager.retain();
manager.release();
manager.release();
t.logs();
manager.release();
t.eq(t.logs().length, 1, "a release beyond the script's retains is logged");
t.eq(manager.getStoragePath(), storage, "and does nothing");

// A listener whose callback gives back the last script reference to its manager runs to its end.
var keeper = cc.AssetsManager.create("project.manifest", storage + "d/");
keeper.retain();
var ends = [];
var freeing = cc.EventListenerAssetsManager.create(keeper, function (e) {
  keeper.release();
  ends.push(e.getAssetsManager().getState());
});
dispatcher.addEventListenerWithFixedPriority(freeing, 4);
t.after(2, function () {
  keeper.checkUpdate();
  t.eq(ends, [0], "the callback finished on its manager");
  dispatcher.removeListener(freeing);
  dispatcher.removeListener(listener);
  dispatcher.removeListener(thrower);
  dispatcher.removeListener(notFunction);
  t.after(2, function () {
    // The manager went at the end of the frame: its object is unlinked.
    t.throws(function () { keeper.getState(); }, "js_kite_extension_AssetsManager_getState : Invalid Native Object");
    t.logs();
  });
});
