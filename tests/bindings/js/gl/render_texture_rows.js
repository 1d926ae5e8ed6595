// cc.RenderTexture through its table: names, lengths, forms, the clear settings, saves and the
// names they refuse, sizes past GL's limit, images never handed out, the sprite replaced and
// dying first, and a render texture made by new (no target).
require("lib/table_checks.js");
var t = __t, m = __n, sb = __sb, rb = __rb, checks = tableChecks;
function fn(name) { return "js_kite_RenderTexture_" + name; }

// The table: order, lengths, the static, ctor.
var proto = cc.RenderTexture.prototype;
var own = Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; });
t.eq(own, ["setVirtualViewport", "clearStencil", "getClearDepth", "getClearStencil", "end", "setClearStencil",
           "setSprite", "getSprite", "isAutoDraw", "setKeepMatrix", "setClearFlags", "begin", "saveToFile",
           "setAutoDraw", "setClearColor", "endToLua", "beginWithClear", "clearDepth", "getClearColor", "clear",
           "getClearFlags", "newImage", "setClearDepth", "initWithWidthAndHeight", "ctor"], "25 rows in table order");
t.eq(own.map(function (k) { return proto[k].length; }),
     [3, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0, 4, 1, 0, 4, 0, 0, 1, 3, 0], "lengths");
t.eq(Object.keys(cc.RenderTexture).filter(function (k) { return typeof cc.RenderTexture[k] === "function"; }),
     ["create"], "one static");
t.eq(cc.RenderTexture.create.length, 2, "create's length");
t.ok(Object.getPrototypeOf(proto) === cc.Node.prototype, "under cc.Node");

// create: 2 | 3 | 4 arguments; RGBA8888 without depth when left out.
var rt = cc.RenderTexture.create(16, 8);
t.ok(rt instanceof cc.RenderTexture, "create(16, 8)");
t.ok(rt.getSprite() instanceof cc.Sprite, "its sprite");
t.eq([rb.textureOf(rt.getSprite()).getPixelFormat(), rb.textureOf(rt.getSprite()).getPixelsWide(),
      rb.textureOf(rt.getSprite()).getPixelsHigh()], [2, 16, 8], "an RGBA8888 texture of its size");
t.eq(rt.getChildrenCount(), 1, "the sprite is its child");
t.ok(cc.RenderTexture.create(4, 4, 4) instanceof cc.RenderTexture, "create with a format");
t.eq(rb.textureOf(cc.RenderTexture.create(4, 4, 4).getSprite()).getPixelFormat(), 4, "RGB565");
t.ok(cc.RenderTexture.create(4, 4, 2, 0x88F0) instanceof cc.RenderTexture, "create with depth and stencil");

// Sizes: nothing for an empty size; past the largest texture side null with a line, before
// anything is allocated.
var max = rb.maxTextureSize();
t.ok(max >= 64, "GL's limit " + max);
[[0, 4], [4, -1], [max + 1, 1], [1, max + 1], [0x7fffffff, 0x7fffffff]].forEach(function (size) {
  t.logs();
  t.eq(cc.RenderTexture.create(size[0], size[1]), null, "create(" + size + "): null");
  var lines = t.logs();
  if (size[0] > 0 && size[1] > 0)
    t.eq(lines, ["RenderTexture: " + Math.fround(size[0]) + " x " + Math.fround(size[1]) +
                 " pixels exceed the largest texture side, " + max],
         "create(" + size + "): the line");
});
t.ok(cc.RenderTexture.create(max, 1) instanceof cc.RenderTexture, "the largest side itself");

checks.table([
  ["create none", function () { cc.RenderTexture.create(); }, fn("create") + " : wrong number of arguments", null],
  ["create one", function () { cc.RenderTexture.create(4); }, fn("create") + " : wrong number of arguments", null],
  ["create five", function () { cc.RenderTexture.create(4, 4, 2, 0, 1); }, fn("create") + " : wrong number of arguments", null],
  ["create a text width", function () { cc.RenderTexture.create("wide", 4); }, fn("create") + " : wrong number of arguments", null],
  ["create a text format", function () { cc.RenderTexture.create(4, 4, "x"); }, fn("create") + " : wrong number of arguments", null],
  ["beginWithClear three", function () { rt.beginWithClear(1, 0, 0); }, fn("beginWithClear") + " : wrong number of arguments", null],
  ["beginWithClear seven", function () { rt.beginWithClear(1, 0, 0, 1, 0, 0, 0); }, fn("beginWithClear") + " : wrong number of arguments", null],
  ["beginWithClear a text stencil", function () { rt.beginWithClear(1, 0, 0, 1, 0, "x"); }, fn("beginWithClear") + " : wrong number of arguments", null],
  ["beginWithClear a throwing number", function () { rt.beginWithClear(1, { valueOf: null, toString: null }, 0, 1); },
   fn("beginWithClear") + " : wrong number of arguments", null],
  ["saveToFile none", function () { rt.saveToFile(); }, fn("saveToFile") + " : wrong number of arguments", null],
  ["saveToFile four", function () { rt.saveToFile("a.png", 1, true, 0); }, fn("saveToFile") + " : wrong number of arguments", null],
  ["saveToFile a text format of three", function () { rt.saveToFile("a.png", "x", true); }, fn("saveToFile") + " : wrong number of arguments", null],
  ["initWithWidthAndHeight two", function () { rt.initWithWidthAndHeight(4, 4); }, fn("initWithWidthAndHeight") + " : wrong number of arguments", null],
  ["initWithWidthAndHeight a text height", function () { rt.initWithWidthAndHeight(4, "x", 2); }, fn("initWithWidthAndHeight") + " : wrong number of arguments", null],
  ["newImage two", function () { rt.newImage(true, 1); }, fn("newImage") + " : wrong number of arguments: 2, was expecting 0", null],
  ["clear three", function () { rt.clear(1, 0, 0); }, fn("clear") + " : wrong number of arguments: 3, was expecting 4", null],
  ["end one", function () { rt.end(1); }, fn("end") + " : wrong number of arguments: 1, was expecting 0", null],
  ["endToLua one", function () { rt.endToLua(1); }, fn("endToLua") + " : wrong number of arguments: 1, was expecting 0", null],
  ["setSprite null", function () { rt.setSprite(null); }, fn("setSprite") + " : Error processing arguments", fn("setSprite")],
  ["setSprite plain", function () { rt.setSprite({}); }, "Invalid Native Object", fn("setSprite")],
  ["setSprite a node", function () { rt.setSprite(new cc.Node()); }, fn("setSprite") + " : Error processing arguments", fn("setSprite")],
  ["setVirtualViewport a number", function () { rt.setVirtualViewport({ x: 0, y: 0 }, 1, { x: 0, y: 0, width: 1, height: 1 }); },
   fn("setVirtualViewport") + " : Error processing arguments", fn("setVirtualViewport")],
  ["setClearColor a number", function () { rt.setClearColor(1); }, fn("setClearColor") + " : Error processing arguments", fn("setClearColor")],
  ["getClearColor on a node", function () { proto.getClearColor.call(new cc.Node()); }, fn("getClearColor") + " : Invalid Native Object", fn("getClearColor")],
  ["begin on the prototype", function () { proto.begin.call(proto); }, fn("begin") + " : Invalid Native Object", fn("begin")],
]);

// beginWithClear: the colour x 255 truncated, the depth, the stencil value and the flags of the form.
[
  [[0.5, 0, 0, 1], { r: 127, g: 0, b: 0, a: 255 }, 0, 0, 16384],
  [[0.25, 0.5, 0.75, 0.999, 0.5], { r: 63, g: 127, b: 191, a: 254 }, 0.5, 0, 16640],
  [[0, 1, 0, 1, 1, 3], { r: 0, g: 255, b: 0, a: 255 }, 1, 3, 17664],
  [[0.1, 0, 0, 1, 0.1, 7.9], { r: 25, g: 0, b: 0, a: 255 }, 0.10000000149011612, 7, 17664],
].forEach(function (row) {
  rt.beginWithClear.apply(rt, row[0]);
  rt.end();
  t.eq([rt.getClearColor(), rt.getClearDepth(), rt.getClearStencil(), rt.getClearFlags()],
       [row[1], row[2], row[3], row[4]], "beginWithClear(" + row[0] + ")");
});
rt.beginWithClear(NaN, 0, 0, 1);
rt.endToLua();
t.eq(rt.getClearFlags(), 16384, "a NaN colour passes");
rt.clear(1, 0.5, 0, 1);
t.eq([rt.getClearColor(), rt.getClearDepth(), rt.getClearFlags()], [{ r: 255, g: 127, b: 0, a: 255 }, 0, 16384],
     "clear goes through the four-value form");
rt.clearDepth(0.25);
t.eq(rt.getClearDepth(), 0.25, "clearDepth stores the depth");
rt.clearStencil(2);
// The stored settings.
rt.setClearColor({ r: 255, g: 51, b: 0, a: 255 });
t.eq(rt.getClearColor(), { r: 255, g: 51, b: 0, a: 255 }, "setClearColor");
rt.setClearDepth(0.1);
t.eq(rt.getClearDepth(), 0.10000000149011612, "setClearDepth reads back as a float");
rt.setClearStencil(-4);
t.eq(rt.getClearStencil(), -4, "setClearStencil");
rt.setClearFlags(0x80004000);
t.eq(rt.getClearFlags(), 0x80004000, "setClearFlags as an unsigned value");
rt.setClearFlags(16384);
t.eq(rt.isAutoDraw(), false, "no auto draw");
rt.setAutoDraw("yes");
t.eq(rt.isAutoDraw(), true, "setAutoDraw takes the truth of its argument");
rt.setAutoDraw(false);
rt.setKeepMatrix(true);
rt.setKeepMatrix(false);
rt.setVirtualViewport({ x: 0, y: 0 }, { x: 0, y: 0, width: 16, height: 8 }, { x: 0, y: 0, width: 16, height: 8 });

// saveToFile: true whenever the arguments convert and the name stays in the writable path;
// absolute names and names that climb out of it are refused with a line.
[
  [["a.png"], true], [["b.png", false], true], [["c.png", undefined], true], [["d.png", 1, false], true],
  [["e.jpg", "x"], true], [["sub/missing/f.png"], true], [["..x.png"], true],
  [["/etc/x.png"], false], [["../x.png"], false], [["a/../../x.png"], false], [["a/..\\..\\x.png"], false],
  [["/etc/x.png", true], false], [["../x.png", 1, true], false], [[""], false],
].forEach(function (row) {
  t.logs();
  t.eq(rt.saveToFile.apply(rt, row[0]), row[1], "saveToFile(" + JSON.stringify(row[0]) + ")");
  var lines = t.logs();
  if (!row[1])
    t.eq(lines, ["RenderTexture: refusing to save to \"" + row[0][0] + "\": not a name inside the writable path"],
         "saveToFile(" + JSON.stringify(row[0]) + "): the line");
});

// newImage: never handed out, and freed (the leak checker sees every one made here).
t.eq([rt.newImage(), rt.newImage(false), rt.newImage(0)], [null, null, null], "newImage gives null");
var big = cc.RenderTexture.create(256, 256);
for (var i = 0; i < 20; ++i) big.newImage();

// setSprite: the same sprite stays alive; another replaces it, and the first may die first.
var first = rt.getSprite();
rt.setSprite(first);
var other = sb.sprite();
rt.setSprite(other);
t.ok(rt.getSprite() === other, "setSprite replaces the sprite");
rt.setSprite(first);
rt.retain();
t.after(1, function () {
  t.gc();
  t.ok(rt.getSprite() === first, "the same sprite after the frame");
  t.eq(rb.textureOf(rt.getSprite()).getPixelsWide(), 16, "and its texture");
  // The shown sprite replaced, the old one taken out: it and its texture may die first.
  rt.setSprite(sb.sprite());
  rt.removeChild(first, true);
  first = null;
});
t.after(3, function () {
  t.gc();
  rt.beginWithClear(0, 0, 1, 1);
  rt.end();
  t.eq(rt.newImage(), null, "still reads its own texture");
  t.eq(rt.saveToFile("after.png"), true, "and saves it");
  m.scene().addChild(rt);
});
t.after(5, function () {
  t.ok(rb.png("after.png") !== null, "the save of a texture whose first sprite died");
  t.eq(rb.png("after.png").width, 16, "of its size");
  rt.removeFromParent();
  rt.release();
});

// Made by new: no target until initWithWidthAndHeight; its rows and drawing do nothing harmful.
var bare = new cc.RenderTexture();
t.ok(bare instanceof cc.RenderTexture, "new");
t.eq([bare.getSprite(), bare.newImage(), bare.getClearFlags(), bare.getChildrenCount()], [null, null, 0, 0], "no sprite, no image");
bare.begin();
bare.end();
bare.beginWithClear(1, 0, 0, 1, 0, 0);
bare.end();
bare.clear(0, 0, 0, 0);
bare.clearDepth(1);
bare.setAutoDraw(true);
t.eq(bare.saveToFile("bare.png"), true, "saveToFile queues");
m.scene().addChild(bare);
var late = new cc.RenderTexture();
late.retain();
t.after(2, function () {
  t.eq(rb.png("bare.png"), null, "nothing written without a texture");
  t.eq(m.pixel(32, 32), [0, 0, 0, 255], "its red clear did not reach the view");
  bare.removeFromParent();
  t.eq(late.initWithWidthAndHeight(8, 4, 2), true, "initWithWidthAndHeight");
  t.eq(rb.textureOf(late.getSprite()).getPixelsWide(), 8, "then it has a sprite");
  t.eq(late.initWithWidthAndHeight(8, 4, 2, 0x81A5), true, "with a depth buffer");
  late.release();
});

// ctor binds a native to a script subclass's object and passes its arguments to _ctor.
var called = [];
var Sub = function () { this.ctor(3, "x"); };
Sub.prototype = Object.create(proto);
Sub.prototype._ctor = function () { called.push([].slice.call(arguments)); };
var sub = new Sub();
t.eq(m.describe(sub).cls, "kite::RenderTexture", "ctor: a native");
t.eq([sub.getSprite(), called], [null, [[3, "x"]]], "a bare render texture, _ctor called");
