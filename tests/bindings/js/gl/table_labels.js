// The label tables: lengths, parents and constructors, the defaults each row passes to the
// engine, the overloaded creators and setters, font definitions, the engine's guards and the
// messages; natives of another class bound through the inherited ctor fail on the labels' rows.
require("lib/table_checks.js");
var t = __t, m = __n, lb = __lb;
var Label = cc.Label, TTF = cc.LabelTTF, BM = cc.LabelBMFont;
var fnt = "data/blocks.fnt", digits = "data/digits.png";

// [function, length]
[
  [Label.prototype.isClipMarginEnabled, 0], [Label.prototype.enableShadow, 0], [Label.prototype.setDimensions, 2],
  [Label.prototype.getString, 0], [Label.prototype.getHeight, 0], [Label.prototype.disableEffect, 0],
  [Label.prototype.getTextColor, 0], [Label.prototype.setWidth, 1], [Label.prototype.getMaxLineWidth, 0],
  [Label.prototype.getHorizontalAlignment, 0], [Label.prototype.setClipMarginEnabled, 1],
  [Label.prototype.setString, 1], [Label.prototype.setSystemFontName, 1], [Label.prototype.setBMFontFilePath, 1],
  [Label.prototype.setLineHeight, 1], [Label.prototype.setSystemFontSize, 1], [Label.prototype.updateContent, 0],
  [Label.prototype.getStringLength, 0], [Label.prototype.setLineBreakWithoutSpace, 1],
  [Label.prototype.getStringNumLines, 0], [Label.prototype.enableOutline, 1],
  [Label.prototype.getAdditionalKerning, 0], [Label.prototype.setCharMap, 1], [Label.prototype.getDimensions, 0],
  [Label.prototype.setMaxLineWidth, 1], [Label.prototype.getSystemFontName, 0],
  [Label.prototype.setVerticalAlignment, 1], [Label.prototype.getLineHeight, 0], [Label.prototype.getTTFConfig, 0],
  [Label.prototype.getVerticalAlignment, 0], [Label.prototype.setTextColor, 1], [Label.prototype.setHeight, 1],
  [Label.prototype.getWidth, 0], [Label.prototype.enableGlow, 1], [Label.prototype.getLetter, 1],
  [Label.prototype.setAdditionalKerning, 1], [Label.prototype.getSystemFontSize, 0],
  [Label.prototype.getTextAlignment, 0], [Label.prototype.getBMFontFilePath, 0],
  [Label.prototype.setHorizontalAlignment, 1], [Label.prototype.setAlignment, 1], [Label.createWithBMFont, 2],
  [Label.create, 0], [Label.createWithCharMap, 1], [Label.createWithSystemFont, 3],
  [TTF.prototype.enableShadow, 3], [TTF.prototype.setDimensions, 1], [TTF.prototype.getFontSize, 0],
  [TTF.prototype.getString, 0], [TTF.prototype.setFlippedY, 1], [TTF.prototype.setFlippedX, 1],
  [TTF.prototype.setTextDefinition, 1], [TTF.prototype.setFontName, 1], [TTF.prototype.getHorizontalAlignment, 0],
  [TTF.prototype.initWithStringAndTextDefinition, 2], [TTF.prototype.setString, 1],
  [TTF.prototype.initWithString, 3], [TTF.prototype.setFontFillColor, 1], [TTF.prototype.getBlendFunc, 0],
  [TTF.prototype.enableStroke, 2], [TTF.prototype.getDimensions, 0], [TTF.prototype.setVerticalAlignment, 1],
  [TTF.prototype.setFontSize, 1], [TTF.prototype.getVerticalAlignment, 0], [TTF.prototype.getTextDefinition, 0],
  [TTF.prototype.setBlendFunc, 1], [TTF.prototype.getFontName, 0], [TTF.prototype.setHorizontalAlignment, 1],
  [TTF.prototype.disableShadow, 0], [TTF.prototype.disableStroke, 0], [TTF.create, 0],
  [TTF.createWithFontDefinition, 2],
  [BM.prototype.setLineBreakWithoutSpace, 1], [BM.prototype.getBlendFunc, 0], [BM.prototype.isOpacityModifyRGB, 0],
  [BM.prototype.getLetter, 1], [BM.prototype.getString, 0], [BM.prototype.setBlendFunc, 1],
  [BM.prototype.setString, 1], [BM.prototype.initWithString, 2], [BM.prototype.setOpacityModifyRGB, 1],
  [BM.prototype.getFntFile, 0], [BM.prototype.setFntFile, 1], [BM.prototype.setAlignment, 1],
  [BM.prototype.setWidth, 1], [BM.create, 0],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq(Object.getOwnPropertyNames(TTF.prototype).filter(function (n) { return typeof TTF.prototype[n] === "function"; }).length,
     26, "LabelTTF: 25 methods and the constructor");
t.eq(Object.getOwnPropertyNames(BM.prototype).filter(function (n) { return typeof BM.prototype[n] === "function"; }).length,
     14, "LabelBMFont: 13 methods and the constructor");
t.ok(typeof Label.prototype.createWithTTF === "function" && typeof Label.prototype.setTTFConfig === "function",
     "the hand-written TrueType functions stand beside the rows");

// [class, parent, native of new]
[[TTF, cc.Node, "kite::LabelTTF"], [BM, cc.Node, "kite::LabelBMFont"], [Label, cc.SpriteBatchNode, "kite::Label"]]
  .forEach(function (row) {
    t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, row[0].name + " under " + row[1].name);
    t.ok(!Object.prototype.hasOwnProperty.call(row[0].prototype, "ctor"), row[0].name + " has no ctor of its own");
    var made = new row[0]();
    t.eq(m.describe(made).cls, row[2], "new " + row[0].name);
  });

// Label: the defaults each row passes on.
var sys = Label.createWithSystemFont("Hi", "Arial", 20.7);
var p = lb.peek(sys);
t.eq([p.kind, p.h, p.v, p.width, p.height, p.systemFont, p.systemFontSize], [3, 0, 0, 0, 0, "Arial", Math.fround(20.7)],
     "createWithSystemFont with three: no box, left and top, the size as a float");
p = lb.peek(Label.createWithSystemFont("Hi", "Arial", 12, { width: 30, height: 20 }, 1, 2));
t.eq([p.width, p.height, p.h, p.v], [30, 20, 1, 2], "createWithSystemFont with six");
sys.enableShadow();
p = lb.peek(sys);
t.eq([p.shadow, p.shadowColor, p.shadowOpacity, p.shadowOffset], [true, { r: 0, g: 0, b: 0 }, 1, { width: 2, height: -2 }],
     "enableShadow() is opaque black at (2, -2)");
sys.enableShadow({ r: 255, g: 0, b: 0, a: 51 });
p = lb.peek(sys);
t.eq([p.shadowColor, p.shadowOpacity, p.shadowOffset], [{ r: 255, g: 0, b: 0 }, Math.fround(51 / 255), { width: 2, height: -2 }],
     "enableShadow(colour) keeps the offset (2, -2)");
sys.enableShadow({ r: 0, g: 0, b: 255, a: 255 }, { width: 4, height: 5 }, 3);
t.eq(lb.peek(sys).shadowOffset, { width: 4, height: 5 }, "enableShadow with three");
sys.enableOutline({ r: 1, g: 2, b: 3, a: 4 }, 3);
sys.enableOutline({ r: 5, g: 6, b: 7, a: 8 });
p = lb.peek(sys);
t.eq([p.effectColor, p.outlineSize], [{ r: 5, g: 6, b: 7, a: 8 }, 3], "enableOutline(colour) passes -1: the size stays");
sys.setVerticalAlignment(2);
sys.setAlignment(1);
t.eq([sys.getHorizontalAlignment(), sys.getVerticalAlignment(), sys.getTextAlignment()], [1, 2, 1],
     "setAlignment(h) keeps the vertical alignment");
sys.setAlignment(2, 1);
t.eq([sys.getHorizontalAlignment(), sys.getVerticalAlignment()], [2, 1], "setAlignment(h, v)");
sys.setDimensions(-1, 5);
t.eq([sys.getWidth(), sys.getHeight(), sys.getDimensions()], [0, 5, { width: 0, height: 5 }], "setDimensions(-1, 5) passes 0");
sys.setWidth(7);
sys.setHeight(9);
t.eq([sys.getWidth(), sys.getHeight()], [7, 9], "setWidth and setHeight keep the other");
sys.setDimensions(0, 0);
sys.setMaxLineWidth(4000000000);
t.eq(sys.getMaxLineWidth(), 4000000000, "unsigned results above 2^31");
sys.setTextColor({ r: 10, g: 20, b: 30, a: 40 });
t.eq(sys.getTextColor(), { r: 10, g: 20, b: 30, a: 40 }, "text colour");
sys.setString("Hello");
t.eq([sys.getString(), sys.getStringLength()], ["Hello", 5], "setString");
sys.setSystemFontName("Sans");
sys.setSystemFontSize(14);
t.eq([sys.getSystemFontName(), sys.getSystemFontSize()], ["Sans", 14], "system font setters");
sys.setAdditionalKerning(1.5);
sys.setClipMarginEnabled(true);
t.eq([sys.getAdditionalKerning(), sys.isClipMarginEnabled()], [1.5, true], "kerning and clip margin");
t.eq(sys.getTTFConfig(), null, "the TrueType configuration has no script form");
t.eq([sys.getLetter(0), sys.getLetter(-1)], [null, null], "a system font has no letters");
sys.disableEffect();
t.eq(lb.peek(sys).effect, 0, "disableEffect");

// Bitmap fonts and character maps.
var bm = Label.createWithBMFont(fnt, "AB");
p = lb.peek(bm);
t.eq([p.kind, p.h, p.maxLineWidth, bm.getBMFontFilePath(), bm.getString()], [1, 0, 0, fnt, "AB"],
     "createWithBMFont with two: left, no maximum width");
p = lb.peek(Label.createWithBMFont(fnt, "AB", 1, 40, { x: 0, y: 0 }));
t.eq([p.h, p.maxLineWidth], [1, 40], "createWithBMFont with five");
t.eq(Label.createWithBMFont("data/none.fnt", "AB"), null, "a font that cannot load gives null");
t.ok(bm.getLetter(0) instanceof cc.Sprite, "a bitmap-font letter is a sprite");
t.ok(bm.getLetter(0) === bm.getLetter(0), "the same letter sprite each time");
// [index, what]
[[-1, "a negative index"], [2, "the index of the letter count"], [99, "past the letters"], [-2147483648, "the least int"]]
  .forEach(function (row) { t.eq(bm.getLetter(row[0]), null, "getLetter: " + row[1]); });
var fresh = new Label();
t.eq(fresh.setBMFontFilePath(fnt), true, "setBMFontFilePath with one");
t.eq(lb.peek(fresh).kind, 1, "a bitmap-font label now");
t.eq(fresh.setBMFontFilePath("data/none.fnt", { x: 1, y: 1 }), false, "a font that cannot load gives false");

var map = Label.createWithCharMap(digits, 8, 8, 48);
t.eq(lb.peek(map).kind, 2, "createWithCharMap(file, w, h, first)");
t.eq([Label.createWithCharMap("data/none.plist"), Label.createWithCharMap("data/none.png", 8, 8, 48)], [null, null],
     "a map that cannot load gives null");
var texture = lb.texture(digits);
t.ok(texture instanceof cc.Texture2D, "the map's texture");
t.eq(lb.peek(Label.createWithCharMap(texture, 8, 8, 48)).kind, 2, "createWithCharMap(texture, w, h, first)");
var mapped = new Label();
t.eq(mapped.setCharMap(texture, 8, 8, 48), true, "setCharMap(texture, ...)");
t.eq(mapped.setCharMap(digits, 8, 8, 48), true, "setCharMap(file, ...): the string falls to the file alternative");
t.eq(mapped.setCharMap("data/none.plist"), false, "setCharMap(plist) that cannot load");
t.eq(mapped.setCharMap(digits, "8", 8, 48), true, "numeric strings convert as integers");
t.eq(lb.peek(mapped).kind, 2, "a character-map label");
var created = Label.create();
t.eq([lb.peek(created).kind, created.getString()], [3, ""], "create() is an empty system-font label");

// LabelTTF: create centres, initWithString aligns left.
var ttf = TTF.create("Hi", "Arial", 12);
t.eq([ttf.getHorizontalAlignment(), ttf.getVerticalAlignment(), ttf.getDimensions(), ttf.getFontName(), ttf.getFontSize()],
     [1, 0, { width: 0, height: 0 }, "Arial", 12], "create with three: centred, top, no box");
t.eq(TTF.create("Hi", "Arial", 12, { width: 20, height: 10 }).getDimensions(), { width: 20, height: 10 }, "create with four");
t.eq(TTF.create("Hi", "Arial", 12, { width: 20, height: 10 }, 2).getHorizontalAlignment(), 2, "create with five");
t.eq(TTF.create("Hi", "Arial", 12, { width: 20, height: 10 }, 0, 2).getVerticalAlignment(), 2, "create with six");
t.eq(TTF.create().getString(), "", "create() has no text");
var init = new TTF();
t.eq(init.initWithString("Hi", "Arial", 12), true, "initWithString with three");
t.eq([init.getHorizontalAlignment(), init.getVerticalAlignment()], [0, 0], "initWithString aligns left and top");
t.eq(init.initWithString("Hi", "Arial", 12, { width: 8, height: 9 }, 1, 2), true, "initWithString with six");
t.eq([init.getDimensions(), init.getHorizontalAlignment(), init.getVerticalAlignment()],
     [{ width: 8, height: 9 }, 1, 2], "initWithString with six stores them");
ttf.enableShadow({ width: 3, height: -3 }, 0.5, 1);
p = lb.peek(ttf);
t.eq([p.shadow, p.shadowOpacity, p.shadowOffset], [true, Math.fround(127 / 255), { width: 3, height: -3 }],
     "enableShadow with three");
ttf.enableShadow({ width: 1, height: 1 }, 1, 0, false);
t.eq(lb.peek(ttf).shadowOpacity, 1, "enableShadow with four");
ttf.disableShadow();
t.eq(lb.peek(ttf).shadow, false, "disableShadow()");
ttf.enableStroke({ r: 255, g: 0, b: 0 }, 2);
t.eq(lb.peek(ttf).effectColor, { r: 255, g: 0, b: 0, a: 255 }, "enableStroke with two");
ttf.enableStroke({ r: 0, g: 255, b: 0 }, 2, false);
t.eq(lb.peek(ttf).effectColor, { r: 0, g: 255, b: 0, a: 255 }, "enableStroke with three");
ttf.disableStroke(false);
ttf.setFontFillColor({ r: 1, g: 2, b: 3 });
t.eq(lb.peek(ttf).textColor, { r: 1, g: 2, b: 3, a: 255 }, "setFontFillColor with one");
ttf.setFontFillColor({ r: 4, g: 5, b: 6 }, false);
t.eq(lb.peek(ttf).textColor, { r: 4, g: 5, b: 6, a: 255 }, "setFontFillColor with two");
ttf.setString("Other");
ttf.setFontName("Sans");
ttf.setFontSize(15);
ttf.setDimensions({ width: 11.7, height: 3 });
t.eq([ttf.getString(), ttf.getFontName(), ttf.getFontSize(), ttf.getDimensions()],
     ["Other", "Sans", 15, { width: 11, height: 3 }], "the setters store (dimensions cut to integers)");
ttf.setBlendFunc({ src: 1, dst: 0 });
t.eq(ttf.getBlendFunc(), { src: 1, dst: 0 }, "blend function");

// Font definitions.
ttf.setTextDefinition({});
t.eq([ttf.getTextDefinition().fontName, ttf.getTextDefinition().fontSize], ["Arial", 32], "an empty definition is Arial 32");
ttf.setTextDefinition({ fontName: "Sans", fontSize: 18 });
var d1 = ttf.getTextDefinition(), d2 = ttf.getTextDefinition();
t.ok(d1 !== d2, "a new definition object each call");
t.eq(d1, d2, "equal definitions");
t.eq([d1.fontName, d1.fontSize], ["Sans", 18], "the definition read back");
d1.fontName = "Changed";
t.eq(ttf.getTextDefinition().fontName, "Sans", "changing the object changes nothing");
var byDef = TTF.createWithFontDefinition("Def", { fontName: "Serif", fontSize: 9 });
t.eq([byDef.getString(), byDef.getTextDefinition().fontName, byDef.getTextDefinition().fontSize], ["Def", "Serif", 9],
     "createWithFontDefinition");
t.eq(new TTF().initWithStringAndTextDefinition("X", {}), true, "initWithStringAndTextDefinition");
// [what, call]: a null or undefined definition is no object.
[
  ["setTextDefinition(null)", function () { ttf.setTextDefinition(null); }, "js_kite_LabelTTF_setTextDefinition"],
  ["setTextDefinition(undefined)", function () { ttf.setTextDefinition(undefined); }, "js_kite_LabelTTF_setTextDefinition"],
  ["createWithFontDefinition with null", function () { TTF.createWithFontDefinition("a", null); },
   "js_kite_LabelTTF_createWithFontDefinition"],
  ["initWithStringAndTextDefinition with undefined", function () { new TTF().initWithStringAndTextDefinition("a"); },
   null],
].forEach(function (row) {
  t.logs();
  if (row[2] === null) {
    t.throws(row[1], "js_kite_LabelTTF_initWithStringAndTextDefinition : wrong number of arguments: 1, was expecting 2", row[0]);
    return;
  }
  t.throws(row[1], "Not a valid JS object", row[0]);
  var lines = t.logs();
  t.eq(lines[lines.length - 1], row[2] + " : Error processing arguments", row[0] + ": the binding logs after the conversion");
  t.ok(lines.indexOf("Not a valid JS object") >= 0, row[0] + ": the conversion's line " + JSON.stringify(lines));
});
t.eq(ttf.getTextDefinition().fontName, "Sans", "a refused definition changes nothing");

// LabelBMFont.
var bmf = BM.create();
t.eq([bmf.getString(), bmf.getFntFile()], ["", ""], "create() has no text and no font");
t.eq(BM.create("AB", "data/none.fnt"), null, "create with a font that cannot load");
var bm2 = BM.create("AB", fnt);
t.eq([bm2.getString(), bm2.getFntFile(), lb.peek(bm2).h, lb.peek(bm2).maxLineWidth], ["AB", fnt, 0, 0], "create with two");
p = lb.peek(BM.create("AB", fnt, 50, 2, { x: 1, y: 2 }));
t.eq([p.h, p.maxLineWidth], [2, 50], "create with five");
t.eq(lb.peek(BM.create("AB", fnt, 30)).maxLineWidth, 30, "create with three");
t.eq(lb.peek(BM.create("AB", fnt, 30, 1)).h, 1, "create with four");
var bm3 = new BM();
t.eq(bm3.initWithString("BA", fnt), true, "initWithString with two");
t.eq([bm3.getString(), lb.peek(bm3).h, lb.peek(bm3).maxLineWidth], ["BA", 0, 0], "initWithString: left, width 0");
t.eq(new BM().initWithString("BA", "data/none.fnt"), false, "initWithString with a font that cannot load");
t.eq(new BM().initWithString("BA", fnt, 10, 1, { x: 0, y: 0 }), true, "initWithString with five");
bm3.setFntFile(fnt, { x: 5, y: 5 });
t.eq(bm3.getFntFile(), fnt, "setFntFile with the font in use changes nothing");
var bm4 = new BM();
bm4.setFntFile(fnt);
t.eq([bm4.getFntFile(), lb.peek(bm4).kind], [fnt, 1], "setFntFile with one");
bm3.setAlignment(1);
bm3.setWidth(20);
t.eq([lb.peek(bm3).h, lb.peek(bm3).maxLineWidth], [1, 20], "setAlignment and setWidth");
bm3.setString("AAB");
t.eq(bm3.getString(), "AAB", "setString");
t.ok(bm3.getLetter(2) instanceof cc.Sprite, "a letter of a bitmap-font label");
t.eq([bm3.getLetter(-1), bm3.getLetter(3)], [null, null], "no letter before or past the text");
bm3.setOpacityModifyRGB(false);
t.eq(bm3.isOpacityModifyRGB(), false, "opacity modifies RGB");
bm3.setBlendFunc({ src: 1, dst: 771 });
t.eq(bm3.getBlendFunc(), { src: 1, dst: 771 }, "blend function");
bm3.setLineBreakWithoutSpace(true);

// Natives of another class: the inherited ctor binds a plain node (Label: a batch node).
function nodeBound(cls, native, owner) {
  var o = Object.create(cls.prototype);
  o.ctor();
  t.eq(m.describe(o).cls, native, cls.name + " ctor is " + owner + "'s");
  return o;
}
var ttfNode = nodeBound(TTF, "kite::Node", "Node"), bmNode = nodeBound(BM, "kite::Node", "Node");
var labelNode = nodeBound(Label, "kite::SpriteBatchNode", "SpriteBatchNode");
var plainSprite = new cc.Sprite();

// Messages: [what, fn, message, logged function or null]
tableChecks.table([
  ["LabelTTF row on a node", function () { ttfNode.getString(); },
   "js_kite_LabelTTF_getString : Invalid Native Object", "js_kite_LabelTTF_getString"],
  ["LabelTTF setString on a node", function () { ttfNode.setString("x"); },
   "js_kite_LabelTTF_setString : Invalid Native Object", "js_kite_LabelTTF_setString"],
  ["LabelBMFont row on a node", function () { bmNode.setString("x"); },
   "js_kite_LabelBMFont_setString : Invalid Native Object", "js_kite_LabelBMFont_setString"],
  ["LabelBMFont getLetter on a node", function () { bmNode.getLetter(0); },
   "js_kite_LabelBMFont_getLetter : Invalid Native Object", "js_kite_LabelBMFont_getLetter"],
  ["Label row on a node", function () { labelNode.setString("x"); },
   "js_kite_Label_setString : Invalid Native Object", "js_kite_Label_setString"],
  ["Label overloaded row on a node", function () { labelNode.setAlignment(1); },
   "js_kite_Label_setAlignment : Invalid Native Object", "js_kite_Label_setAlignment"],
  ["Label row on a sprite", function () { Label.prototype.getLetter.call(plainSprite, 0); },
   "js_kite_Label_getLetter : Invalid Native Object", "js_kite_Label_getLetter"],
  ["LabelTTF row on a Label", function () { TTF.prototype.getString.call(sys); },
   "js_kite_LabelTTF_getString : Invalid Native Object", "js_kite_LabelTTF_getString"],
  ["LabelTTF create with two", function () { TTF.create("a", "Arial"); }, "js_kite_LabelTTF_create : wrong number of arguments", null],
  ["LabelTTF create with a fourth that is no object", function () { TTF.create("a", "Arial", 12, 5); },
   "js_kite_LabelTTF_create : wrong number of arguments", null],
  ["LabelTTF create with seven", function () { TTF.create("a", "Arial", 12, {}, 0, 0, 0); },
   "js_kite_LabelTTF_create : wrong number of arguments", null],
  ["LabelTTF enableShadow with two", function () { ttf.enableShadow({ width: 1, height: 1 }, 1); },
   "js_kite_LabelTTF_enableShadow : wrong number of arguments: 2, was expecting 3", null],
  ["LabelTTF enableStroke with four", function () { ttf.enableStroke({}, 1, true, 1); },
   "js_kite_LabelTTF_enableStroke : wrong number of arguments: 4, was expecting 2", null],
  ["LabelTTF setFontFillColor with none", function () { ttf.setFontFillColor(); },
   "js_kite_LabelTTF_setFontFillColor : wrong number of arguments: 0, was expecting 1", null],
  ["LabelTTF setFontFillColor with a number", function () { ttf.setFontFillColor(5, true); },
   "js_kite_LabelTTF_setFontFillColor : Error processing arguments", "js_kite_LabelTTF_setFontFillColor"],
  ["LabelTTF disableShadow with two", function () { ttf.disableShadow(true, true); },
   "js_kite_LabelTTF_disableShadow : wrong number of arguments: 2, was expecting 0", null],
  ["LabelTTF disableStroke with two", function () { ttf.disableStroke(true, true); },
   "js_kite_LabelTTF_disableStroke : wrong number of arguments: 2, was expecting 0", null],
  ["LabelTTF initWithString with two", function () { new TTF().initWithString("a", "b"); },
   "js_kite_LabelTTF_initWithString : wrong number of arguments: 2, was expecting 3", null],
  ["LabelTTF initWithString with a NaN alignment", function () { new TTF().initWithString("a", "b", 1, {}, "x"); },
   "js_kite_LabelTTF_initWithString : Error processing arguments", "js_kite_LabelTTF_initWithString"],
  ["LabelTTF createWithFontDefinition with one", function () { TTF.createWithFontDefinition("a"); },
   "js_kite_LabelTTF_createWithFontDefinition : wrong number of arguments", null],
  ["Label enableShadow with four", function () { sys.enableShadow({}, {}, 0, 1); },
   "js_kite_Label_enableShadow : wrong number of arguments: 4, was expecting 0", null],
  ["Label enableShadow with a number colour", function () { sys.enableShadow(5); },
   "js_kite_Label_enableShadow : Error processing arguments", "js_kite_Label_enableShadow"],
  ["Label enableOutline with none", function () { sys.enableOutline(); },
   "js_kite_Label_enableOutline : wrong number of arguments: 0, was expecting 1", null],
  ["Label setBMFontFilePath with three", function () { sys.setBMFontFilePath(fnt, {}, 1); },
   "js_kite_Label_setBMFontFilePath : wrong number of arguments: 3, was expecting 1", null],
  ["Label setDimensions with one", function () { sys.setDimensions(1); },
   "js_kite_Label_setDimensions : wrong number of arguments: 1, was expecting 2", null],
  ["Label setCharMap with an object without a native", function () { mapped.setCharMap({}, 8, 8, 48); },
   "Invalid Native Object", "js_kite_Label_setCharMap"],
  ["Label setCharMap with a non-numeric height", function () { mapped.setCharMap(digits, 8, "x", 48); },
   "js_kite_Label_setCharMap : wrong number of arguments", null],
  ["Label setCharMap with two", function () { mapped.setCharMap(digits, 8); },
   "js_kite_Label_setCharMap : wrong number of arguments", null],
  ["Label setCharMap with none", function () { mapped.setCharMap(); },
   "js_kite_Label_setCharMap : wrong number of arguments", null],
  ["Label createWithCharMap with an object without a native", function () { Label.createWithCharMap({}, 8, 8, 48); },
   "Invalid Native Object", "js_kite_Label_createWithCharMap"],
  ["Label createWithCharMap with three", function () { Label.createWithCharMap(digits, 8, 8); },
   "js_kite_Label_createWithCharMap : wrong number of arguments", null],
  ["Label setAlignment with three", function () { sys.setAlignment(0, 0, 0); },
   "js_kite_Label_setAlignment : wrong number of arguments", null],
  ["Label setAlignment with a NaN", function () { sys.setAlignment("left"); },
   "js_kite_Label_setAlignment : wrong number of arguments", null],
  ["Label setAlignment with none", function () { sys.setAlignment(); },
   "js_kite_Label_setAlignment : wrong number of arguments", null],
  ["Label createWithBMFont with six", function () { Label.createWithBMFont(fnt, "a", 0, 0, {}, 1); },
   "js_kite_Label_createWithBMFont : wrong number of arguments", null],
  ["Label createWithBMFont with one", function () { Label.createWithBMFont(fnt); },
   "js_kite_Label_createWithBMFont : wrong number of arguments", null],
  ["Label createWithBMFont with a NaN alignment", function () { Label.createWithBMFont(fnt, "a", "x"); },
   "js_kite_Label_createWithBMFont : Error processing arguments", "js_kite_Label_createWithBMFont"],
  ["Label createWithSystemFont with two", function () { Label.createWithSystemFont("a", "b"); },
   "js_kite_Label_createWithSystemFont : wrong number of arguments", null],
  ["Label createWithSystemFont with a number box", function () { Label.createWithSystemFont("a", "b", 12, 5); },
   "js_kite_Label_createWithSystemFont : Error processing arguments", "js_kite_Label_createWithSystemFont"],
  ["Label create with one", function () { Label.create(1); }, "js_kite_Label_create : wrong number of arguments", null],
  ["LabelBMFont create with one", function () { BM.create("a"); }, "js_kite_LabelBMFont_create : wrong number of arguments", null],
  ["LabelBMFont create with six", function () { BM.create("a", fnt, 0, 0, {}, 1); },
   "js_kite_LabelBMFont_create : wrong number of arguments", null],
  ["LabelBMFont create with a number offset", function () { BM.create("a", fnt, 0, 0, 5); },
   "js_kite_LabelBMFont_create : wrong number of arguments", null],
  ["LabelBMFont initWithString with six", function () { new BM().initWithString("a", fnt, 0, 0, {}, 1); },
   "js_kite_LabelBMFont_initWithString : wrong number of arguments: 6, was expecting 2", null],
  ["LabelBMFont initWithString with a NaN alignment", function () { new BM().initWithString("a", fnt, 0, "x"); },
   "js_kite_LabelBMFont_initWithString : Error processing arguments", "js_kite_LabelBMFont_initWithString"],
  ["LabelBMFont setFntFile with none", function () { new BM().setFntFile(); },
   "js_kite_LabelBMFont_setFntFile : wrong number of arguments: 0, was expecting 1", null],
  ["LabelBMFont setFntFile with a number offset", function () { new BM().setFntFile(fnt, 5); },
   "js_kite_LabelBMFont_setFntFile : Error processing arguments", "js_kite_LabelBMFont_setFntFile"],
]);
t.eq(bm3.getString(), "AAB", "nothing above changed the bitmap-font label");
