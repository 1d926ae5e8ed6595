// cc.TileMapAtlas from a TGA fixture drawn in the 64 x 64 view: the map's red bytes pick the
// tile pictures; setTile changes a cell's picture, cells outside the map read black and change
// nothing; the TGA record has no script form.
require("lib/table_checks.js");
var t = __t, m = __n, checks = tableChecks;
function fn(name) { return "js_kite_TileMapAtlas_" + name; }
function count(name) { return fn(name) + " : wrong number of arguments"; }
function counted(name, given, expected) { return count(name) + ": " + given + ", was expecting " + expected; }
function processing(name) { return fn(name) + " : Error processing arguments"; }
var RED = [255, 0, 0], GREEN = [0, 255, 0], BLUE = [0, 0, 255], CLEAR = [0, 0, 0];
function rgb(x, y) { return m.pixel(x, y).slice(0, 3); }
// The centre of cell (x, y), y counted from the bottom row, of the atlas placed at (0, 40).
function cell(x, y) { return rgb(x * 8 + 4, 40 + y * 8 + 4); }

var proto = cc.TileMapAtlas.prototype;
var own = Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; });
t.eq(own, ["initWithTileFile", "releaseMap", "getTGAInfo", "getTileAt", "setTile", "setTGAInfo", "ctor"], "rows");
t.eq(own.map(function (k) { return proto[k].length; }), [4, 0, 0, 1, 2, 1, 0], "lengths");
t.ok(Object.getPrototypeOf(proto) === cc.AtlasNode.prototype, "under cc.AtlasNode");
t.eq(cc.TileMapAtlas.create.length, 4, "create length");

t.logs();
t.eq(cc.TileMapAtlas.create("data/map_tiles.png", "data/missing.tga", 8, 8), null, "a missing map: null");
t.eq(cc.TileMapAtlas.create("data/map_tiles.png", "data/map_tiles.png", 8, 8), null, "a map that is no TGA: null");
var atlas = cc.TileMapAtlas.create("data/map_tiles.png", "data/map_atlas.tga", 8, 8);
t.ok(atlas instanceof cc.TileMapAtlas, "an atlas from the TGA fixture");
t.eq(atlas.getContentSize(), { width: 32, height: 16 }, "4 x 2 cells of 8 points");
t.eq([atlas.getTileAt({ x: 0, y: 1 }), atlas.getTileAt({ x: 2, y: 0 }), atlas.getTileAt({ x: 0, y: 0 })],
     [{ r: 1, g: 0, b: 0 }, { r: 4, g: 0, b: 0 }, { r: 0, g: 0, b: 0 }], "getTileAt gives the map pixel");
t.eq(atlas.getTGAInfo(), null, "getTGAInfo: null");
atlas.setPosition(0, 40);
var bare = new cc.TileMapAtlas();
t.eq(bare.getTileAt({ x: 0, y: 0 }), { r: 0, g: 0, b: 0 }, "a bare atlas reads black");
bare.setTile({ r: 1, g: 0, b: 0 }, { x: 0, y: 0 });
bare.releaseMap();

checks.table([
  ["setTGAInfo", function () { atlas.setTGAInfo({}); }, processing("setTGAInfo"), fn("setTGAInfo")],
  ["setTGAInfo null", function () { atlas.setTGAInfo(null); }, processing("setTGAInfo"), fn("setTGAInfo")],
  ["setTGAInfo none", function () { atlas.setTGAInfo(); }, counted("setTGAInfo", 0, 1), null],
  ["getTGAInfo one", function () { atlas.getTGAInfo(1); }, counted("getTGAInfo", 1, 0), null],
  ["getTileAt none", function () { atlas.getTileAt(); }, counted("getTileAt", 0, 1), null],
  ["getTileAt number", function () { atlas.getTileAt(1); }, processing("getTileAt"), fn("getTileAt")],
  ["setTile one", function () { atlas.setTile({ r: 1, g: 0, b: 0 }); }, counted("setTile", 1, 2), null],
  ["initWithTileFile three", function () { bare.initWithTileFile("a", "b", 8); }, counted("initWithTileFile", 3, 4), null],
  ["initWithTileFile bad size", function () { bare.initWithTileFile("a", "b", 8, "x"); }, processing("initWithTileFile"), fn("initWithTileFile")],
  ["create three", function () { cc.TileMapAtlas.create("a", "b", 8); }, count("create"), null],
  ["create bad size", function () { cc.TileMapAtlas.create("a", "b", "x", 8); }, processing("create"), fn("create")],
]);

var scene = cc.Scene.create();
scene.addChild(atlas);
cc.Director.getInstance().runWithScene(scene);
t.after(3, function () {
  t.eq([cell(0, 1), cell(1, 1), cell(2, 1), cell(3, 1), cell(0, 0), cell(1, 0), cell(3, 0)],
       [RED, GREEN, CLEAR, BLUE, CLEAR, CLEAR, RED], "each cell shows the tile its red byte names");
  t.eq([rgb(2 * 8 + 2, 44), rgb(2 * 8 + 6, 44)], [RED, BLUE], "the marker tile: red, then blue");
  atlas.setTile({ r: 3, g: 0, b: 0 }, { x: 0, y: 1 });
  atlas.setTile({ r: 2, g: 0, b: 0 }, { x: 0, y: 0 }); // empty when loaded: no quad to show it
  [{ x: 4, y: 0 }, { x: 0, y: 2 }, { x: -1, y: 0 }, { x: NaN, y: 0 }].forEach(function (p) {
    t.eq(atlas.getTileAt(p), { r: 0, g: 0, b: 0 }, "outside reads black: " + JSON.stringify(p));
    atlas.setTile({ r: 1, g: 0, b: 0 }, p);
  });
  t.eq(atlas.getTileAt({ x: 0, y: 1 }), { r: 3, g: 0, b: 0 }, "setTile changed the map pixel");
  t.after(2, function () {
    t.eq([cell(0, 1), cell(0, 0), cell(1, 1)], [BLUE, CLEAR, GREEN], "setTile changed that cell only");
    atlas.releaseMap();
    t.eq(atlas.getTileAt({ x: 0, y: 1 }), { r: 0, g: 0, b: 0 }, "after releaseMap: black");
    atlas.setTile({ r: 1, g: 0, b: 0 }, { x: 0, y: 1 });
    t.after(2, function () { t.eq(cell(0, 1), BLUE, "a released map still draws"); });
  });
});
