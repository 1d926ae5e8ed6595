// Texture2D, AtlasNode and LabelAtlas through their tables.
require("lib/table_checks.js");
var t = __t, checks = tableChecks;
function tex(name) { return "js_kite_Texture2D_" + name; }

// A texture made by new: [what, call, result]
var texture = new cc.Texture2D();
[
  ["getName", function () { return texture.getName(); }, 0],
  ["getPixelsWide", function () { return texture.getPixelsWide(); }, 0],
  ["getPixelFormat", function () { return texture.getPixelFormat(); }, 0],
  ["getStringForFormat", function () { return texture.getStringForFormat(); }, null],
  ["bits of 2", function () { return texture.getBitsPerPixelForFormat(2); }, 32],
  ["bits of 12", function () { return texture.getBitsPerPixelForFormat(12); }, 2],
  ["bits of -1", function () { return texture.getBitsPerPixelForFormat(-1); }, 0],
  ["bits of 0, no entry", function () { return texture.getBitsPerPixelForFormat(0); }, 0],
  ["bits of 99, no entry", function () { return texture.getBitsPerPixelForFormat(99); }, 0],
  ["own bits", function () { return texture.getBitsPerPixelForFormat(); }, 0],
  ["getShaderProgram", function () { return texture.getShaderProgram(); }, null],
  ["hasMipmaps", function () { return texture.hasMipmaps(); }, false],
  ["getContentSize", function () { return texture.getContentSize(); }, { width: 0, height: 0 }],
  ["default alpha format", function () { return cc.Texture2D.getDefaultAlphaPixelFormat(); }, 2],
].forEach(function (row) { t.eq(row[1](), row[2], row[0]); });
texture.setMaxS("0.5");
t.eq(texture.getMaxS(), 0.5, "setMaxS with text");
texture.setMaxS("x");
t.ok(isNaN(texture.getMaxS()), "setMaxS with x: NaN");
cc.Texture2D.setDefaultAlphaPixelFormat(8);
t.eq(cc.Texture2D.getDefaultAlphaPixelFormat(), 8, "set default format");
cc.Texture2D.setDefaultAlphaPixelFormat(2);
t.eq(Object.keys(cc.Texture2D.prototype).filter(function (k) { return k !== "__nativeObj"; }).slice(0, 3),
     ["getShaderProgram", "getMaxT", "getStringForFormat"], "table order");
t.eq(cc.Texture2D.prototype.ctor, undefined, "no ctor");
var text = new cc.Texture2D();
t.eq(text.initWithString("Hi", "Arial", 24), true, "initWithString with a font name and size");
t.ok(text.getPixelsWide() > 0, "rendered");
var defined = new cc.Texture2D();
t.eq(typeof defined.initWithString("Hi", { fontName: "Arial", fontSize: 12 }), "boolean", "with a definition");

checks.table([
  ["initWithString text alone", function () { texture.initWithString("a"); }, tex("initWithString") + " : wrong number of arguments", null],
  ["initWithString bad size", function () { texture.initWithString("a", "Arial", 12, 5); }, tex("initWithString") + " : wrong number of arguments", null],
  ["initWithMipmaps", function () { texture.initWithMipmaps([], 1, 2, 3, 4); }, tex("initWithMipmaps") + " : Error processing arguments", tex("initWithMipmaps")],
  ["initWithMipmaps runs every conversion", function () {
     var seen = [];
     function num(v) { return { valueOf: function () { seen.push(v); return v; } }; }
     try { texture.initWithMipmaps(null, num(1), num(2), num(3), num(4)); } finally { t.eq(seen, [1, 2, 3, 4], "each converted"); }
   }, tex("initWithMipmaps") + " : Error processing arguments", tex("initWithMipmaps")],
  ["initWithMipmaps count", function () { texture.initWithMipmaps(1); }, tex("initWithMipmaps") + " : wrong number of arguments: 1, was expecting 5", null],
  ["initWithImage number", function () { texture.initWithImage(1); }, tex("initWithImage") + " : wrong number of arguments", null],
  ["initWithImage object", function () { texture.initWithImage({}); }, "Invalid Native Object", tex("initWithImage")],
  ["initWithImage NaN format", function () { texture.initWithImage(new cc.Node(), "x"); }, tex("initWithImage") + " : wrong number of arguments", null],
  ["setShaderProgram number", function () { texture.setShaderProgram(1); }, tex("setGLProgram") + " : Error processing arguments", tex("setGLProgram")],
  ["setShaderProgram plain", function () { texture.setShaderProgram({}); }, "Invalid Native Object", tex("setGLProgram")],
  ["getShaderProgram count", function () { texture.getShaderProgram(1); }, tex("getGLProgram") + " : wrong number of arguments: 1, was expecting 0", null],
  ["static count", function () { cc.Texture2D.setDefaultAlphaPixelFormat(); }, tex("setDefaultAlphaPixelFormat") + " : wrong number of arguments", null],
  ["static count get", function () { cc.Texture2D.getDefaultAlphaPixelFormat(1); }, tex("getDefaultAlphaPixelFormat") + " : wrong number of arguments", null],
  ["on a node", function () { cc.Texture2D.prototype.getName.call(new cc.Node()); }, tex("getName") + " : Invalid Native Object", tex("getName")],
]);

// AtlasNode.
var atlas = cc.AtlasNode.create("data/digits.png", 8, 8, 10);
t.ok(atlas instanceof cc.AtlasNode && atlas instanceof cc.Node, "create");
t.eq(atlas.getQuadsToDraw(), 10, "quads to draw");
t.ok(atlas.getTexture() instanceof cc.Texture2D, "its texture");
t.eq(atlas.getTextureAtlas(), null, "getTextureAtlas with an atlas: null");
t.eq(new cc.AtlasNode().getTextureAtlas(), null, "and without");
t.eq(cc.AtlasNode.create("data/missing.png", 8, 8, 10), null, "a missing file: null");
atlas.setQuadsToDraw(3);
t.eq(atlas.getQuadsToDraw(), 3, "setQuadsToDraw");
atlas.setBlendFunc({ src: 1, dst: 0 });
t.eq(atlas.getBlendFunc(), { src: 1, dst: 0 }, "blend function");
atlas.setOpacity(300);
t.eq(atlas.getOpacity(), 44, "Node's rows on an atlas node");
var empty = new cc.AtlasNode();
t.eq(empty.getTexture(), null, "new: no texture");
empty.setTexture(atlas.getTexture());
empty.updateAtlasValues();
t.eq(empty.getTexture(), null, "setTexture does nothing before init");
t.eq(empty.initWithTexture(atlas.getTexture(), 8, 8, 4), true, "initWithTexture");
t.ok(empty.getTexture() === atlas.getTexture(), "then it has the texture");
t.eq(new cc.AtlasNode().initWithTileFile("data/digits.png", 8, 8, 2), true, "initWithTileFile");
checks.table([
  ["create count", function () { cc.AtlasNode.create("a", 1, 2); }, "js_kite_AtlasNode_create : wrong number of arguments", null],
  ["create NaN", function () { cc.AtlasNode.create("a", "x", 2, 3); }, "js_kite_AtlasNode_create : Error processing arguments", "js_kite_AtlasNode_create"],
  ["setTextureAtlas number", function () { atlas.setTextureAtlas(1); }, "js_kite_AtlasNode_setTextureAtlas : Error processing arguments", "js_kite_AtlasNode_setTextureAtlas"],
  ["setTextureAtlas object", function () { atlas.setTextureAtlas({}); }, "Invalid Native Object", "js_kite_AtlasNode_setTextureAtlas"],
  ["initWithTexture plain", function () { atlas.initWithTexture({}, "x", 1, 1); }, "Invalid Native Object", "js_kite_AtlasNode_initWithTexture"],
  ["initWithTexture number", function () { atlas.initWithTexture(1, 1, 1, 1); }, "js_kite_AtlasNode_initWithTexture : Error processing arguments", "js_kite_AtlasNode_initWithTexture"],
  ["on a plain node", function () { cc.AtlasNode.prototype.getQuadsToDraw.call(new cc.Node()); }, "js_kite_AtlasNode_getQuadsToDraw : Invalid Native Object", "js_kite_AtlasNode_getQuadsToDraw"],
]);

// LabelAtlas.
var label = cc.LabelAtlas._create("123", "data/digits.png", 8, 8, 48);
t.ok(label instanceof cc.LabelAtlas && label instanceof cc.AtlasNode, "_create with five");
t.eq([label.getString(), label.getContentSize()], ["123", { width: 24, height: 8 }], "its text and size");
label.setString(42);
t.eq(label.getString(), "42", "setString with a number");
t.eq(label.getQuadsToDraw(), 2, "the label's quads");
t.eq(cc.AtlasNode.prototype.updateAtlasValues.call(label), undefined, "AtlasNode's updateAtlasValues on a label");
t.ok(cc.LabelAtlas._create() instanceof cc.LabelAtlas, "_create with none: an empty label");
var blank = new cc.LabelAtlas();
blank.setString("9");
blank.updateAtlasValues();
t.eq(blank.getTexture(), null, "new: no texture, setString and update do nothing harmful");
var byTexture = new cc.LabelAtlas();
t.logs();
t.eq(byTexture.initWithString("1", label.getTexture(), 8, 8, 48), false, "a texture object is taken as a file name first");
t.logs();
checks.table([
  ["_create four", function () { cc.LabelAtlas._create("123", "data/digits.png", 8, 8); }, "js_kite_LabelAtlas_create : wrong number of arguments", null],
  ["_create NaN", function () { cc.LabelAtlas._create("1", "data/digits.png", "x", 8, 48); }, "js_kite_LabelAtlas_create : wrong number of arguments", null],
  ["initWithString one", function () { byTexture.initWithString("1"); }, "js_kite_LabelAtlas_initWithString : wrong number of arguments", null],
  ["initWithString bad number", function () { byTexture.initWithString("1", "f", "x", 1, 1); }, "js_kite_LabelAtlas_initWithString : wrong number of arguments", null],
]);
