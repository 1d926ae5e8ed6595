// cc.TMXTiledMap through its table: rows, forms and failures; maps from files and from TMX texts,
// texts that do not parse giving null or false.
require("lib/table_checks.js");
var t = __t, checks = tableChecks;
function fn(name) { return "js_kite_TMXTiledMap_" + name; }
function count(name) { return fn(name) + " : wrong number of arguments"; }
function counted(name, given, expected) { return count(name) + ": " + given + ", was expecting " + expected; }
function processing(name) { return fn(name) + " : Error processing arguments"; }

var proto = cc.TMXTiledMap.prototype;
var own = Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; });
t.eq(own, ["setObjectGroups", "getProperty", "setMapSize", "getObjectGroup", "getObjectGroups", "initWithXML",
           "initWithTMXFile", "getTileSize", "getMapSize", "getProperties", "getPropertiesForGID", "setTileSize",
           "setProperties", "getLayer", "getMapOrientation", "setMapOrientation", "ctor"], "rows in table order");
t.eq(own.map(function (k) { return proto[k].length; }), [1, 1, 1, 1, 0, 2, 1, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0], "lengths");
t.eq([cc.TMXTiledMap.create.length, cc.TMXTiledMap.createWithXML.length], [1, 2], "statics");
t.ok(Object.getPrototypeOf(proto) === cc.Node.prototype, "under cc.Node");

var text = __n.fileUtils().getStringFromFile("data/map_ortho.tmx");
t.ok(text.indexOf("<map") >= 0, "the fixture's text");
var map = cc.TMXTiledMap.createWithXML(text, "data");
t.ok(map instanceof cc.TMXTiledMap, "a map from a TMX text");
t.ok(map.getLayer("ground") instanceof cc.TMXLayer, "its layer");
t.eq(map.getLayer("ground").getTileGIDAt({ x: 2, y: 0 }), 4, "with the text's gids");
t.logs();
// Texts that do not parse.
["", "<map", "<map version=\"1.0\"><layer></map>", "not xml at all"] .forEach(function (bad) {
  t.eq(cc.TMXTiledMap.createWithXML(bad, "data"), null, "createWithXML of " + JSON.stringify(bad) + ": null");
  t.eq(new cc.TMXTiledMap().initWithXML(bad, "data"), false, "initWithXML of " + JSON.stringify(bad) + ": false");
});
t.eq(cc.TMXTiledMap.create("data/missing.tmx"), null, "a missing file: null");
t.eq(cc.TMXTiledMap.create("data/map_tiles.png"), null, "a file that is no TMX: null");
t.logs();

var fresh = new cc.TMXTiledMap();
t.eq([fresh.getMapSize(), fresh.getObjectGroups(), fresh.getProperties(), fresh.getLayer("ground")],
     [{ width: 0, height: 0 }, [], {}, null], "a map made by new is empty");
t.eq(fresh.initWithTMXFile("data/map_ortho.tmx"), true, "initWithTMXFile loads it");
t.eq(fresh.getLayer("ground").getTileGIDAt({ x: 0, y: 0 }), 2, "with its layers");

// Properties of the map and of its tiles.
t.eq(map.getProperty("title"), "map_ortho.tmx", "a map property");
t.eq(map.getProperty("none"), null, "an unset property: null");
t.eq(map.getPropertiesForGID(2), { kind: "red" }, "the properties of gid 2");
t.eq(map.getPropertiesForGID(2, map), { kind: "red" }, "the two-argument form gives what the first gives");
t.eq(map.getPropertiesForGID(3), null, "a gid without properties: null");
t.eq(map.getPropertiesForGID(3, map), null, "in either form");
map.setProperties({ a: 1 });
t.eq(map.getProperties(), { a: 1 }, "setProperties replaces them");
var copy = map.getProperties();
copy.a = 2;
t.eq(map.getProperty("a"), 1, "getProperties gives a copy");
map.setProperties(null);
t.eq(map.getProperties(), {}, "null empties them");
map.setMapSize({ width: 7, height: 3 });
map.setTileSize({ width: 5, height: 6 });
map.setMapOrientation(1);
t.eq([map.getMapSize(), map.getTileSize(), map.getMapOrientation()],
     [{ width: 7, height: 3 }, { width: 5, height: 6 }, 1], "the setters store their values");
t.eq(map.getLayer("ground").getLayerSize(), { width: 4, height: 4 }, "and rebuild nothing");

checks.table([
  ["getObjectGroups one", function () { map.getObjectGroups(1); }, count("getObjectGroups"), null],
  ["getPropertiesForGID none", function () { map.getPropertiesForGID(); }, count("getPropertiesForGID"), null],
  ["getPropertiesForGID three", function () { map.getPropertiesForGID(1, map, 3); }, count("getPropertiesForGID"), null],
  ["getPropertiesForGID symbol", function () { map.getPropertiesForGID(Symbol()); }, count("getPropertiesForGID"), null],
  ["getPropertiesForGID number", function () { map.getPropertiesForGID(2, 5); }, count("getPropertiesForGID"), null],
  ["getPropertiesForGID plain", function () { map.getPropertiesForGID(2, {}); }, "Invalid Native Object", fn("getPropertiesForGID")],
  ["setProperties number", function () { map.setProperties(5); }, processing("setProperties"), fn("setProperties")],
  ["setObjectGroups number", function () { map.setObjectGroups(5); }, processing("setObjectGroups"), fn("setObjectGroups")],
  ["getLayer none", function () { map.getLayer(); }, counted("getLayer", 0, 1), null],
  ["initWithXML one", function () { map.initWithXML(text); }, counted("initWithXML", 1, 2), null],
  ["create none", function () { cc.TMXTiledMap.create(); }, count("create"), null],
  ["createWithXML one", function () { cc.TMXTiledMap.createWithXML(text); }, count("createWithXML"), null],
  ["other this", function () { proto.getMapSize.call({}); }, fn("getMapSize") + " : Invalid Native Object", fn("getMapSize")],
]);

// Script subclassing: _ctor receives the constructor's arguments.
var got = null;
var Sub = function (a, b) { cc.TMXTiledMap.prototype.ctor.call(this, a, b); };
Sub.prototype = Object.create(proto);
Sub.prototype._ctor = function (file) { got = file; this.initWithTMXFile(file); };
var sub = new Sub("data/map_iso.tmx");
t.eq(got, "data/map_iso.tmx", "_ctor got the arguments");
t.eq(sub.getMapOrientation(), 2, "and loaded the map");
