// The sprite frame cache: the shared object, sheets by their own texture, a texture file and a
// texture object, aliases, removals, renamed rows and their messages, a destroyed cache.
require("lib/table_checks.js");
var t = __t;
var cache = cc.SpriteFrameCache.getInstance();
t.ok(cache instanceof cc.SpriteFrameCache, "the shared cache");
t.eq(cc.SpriteFrameCache.getInstance(), cache, "the same object each call");
t.throws(function () { new cc.SpriteFrameCache(); }, "cc.SpriteFrameCache is not constructible", "new");
t.eq(cc.SpriteFrameCache.getInstance(), cache, "new made no cache");
t.eq(cache.addSpriteFrames.length, 1, "addSpriteFrames length");
t.eq(cache.addSpriteFrame.length, 2, "addSpriteFrame length");
t.eq(cache.getSpriteFrame.length, 1, "getSpriteFrame length");
t.eq(cc.SpriteFrameCache.prototype.hasOwnProperty("addSpriteFramesWithFile"), false, "no engine name as a row");

function rectOf(name) { var f = cache.getSpriteFrame(name); return f && f.getRect(); }
function widthOf(name) { return cache.getSpriteFrame(name).getTexture().getPixelsWide(); }

// The sheet's own texture (named in its metadata), its frames and alias.
t.eq(cache.addSpriteFrames("data/cache_sheet.plist"), undefined, "one argument: undefined");
t.eq([rectOf("red"), rectOf("blue")], [{ x: 0, y: 0, width: 4, height: 4 }, { x: 4, y: 0, width: 4, height: 4 }],
     "the frames' rectangles");
t.eq(cache.getSpriteFrame("sky"), cache.getSpriteFrame("blue"), "an alias gives the aliased frame");
t.eq(cache.getSpriteFrame("nope"), null, "no such frame: null");
t.eq(widthOf("red"), 8, "the sheet's own texture");

// The two-argument forms, each on an empty cache: any value with a string form is a file name.
var blocks = cc.Sprite.create("data/blocks.png").getTexture();
t.eq(blocks.getPixelsWide(), 32, "the other texture");
[
  ["a texture file name", "data/blocks.png", 32],
  ["a texture object", blocks, null],
  ["a number taken as a file name", 5, null],
].forEach(function (row) {
  cache.removeSpriteFrames();
  t.eq(cache.getSpriteFrame("red"), null, row[0] + ": emptied");
  cache.addSpriteFrames("data/cache_sheet.plist", row[1]);
  var frame = cache.getSpriteFrame("red");
  t.eq(frame && frame.getTexture().getPixelsWide(), row[2], row[0]);
});
t.logs();

// A second value whose string form throws goes to the texture form.
var unprintable = { toString: function () { throw new Error("no string"); } };
tableChecks.table([
  ["no arguments", function () { cache.addSpriteFrames(); },
   "js_kite_SpriteFrameCache_addSpriteFramesWithFile : wrong number of arguments", null],
  ["three arguments", function () { cache.addSpriteFrames("data/cache_sheet.plist", "a", "b"); },
   "js_kite_SpriteFrameCache_addSpriteFramesWithFile : wrong number of arguments", null],
  ["a symbol as the texture", function () { cache.addSpriteFrames("data/cache_sheet.plist", Symbol("s")); },
   "js_kite_SpriteFrameCache_addSpriteFramesWithFile : wrong number of arguments", null],
  ["an unprintable object without a native", function () { cache.addSpriteFrames("data/cache_sheet.plist", unprintable); },
   "Invalid Native Object", "js_kite_SpriteFrameCache_addSpriteFramesWithFile"],
  ["getSpriteFrame count", function () { cache.getSpriteFrame(); },
   "js_kite_SpriteFrameCache_getSpriteFrameByName : wrong number of arguments: 0, was expecting 1", null],
  ["addSpriteFrame with null", function () { cache.addSpriteFrame(null, "x"); },
   "js_kite_SpriteFrameCache_addSpriteFrame : Error processing arguments", "js_kite_SpriteFrameCache_addSpriteFrame"],
  ["addSpriteFrame with a plain object", function () { cache.addSpriteFrame({}, "x"); }, "Invalid Native Object",
   "js_kite_SpriteFrameCache_addSpriteFrame"],
  ["removeSpriteFrameByName count", function () { cache.removeSpriteFrameByName(); },
   "js_kite_SpriteFrameCache_removeSpriteFrameByName : wrong number of arguments: 0, was expecting 1", null],
  ["removeSpriteFramesFromTexture with null", function () { cache.removeSpriteFramesFromTexture(null); },
   "js_kite_SpriteFrameCache_removeSpriteFramesFromTexture : Error processing arguments",
   "js_kite_SpriteFrameCache_removeSpriteFramesFromTexture"],
  ["getInstance with an argument", function () { cc.SpriteFrameCache.getInstance(1); },
   "js_kite_SpriteFrameCache_getInstance : wrong number of arguments", null],
  ["destroyInstance with an argument", function () { cc.SpriteFrameCache.destroyInstance(1); },
   "js_kite_SpriteFrameCache_destroyInstance : wrong number of arguments", null],
  ["a method on the prototype", function () { cc.SpriteFrameCache.prototype.init(); },
   "js_kite_SpriteFrameCache_init : Invalid Native Object", "js_kite_SpriteFrameCache_init"],
]);

// Single frames and removals.
cache.removeSpriteFrames();
cache.addSpriteFrames("data/cache_sheet.plist");
var made = cc.SpriteFrame.createWithTexture(blocks, { x: 0, y: 0, width: 2, height: 2 });
cache.addSpriteFrame(made, "made");
t.eq(cache.getSpriteFrame("made"), made, "a frame added by name");
cache.removeSpriteFrameByName("sky");
t.eq([cache.getSpriteFrame("blue"), cache.getSpriteFrame("sky")], [null, null], "removed by its alias");
cache.removeSpriteFramesFromTexture(blocks);
t.eq([cache.getSpriteFrame("made"), rectOf("red").width], [null, 4], "only the frames of that texture go");
cache.removeSpriteFramesFromFile("data/cache_sheet.plist");
t.eq(cache.getSpriteFrame("red"), null, "the sheet's frames removed");
cache.addSpriteFrames("data/cache_sheet.plist");
t.eq(rectOf("red").width, 4, "the sheet loads again");
t.eq(cache.init(), true, "init gives true");
t.eq(rectOf("red").width, 4, "init keeps the frames");

// Frames only the cache holds go (after a frame, once the new frames' autorelease has run); a
// frame object whose native went fails; so does the destroyed cache's object.
t.after(1, function () {
  cache.removeUnusedSpriteFrames();
  t.eq(cache.getSpriteFrame("red"), null, "unused frames removed");
  cache.addSpriteFrames("data/cache_sheet.plist");
  var kept = cache.getSpriteFrame("blue");
  t.after(1, function () {
    cc.SpriteFrameCache.destroyInstance();
    t.gc();
    var fresh = cc.SpriteFrameCache.getInstance();
    t.ok(fresh !== cache, "a new cache, a new object");
    t.eq(fresh.getSpriteFrame("blue"), null, "the new cache is empty");
    tableChecks.table([
      ["the destroyed cache", function () { cache.getSpriteFrame("blue"); },
       "js_kite_SpriteFrameCache_getSpriteFrameByName : Invalid Native Object",
       "js_kite_SpriteFrameCache_getSpriteFrameByName"],
      ["a frame of the destroyed cache", function () { kept.getRect(); },
       "js_kite_SpriteFrame_getRect : Invalid Native Object", "js_kite_SpriteFrame_getRect"],
    ]);
  });
});
