// The tile map descriptions through their tables: object groups, layer, tileset and map
// descriptions read and replaced from scripts; layers built from them outliving each other and
// the description.
require("lib/table_checks.js");
var t = __t, checks = tableChecks;
function fn(cls, name) { return "js_kite_" + cls + "_" + name; }
function count(cls, name) { return fn(cls, name) + " : wrong number of arguments"; }
function counted(cls, name, given, expected) { return count(cls, name) + ": " + given + ", was expecting " + expected; }
function processing(cls, name) { return fn(cls, name) + " : Error processing arguments"; }
function rowsOf(cls) {
  var proto = cc[cls].prototype;
  return Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; }).map(function (k) {
    return k + "/" + proto[k].length;
  });
}

t.eq(rowsOf("TMXObjectGroup"), ["setPositionOffset/1", "getProperty/1", "getPositionOffset/0", "getObject/1",
     "getObjects/0", "setGroupName/1", "getProperties/0", "getGroupName/0", "setProperties/1", "setObjects/1"],
     "object group rows");
t.eq(rowsOf("TMXLayerInfo"), ["setProperties/1", "getProperties/0"], "layer description rows");
t.eq(rowsOf("TMXTilesetInfo"), ["getRectForGID/1"], "tileset rows");
t.eq(rowsOf("TMXMapInfo").length, 33, "33 map description rows");
t.eq([cc.TMXMapInfo.create.length, cc.TMXMapInfo.createWithXML.length], [1, 2], "map description statics");
["TMXObjectGroup", "TMXLayerInfo", "TMXTilesetInfo", "TMXMapInfo"].forEach(function (cls) {
  t.ok(Object.getPrototypeOf(cc[cls].prototype) === Object.prototype, cls + " has no parent");
});

// A description read from the fixture.
var info = cc.TMXMapInfo.create("data/map_ortho.tmx");
t.ok(info instanceof cc.TMXMapInfo, "create reads the file");
t.eq([info.getOrientation(), info.getMapSize(), info.getTileSize()],
     [0, { width: 4, height: 4 }, { width: 8, height: 8 }], "orientation and sizes");
t.ok(/data\/map_ortho\.tmx$/.test(info.getTMXFileName()), "the file name: " + info.getTMXFileName());
var layers = info.getLayers(), tilesets = info.getTilesets(), groups = info.getObjectGroups();
t.eq([layers.length, tilesets.length, groups.length], [2, 1, 1], "two layers, a tileset, a group");
t.ok(info.getLayers()[0] === layers[0], "the same element gives the same script object");
t.eq(info.getTileProperties(), { 2: { kind: "red" } }, "tile properties keyed by gid");
t.eq(info.getProperties(), { title: "map_ortho.tmx" }, "map properties");

// Object groups.
var group = groups[0];
t.eq([group.getGroupName(), group.getProperty("layer"), group.getProperty("none")], ["things", "top", null],
     "group name and properties");
var door = group.getObject("door");
t.eq([door.name, door.type, door.x, door.width], ["door", "gate", 8, 8], "an object by name");
t.eq(group.getObject("nobody"), {}, "no such object: an empty object");
t.eq(group.getObjects().length, 1, "the objects");
var props = group.getProperties();
props.layer = "changed";
t.eq(group.getProperty("layer"), "top", "getProperties gives a copy");
group.setPositionOffset({ x: 3, y: 4 });
group.setGroupName("renamed");
group.setProperties({ p: 1 });
group.setObjects([{ name: "a" }, { name: "b" }]);
t.eq([group.getPositionOffset(), group.getGroupName(), group.getProperties(), group.getObject("b")],
     [{ x: 3, y: 4 }, "renamed", { p: 1 }, { name: "b" }], "the setters");

// Tilesets: the flag bits of a gid are ignored; one narrower than a tile gives a zero rectangle.
var tileset = tilesets[0];
t.eq(tileset.getRectForGID(1), { x: 0, y: 0, width: 0, height: 0 }, "no image size yet: zero rectangle");
var bare = new cc.TMXTilesetInfo();
t.eq(bare.getRectForGID(1), { x: 0, y: 0, width: 0, height: 0 }, "a bare tileset: zero rectangle");

// Layers from one description: each keeps its own gids, alive past the others and the description.
var layerInfo = layers[0];
var first = cc.TMXLayer.create(tileset, layerInfo, info);
var second = cc.TMXLayer.create(tileset, layerInfo, info);
second.retain();
t.ok(first instanceof cc.TMXLayer && second instanceof cc.TMXLayer, "two layers from one description");
first.setTileGID(4, { x: 0, y: 0 });
t.eq([first.getTileGIDAt({ x: 0, y: 0 }), second.getTileGIDAt({ x: 0, y: 0 })], [4, 2], "their own gids");
first.setupTiles(); // learns the image size
t.eq(tileset.getRectForGID(2), { x: 8, y: 0, width: 8, height: 8 }, "the image size known: gid 2's rectangle");
t.eq(tileset.getRectForGID(2 + 0x80000000), { x: 8, y: 0, width: 8, height: 8 }, "the flip bits ignored");
var tileProps = new cc.TMXMapInfo();
tileProps.setTileProperties({ 1: { a: 1 }, 7: { b: 2 } });
t.eq(tileProps.getTileProperties(), { 1: { a: 1 }, 7: { b: 2 } }, "tile properties keyed by texts 1 and 7");
var made = new cc.TMXLayer();
t.eq(made.initWithTilesetInfo(tileset, layerInfo, info), true, "initWithTilesetInfo");
made.retain();
t.eq(cc.TMXLayer.create(bare, layerInfo, info), null, "a tileset without an image: null");
info = layers = tilesets = groups = layerInfo = null;
t.after(2, function () {
  // The first layer and the description are gone with the frame's pool.
  second.setupTiles();
  t.eq([second.getTileGIDAt({ x: 0, y: 0 }), second.getTileGIDAt({ x: 3, y: 3 })], [2, 2], "the second still reads");
  second.setTileGID(3, { x: 3, y: 3 });
  t.eq(second.getTileGIDAt({ x: 3, y: 3 }), 3, "and writes");
  made.setupTiles();
  t.eq(made.getTileGIDAt({ x: 1, y: 0 }), 3, "so does the one made by new");
  second.release();
  made.release();
});

// A map description from a text, and texts that do not parse.
var text = __n.fileUtils().getStringFromFile("data/map_iso.tmx");
var fromText = cc.TMXMapInfo.createWithXML(text, "data");
t.eq([fromText.getOrientation(), fromText.getTMXFileName()], [2, ""], "createWithXML");
t.logs();
["", "<map", "<map><layer></map>", "plain words"].forEach(function (bad) {
  t.eq(cc.TMXMapInfo.createWithXML(bad, "data"), null, "createWithXML of " + JSON.stringify(bad) + ": null");
  t.eq(new cc.TMXMapInfo().initWithXML(bad, "data"), false, "initWithXML of " + JSON.stringify(bad) + ": false");
  t.eq(new cc.TMXMapInfo().parseXMLString(bad), false, "parseXMLString of " + JSON.stringify(bad) + ": false");
});
t.eq(cc.TMXMapInfo.create("data/missing.tmx"), null, "create of a missing file: null");
t.logs();

// The reader's working state from scripts: odd states then more text stay inside the reader.
var working = new cc.TMXMapInfo();
working.setParentElement(2);
working.setParentGID(99);
working.setStoringCharacters(true);
working.setLayerAttribs(7);
working.setCurrentString("leftover");
working.setLayers([new cc.TMXLayerInfo(), {}]);
t.eq(working.getLayers().length, 1, "setLayers skips elements without a native");
t.eq([working.getParentElement(), working.getParentGID(), working.isStoringCharacters(), working.getLayerAttribs(),
      working.getCurrentString()], [2, 99, true, 7, "leftover"], "the working state as set");
t.eq(working.parseXMLString("<property name=\"x\" value=\"1\"/>"), true, "a property without its owner");
t.eq(working.parseXMLString("<data encoding=\"base64\">AAAA</data>"), true, "data for a layer without cells");
t.eq(working.parseXMLString("<tile gid=\"5\"/>"), true, "a tile for a layer without cells");
working.setTilesets([new cc.TMXTilesetInfo()]);
working.setObjectGroups([new cc.TMXObjectGroup()]);
working.setMapSize({ width: 2, height: 3 });
working.setTileSize({ width: 4, height: 5 });
working.setOrientation(1);
working.setTMXFileName("x.tmx");
working.setProperties({ k: "v" });
t.eq([working.getTilesets().length, working.getObjectGroups().length, working.getMapSize(), working.getTileSize(),
      working.getOrientation(), working.getTMXFileName(), working.getProperties()],
     [1, 1, { width: 2, height: 3 }, { width: 4, height: 5 }, 1, "x.tmx", { k: "v" }], "the field setters");
var li = new cc.TMXLayerInfo();
li.setProperties({ z: 1 });
t.eq(li.getProperties(), { z: 1 }, "layer description properties");

checks.table([
  ["getObjects one", function () { group.getObjects(1); }, count("TMXObjectGroup", "getObjects"), null],
  ["getGroupName one", function () { group.getGroupName(1); }, counted("TMXObjectGroup", "getGroupName", 1, 0), null],
  ["getProperties one", function () { group.getProperties(1); }, count("TMXObjectGroup", "getProperties"), null],
  ["setObjects number", function () { group.setObjects(3); }, processing("TMXObjectGroup", "setObjects"), fn("TMXObjectGroup", "setObjects")],
  ["layer getProperties one", function () { li.getProperties(1); }, counted("TMXLayerInfo", "getProperties", 1, 0), null],
  ["getRectForGID none", function () { bare.getRectForGID(); }, counted("TMXTilesetInfo", "getRectForGID", 0, 1), null],
  ["getRectForGID text", function () { bare.getRectForGID("x"); }, processing("TMXTilesetInfo", "getRectForGID"), fn("TMXTilesetInfo", "getRectForGID")],
  ["getLayers one", function () { working.getLayers(1); }, count("TMXMapInfo", "getLayers"), null],
  ["getTilesets one", function () { working.getTilesets(1); }, count("TMXMapInfo", "getTilesets"), null],
  ["getObjectGroups one", function () { working.getObjectGroups(1); }, count("TMXMapInfo", "getObjectGroups"), null],
  ["map getProperties one", function () { working.getProperties(1); }, count("TMXMapInfo", "getProperties"), null],
  ["setLayers number", function () { working.setLayers(1); }, processing("TMXMapInfo", "setLayers"), fn("TMXMapInfo", "setLayers")],
  ["create none", function () { cc.TMXMapInfo.create(); }, count("TMXMapInfo", "create"), null],
  ["createWithXML one", function () { cc.TMXMapInfo.createWithXML("x"); }, count("TMXMapInfo", "createWithXML"), null],
]);
