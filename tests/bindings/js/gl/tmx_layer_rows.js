// cc.TMXLayer through its table: order, lengths, forms and their failures on a layer that holds
// no tiles (every tile row reads 0 and changes nothing).
require("lib/table_checks.js");
var t = __t, checks = tableChecks;
function fn(name) { return "js_kite_TMXLayer_" + name; }
function count(name) { return fn(name) + " : wrong number of arguments"; }
function counted(name, given, expected) { return count(name) + ": " + given + ", was expecting " + expected; }
function processing(name) { return fn(name) + " : Error processing arguments"; }

var proto = cc.TMXLayer.prototype;
var own = Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; });
t.eq(own, ["getTileGIDAt", "getPositionAt", "setLayerOrientation", "releaseMap", "setTiles", "getLayerSize",
           "setMapTileSize", "getLayerOrientation", "setProperties", "setLayerName", "removeTileAt",
           "initWithTilesetInfo", "setupTiles", "setTileGID", "getMapTileSize", "getProperty", "setLayerSize",
           "getLayerName", "setTileSet", "getTileSet", "getProperties", "getTileAt", "ctor", "getTileFlagsAt",
           "getTiles"],
     "23 rows in table order, then the two hand-written ones");
t.eq(own.map(function (k) { return proto[k].length; }),
     [1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 3, 0, 2, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0], "lengths");
t.eq([typeof cc.TMXLayer.create, cc.TMXLayer.create.length], ["function", 3], "the static create");
t.ok(Object.getPrototypeOf(proto) === cc.SpriteBatchNode.prototype, "under cc.SpriteBatchNode");

// A layer made by new has no tile array: tile rows read 0 and change nothing.
var bare = new cc.TMXLayer();
t.ok(bare instanceof cc.TMXLayer, "new gives a layer");
t.eq(bare.getTileGIDAt({ x: 0, y: 0 }), 0, "no array: gid 0");
t.eq(bare.getTileAt({ x: 0, y: 0 }), null, "no array: no tile sprite");
bare.setTileGID(3, { x: 0, y: 0 });
bare.setTileGID(3, { x: 0, y: 0 }, -2147483648);
bare.removeTileAt({ x: 0, y: 0 });
bare.setupTiles();
bare.releaseMap();
t.eq(bare.getTileGIDAt({ x: 0, y: 0 }), 0, "still gid 0");
t.eq(bare.getTileSet(), null, "no tileset: null");
t.eq(bare.getTiles().length, 0, "no cells");
bare.setLayerSize({ width: 5, height: 6 });
t.eq(bare.getLayerSize(), { width: 5, height: 6 }, "setLayerSize stores the size");
t.eq(bare.getTileGIDAt({ x: 1, y: 1 }), 0, "a stored size gives no cells");
t.eq(bare.getTiles().length, 0, "and no array");
bare.setMapTileSize({ width: 8, height: 4 });
t.eq(bare.getMapTileSize(), { width: 8, height: 4 }, "map tile size");
bare.setLayerOrientation(2);
t.eq(bare.getLayerOrientation(), 2, "orientation");
bare.setLayerName("top");
t.eq(bare.getLayerName(), "top", "name");
bare.setProperties({ a: "1", b: 2 });
t.eq(bare.getProperties(), { a: "1", b: 2 }, "properties");
t.eq(bare.getProperty("a"), "1", "getProperty");
t.eq(bare.getProperty("zz"), null, "an absent property: null");
var props = bare.getProperties();
props.a = "changed";
t.eq(bare.getProperty("a"), "1", "the properties given out are a copy");

checks.table([
  ["getTileGIDAt none", function () { bare.getTileGIDAt(); }, counted("getTileGIDAt", 0, 1), null],
  ["getTileGIDAt three", function () { bare.getTileGIDAt({ x: 0, y: 0 }, {}, 1); }, counted("getTileGIDAt", 3, 1), null],
  ["getTileGIDAt flags", function () { bare.getTileGIDAt({ x: 0, y: 0 }, {}); }, processing("getTileGIDAt"), fn("getTileGIDAt")],
  ["getTileGIDAt bad point", function () { bare.getTileGIDAt(5); }, processing("getTileGIDAt"), fn("getTileGIDAt")],
  ["setTileGID one", function () { bare.setTileGID(1); }, count("setTileGID"), null],
  ["setTileGID four", function () { bare.setTileGID(1, { x: 0, y: 0 }, 0, 0); }, count("setTileGID"), null],
  ["setTileGID bad point", function () { bare.setTileGID(1, 7); }, count("setTileGID"), null],
  ["setTileGID bad flags", function () { bare.setTileGID(1, { x: 0, y: 0 }, Symbol()); }, count("setTileGID"), null],
  ["setTiles", function () { bare.setTiles([1, 2, 3]); }, processing("setTiles"), fn("setTiles")],
  ["setTiles none", function () { bare.setTiles(); }, counted("setTiles", 0, 1), null],
  ["getProperties one", function () { bare.getProperties(1); }, count("getProperties"), null],
  ["getLayerName one", function () { bare.getLayerName(1); }, counted("getLayerName", 1, 0), null],
  ["setTileSet null", function () { bare.setTileSet(null); }, processing("setTileSet"), fn("setTileSet")],
  ["setTileSet plain", function () { bare.setTileSet({}); }, "Invalid Native Object", fn("setTileSet")],
  ["create plain", function () { cc.TMXLayer.create({}, {}, {}); }, "Invalid Native Object", fn("create")],
  ["create numbers", function () { cc.TMXLayer.create(1, 2, 3); }, processing("create"), fn("create")],
  ["create two", function () { cc.TMXLayer.create(1, 2); }, count("create"), null],
  ["initWithTilesetInfo numbers", function () { bare.initWithTilesetInfo(1, 2, 3); }, processing("initWithTilesetInfo"), fn("initWithTilesetInfo")],
  ["initWithTilesetInfo plain", function () { bare.initWithTilesetInfo(1, {}, 3); }, "Invalid Native Object", fn("initWithTilesetInfo")],
  ["releaseMap one", function () { bare.releaseMap(1); }, counted("releaseMap", 1, 0), null],
  ["other this", function () { proto.getTileGIDAt.call({}, { x: 0, y: 0 }); }, fn("getTileGIDAt") + " : Invalid Native Object", fn("getTileGIDAt")],
]);

// Script subclassing: ctor binds a new native to the calling object.
var made = { __proto__: proto };
proto.ctor.call(made, 1, 2);
t.eq(made.getTileGIDAt({ x: 0, y: 0 }), 0, "ctor gives the object a layer of its own");
