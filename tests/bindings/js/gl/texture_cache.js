// cc.TextureCache: the director's cache and separate ones by new, images by path, the rows'
// messages, and asynchronous loads over frames: a cached texture at once, others in a later
// frame, unbinding decoded results, throwing and non-function callbacks, the loader stopped in a
// callback, a cache that goes before its loads come back.
require("lib/table_checks.js");
var t = __t, m = __n, probe = __cache;
var fn = "js_kite_TextureCache_";
var cache = cc.Director.getInstance().getTextureCache();
t.ok(cache instanceof cc.TextureCache, "the director's cache");
t.eq(cc.Director.getInstance().getTextureCache(), cache, "the same object each call");
t.eq(Object.getPrototypeOf(cc.TextureCache.prototype), Object.prototype, "no parent class");
t.eq(Object.getOwnPropertyNames(cc.TextureCache).filter(function (k) { return typeof cc.TextureCache[k] === "function"; }),
     [], "no static functions");
t.eq([cc.TextureCache.prototype.addImageAsync.length, cc.TextureCache.prototype.addImage.length], [2, 1], "lengths");
var files = ["data/cache_async_0.png", "data/cache_async_1.png", "data/cache_async_2.png"];

// Loads at once.
var own = new cc.TextureCache();
t.eq(m.describe(own).cls, "kite::TextureCache", "new makes a cache");
t.eq(own.getDescription(), "<TextureCache | Number of textures = 0>", "a new cache is empty");
var blocks = own.addImage("data/blocks.png");
t.ok(blocks instanceof cc.Texture2D && blocks.getPixelsWide() === 32, "addImage of a path");
t.eq(own.addImage("data/blocks.png"), blocks, "the cached texture again");
t.eq(own.getTextureForKey("data/blocks.png"), blocks, "by its path");
t.ok(own.getCachedTextureInfo().indexOf("blocks.png") >= 0, "the cached texture info names it");
t.eq(own.getDescription(), "<TextureCache | Number of textures = 1>", "one texture");
t.eq(cache.getTextureForKey("data/blocks.png") === blocks, false, "not the director cache's texture");
t.eq(own.addImage("data/missing.png"), null, "a missing image: null");
t.eq(own.getTextureForKey("nothing"), null, "no such key: null");
t.eq([own.reloadTexture(""), own.reloadTexture("data/blocks.png")], [false, true], "reloadTexture");
t.eq(own.getTextureForKey("data/blocks.png"), blocks, "reloaded in place");
own.removeTexture(blocks);
t.eq(own.getTextureForKey("data/blocks.png"), null, "removeTexture");
own.addImage("data/blocks.png");
own.removeTextureForKey("data/blocks.png");
t.eq(own.getTextureForKey("data/blocks.png"), null, "removeTextureForKey");
own.addImage("data/blocks.png");
own.removeAllTextures();
t.eq(own.getDescription(), "<TextureCache | Number of textures = 0>", "removeAllTextures");
t.logs();

tableChecks.table([
  ["addImage with no arguments", function () { own.addImage(); }, fn + "addImage : wrong number of arguments", null],
  ["addImage with three arguments", function () { own.addImage("a", "b", "c"); }, fn + "addImage : wrong number of arguments",
   null],
  ["addImage with a number as the image", function () { own.addImage(5, "k"); }, fn + "addImage : wrong number of arguments",
   null],
  ["addImage with an image without a native", function () { own.addImage({}, "k"); }, "Invalid Native Object",
   fn + "addImage"],
  ["addImageAsync with one argument", function () { own.addImageAsync(files[0]); },
   fn + "addImageAsync : wrong number of arguments: 1, was expecting 2", null],
  ["removeTexture with null", function () { own.removeTexture(null); }, fn + "removeTexture : Error processing arguments",
   fn + "removeTexture"],
  ["removeTexture with a plain object", function () { own.removeTexture({}); }, "Invalid Native Object", fn + "removeTexture"],
  ["reloadTexture count", function () { own.reloadTexture(); },
   fn + "reloadTexture : wrong number of arguments: 0, was expecting 1", null],
  ["a method on the prototype", function () { cc.TextureCache.prototype.getDescription(); },
   fn + "getDescription : Invalid Native Object", fn + "getDescription"],
]);
// A path that cannot convert: the conversion's own exception stays; logged; nothing queued.
var refusedCalls = 0;
t.throws(function () { own.addImageAsync(Symbol("p"), function () { ++refusedCalls; }); },
         "can't convert symbol to string", "a path that is no string");
var refusedLog = t.logs();
t.ok(refusedLog.length === 2 && /^jsb: ERROR: File .*, Function: js_kite_TextureCache_addImageAsync$/.test(refusedLog[0]) &&
     refusedLog[1] === fn + "addImageAsync : Error processing arguments", "logged: " + JSON.stringify(refusedLog));
t.eq(probe.pending(own), 0, "a path that failed queued nothing");

// A cached texture calls back before addImageAsync returns, with the cache's object as this.
var inline = [];
var cachedTexture = cache.addImage(files[0]);
cache.addImageAsync(files[0], function (texture) { inline.push([texture, this]); });
t.eq(inline, [[cachedTexture, cache]], "called at once");
own.addImage(files[0]);
own.addImageAsync(files[0], function (texture) { inline.push([texture, this]); });
t.eq(inline[1], [own.getTextureForKey(files[0]), own], "this is the cache called");
cache.removeTextureForKey(files[0]);

// Runs then() once cond() holds, checking once a frame for up to 300 frames.
function until(what, cond, then, left) {
  if (left === undefined) left = 300;
  if (cond()) return then();
  if (left === 0) return t.fail(what + ": never happened");
  t.after(1, function () { until(what, cond, then, left - 1); });
}
var frame = 0, finished = false;
(function count() { t.after(1, function () { ++frame; if (!finished) count(); }); })();
function idle() { return probe.pending(cache) === 0; }

// A file not yet cached: a later frame, the texture now cached.
var later = null, startFrame = frame;
cache.addImageAsync(files[0], function (texture) { later = { texture: texture, self: this, frame: frame }; });
t.eq(later, null, "not at once");
until("the first load", function () { return later !== null; }, function () {
  t.ok(later.frame > startFrame, "called in a later frame");
  t.eq([later.texture, later.self], [cache.getTextureForKey(files[0]), cache], "the texture, with the cache as this");
  t.ok(later.texture instanceof cc.Texture2D, "a texture");
  unbindOne();
});

// Three decoded results wait (one is not an image); the second is unbound: its texture is still
// cached, its function never called.
function unbindOne() {
  var heard = [];
  cache.addImageAsync(files[1], function (texture) { heard.push(["one", texture]); });
  cache.addImageAsync(files[2], function () { heard.push(["two"]); });
  cache.addImageAsync("data/cache_sheet.plist", function (texture) { heard.push(["sheet", texture]); });
  t.eq(probe.waitDecoded(cache, 3), 3, "three decoded results wait");
  cache.unbindImageAsync("data/never_requested.png");
  cache.unbindImageAsync(files[2]);
  until("the three results", idle, function () {
    t.eq(heard, [["one", cache.getTextureForKey(files[1])], ["sheet", null]], "the unbound one not called");
    t.ok(cache.getTextureForKey(files[2]) instanceof cc.Texture2D, "the unbound texture still cached");
    unbindAll();
  });
}

function unbindAll() {
  var heard = [];
  cache.removeTextureForKey(files[1]);
  cache.removeTextureForKey(files[2]);
  cache.addImageAsync(files[1], function () { heard.push(1); });
  cache.addImageAsync(files[2], function () { heard.push(2); });
  t.eq(probe.waitDecoded(cache, 2), 2, "two decoded results wait");
  cache.unbindAllImageAsync();
  until("the unbound results", idle, function () {
    t.eq(heard, [], "nothing called");
    t.ok(cache.getTextureForKey(files[1]) && cache.getTextureForKey(files[2]), "both textures cached");
    // Only the cache holds them once their frame is over.
    t.after(1, function () {
      cache.removeUnusedTextures();
      t.eq([cache.getTextureForKey(files[1]), cache.getTextureForKey(files[2])], [null, null], "removeUnusedTextures");
      badCallbacks();
    });
  });
}

// A throwing function is reported once; a number as the function is accepted and its failed
// call reported; neither stops the loads after them.
function badCallbacks() {
  cache.removeTextureForKey(files[0]);
  // The thrown value counts how often a report turns it into text.
  var reports = 0, calls = 0, after = null, between = "";
  var thrown = { toString: function () { ++reports; return "thrown once"; } };
  cache.addImageAsync(files[0], function () { ++calls; throw thrown; });
  cache.addImageAsync(files[1], 5);
  cache.addImageAsync(files[2], function (texture) { after = texture; });
  until("the throwing callback", function () { return calls > 0; }, function () {
    between = probe.lastReport();
  });
  until("the bad callbacks", idle, function () {
    t.eq([calls, reports], [1, 1], "called once, reported once");
    t.ok(/thrown once/.test(between), "the throw reported: " + between);
    t.ok(/is not a function/.test(probe.lastReport()), "the non-function's call reported: " + probe.lastReport());
    t.ok(after instanceof cc.Texture2D, "the load after them delivered");
    quitInCallback();
  });
}

// The loader stopped from inside a callback: later loads still come back.
function quitInCallback() {
  cache.removeTextureForKey(files[0]);
  cache.removeTextureForKey(files[1]);
  var quitCalled = false, next = null;
  cache.addImageAsync(files[0], function () { quitCalled = true; cache.waitForQuit(); });
  until("the quitting callback", function () { return quitCalled; }, function () {
    cache.addImageAsync(files[1], function (texture) { next = texture; });
    until("a load after the loader stopped", function () { return next !== null; }, function () {
      t.eq(next, cache.getTextureForKey(files[1]), "delivered");
      cacheGoesFirst();
    });
  });
}

// A cache made by new goes at the end of its frame with a load pending: its function is
// dropped, never called, and its object fails.
function cacheGoesFirst() {
  var mine = new cc.TextureCache(), heard = [];
  mine.addImageAsync(files[2], function (texture) { heard.push(texture); });
  t.after(5, function () {
    t.eq(heard, [], "never called");
    tableChecks.fails(["the cache that went", function () { mine.getDescription(); },
                       fn + "getDescription : Invalid Native Object", fn + "getDescription"]);
    t.eq(refusedCalls, 0, "the refused request was never called");
    finished = true;
  });
}
