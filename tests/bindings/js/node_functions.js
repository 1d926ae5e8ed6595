// The hand-written node, tile, grid, menu and label functions.
require("lib/table_checks.js");
var t = __t, m = __n, F = tableChecks.manualFile;
var node = new cc.Node();

// Setters: one structure or two numbers.
[
  ["setPosition of a point", function () { node.setPosition({ x: 3, y: 4 }); }, "position", { x: 3, y: 4 }],
  ["setPosition of two numbers", function () { node.setPosition(5, "6"); }, "position", { x: 5, y: 6 }],
  ["setContentSize of a size", function () { node.setContentSize({ width: 7, height: 8 }); }, "size", { width: 7, height: 8 }],
  ["setContentSize of two numbers", function () { node.setContentSize(9, 10); }, "size", { width: 9, height: 10 }],
  ["setAnchorPoint of a point", function () { node.setAnchorPoint({ x: 0, y: 1 }); }, "anchor", { x: 0, y: 1 }],
  ["setAnchorPoint of two numbers", function () { node.setAnchorPoint(1, 0); }, "anchor", { x: 1, y: 0 }],
  ["setColor without a", function () { node.setColor({ r: 255, g: 0, b: 0 }); }, "color", { r: 255, g: 0, b: 0 }],
  ["and the opacity stays", function () {}, "opacity", 255],
  ["setColor with a", function () { node.setColor({ r: 1, g: 2, b: 3, a: 128 }); }, "opacity", 128],
  ["a's low byte", function () { node.setColor({ r: 1, g: 2, b: 3, a: 257 }); }, "opacity", 1],
].forEach(function (row) {
  row[1]();
  t.eq(m.describe(node)[row[2]], row[3], row[0]);
});
[
  ["setPosition with three", function () { node.setPosition(1, 2, 3); }, "wrong number of arguments: 3, was expecting 1"],
  ["setContentSize with none", function () { node.setContentSize(); }, "wrong number of arguments: 0, was expecting 1"],
  ["setAnchorPoint on a plain object", function () { cc.Node.prototype.setAnchorPoint.call({}, 1, 1); },
   "Invalid Native Object"],
  ["setColor with two", function () { node.setColor({}, {}); },
   "js_kite_Node_setColor : wrong number of arguments: 2, was expecting 1"],
].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
tableChecks.table([
  ["setPosition of a text", function () { node.setPosition("here"); }, "Error processing arguments",
   "js_kite_CCNode_setPosition", F],
  ["setContentSize of a number", function () { node.setContentSize(1); }, "Error processing arguments",
   "js_kite_CCNode_setContentSize", F],
  ["setAnchorPoint of null", function () { node.setAnchorPoint(null); }, "Error processing arguments",
   "js_kite_CCNode_setAnchorPoint", F],
  ["setColor of a number", function () { node.setColor(5); }, "js_kite_Node_setColor : Error processing arguments",
   "js_kite_CCNode_setColor", F],
  ["setColor on an action", function () { cc.Node.prototype.setColor.call(cc.BezierBy.create(1, [{ x: 0, y: 0 }, { x: 0, y: 0 }, { x: 0, y: 0 }]), {}); },
   "js_kite_Node_setColor : Invalid Native Object", "js_kite_CCNode_setColor", F],
]);

// init of scenes and layers.
t.eq(new cc.Scene().init(), true, "Scene init");
t.eq(new cc.Layer().init(), true, "Layer init");
tableChecks.table([
  ["Scene init with an argument", function () { new cc.Scene().init(1); },
   "js_kite_Scene_init : wrong number of arguments: 1, was expecting 0", null],
  ["Scene init on a layer", function () { cc.Scene.prototype.init.call(new cc.Layer()); },
   "js_kite_Scene_init : Invalid Native Object", "js_kite_CCScene_init", F],
  ["Layer init on a node", function () { cc.Layer.prototype.init.call(node); },
   "js_kite_CCLayer_init : Invalid Native Object", "js_kite_CCLayer_init", F],
]);

// Tile layers: the cells and their flags; a layer without tiles gives an empty array.
var H = 0x80000000, V = 0x40000000;
var layer = m.tmxLayer(3, 2, [1, 2 | H, 3, 4, 5 | V, 6]);
var tiles = layer.getTiles();
t.ok(tiles instanceof Uint32Array, "a Uint32Array");
t.eq(Array.from(tiles), [1, 2 + H, 3, 4, 5 + V, 6], "six cells in the layer's order");
t.eq(layer.getTileFlagsAt({ x: 1, y: 0 }), H, "the horizontal flip bit");
t.eq(layer.getTileFlagsAt({ x: 1, y: 1 }), V, "the vertical flip bit");
t.eq(layer.getTileFlagsAt({ x: 0, y: 0 }), 0, "no flags");
t.eq(layer.getTileFlagsAt({ x: 9, y: 9 }), 0, "outside the layer");
layer.setLayerSize({ width: 30, height: 20 });
t.eq(Array.from(layer.getTiles()), [1, 2 + H, 3, 4, 5 + V, 6], "a larger stored size copies only the cells held");
t.eq(Array.from(m.tmxLayer(4, 4, null).getTiles()), [], "a layer without tiles");
t.eq(Array.from(new cc.TMXLayer().getTiles()), [], "a layer made by a script");
t.throws(function () { layer.getTiles(1); }, "wrong number of arguments: 1, was expecting 0", "getTiles count");
t.throws(function () { layer.getTileFlagsAt(); }, "wrong number of arguments: 0, was expecting 1", "getTileFlagsAt count");
tableChecks.table([
  ["getTiles on a node", function () { cc.TMXLayer.prototype.getTiles.call(node); }, "Invalid Native Object",
   "js_kite_CCTMXLayer_getTiles", F],
  ["getTileFlagsAt of a number", function () { layer.getTileFlagsAt(1); }, "Error processing arguments",
   "js_kite_CCTMXLayer_getTileFlagsAt", F],
]);

// Node grids.
var nodeGrid = new cc.NodeGrid();
nodeGrid.setGrid(m.grid());
t.eq(nodeGrid.setGrid(null), undefined, "null clears the grid");
tableChecks.table([
  ["setGrid of undefined", function () { nodeGrid.setGrid(undefined); },
   "js_kite_NodeGrid_setGrid : Error processing arguments", "js_kite_NodeGrid_setGrid", F],
  ["setGrid of a node", function () { nodeGrid.setGrid(node); }, "Invalid Native Object", "js_kite_NodeGrid_setGrid", F],
  ["setGrid on a node", function () { cc.NodeGrid.prototype.setGrid.call(node, null); },
   "js_kite_NodeGrid_setGrid : Invalid Native Object", "js_kite_NodeGrid_setGrid", F],
]);
t.throws(function () { nodeGrid.setGrid(); }, "js_kite_NodeGrid_setGrid : wrong number of arguments: 0, was expecting 1",
         "setGrid count");

// Menus align their items in rows and columns.
var items = [cc.MenuItemFont.create("a"), cc.MenuItemFont.create("b"), cc.MenuItemFont.create("c")];
var menu = cc.Menu._create(items[0], items[1], items[2]);
menu.alignItemsInColumns(2, 1);
var rows = items.map(function (i) { return m.describe(i).position.y; });
t.ok(rows[0] === rows[1] && rows[1] !== rows[2], "two in the first row, one in the second");
menu.alignItemsInRows(1, 2);
var columns = items.map(function (i) { return m.describe(i).position.x; });
t.ok(columns[1] === columns[2] && columns[0] !== columns[1], "one in the first column, two in the second");
t.throws(function () { cc.Menu.prototype.alignItemsInColumns.call(node, 1); }, "Invalid Native Object", "on a node");

// Labels from a configuration object; the file must exist.
t.logs();
t.eq(cc.Label.prototype.createWithTTF({ fontFilePath: "missing.ttf", fontSize: 12 }, "x"), null,
     "a missing font file gives null");
t.eq(t.logs(), ["file not found: missing.ttf"], "and its line");
t.throws(function () { cc.Label.prototype.createWithTTF({}); }, "js_kite_Label_createWithTTF : wrong number of arguments",
         "one argument");
tableChecks.table([
  ["a configuration that is not an object", function () { cc.Label.prototype.createWithTTF(5, "x"); },
   "js_kite_Label_createWithTTF : Error processing arguments", "js_kite_Label_createWithTTF", F],
  ["an alignment that is not a number", function () { cc.Label.prototype.createWithTTF({}, "x", {}); },
   "js_kite_Label_createWithTTF : Error processing arguments", "js_kite_Label_createWithTTF", F],
  ["setTTFConfig on a node", function () { cc.Label.prototype.setTTFConfig.call(node, {}); },
   "js_kite_Label_setTTFConfig : Invalid Native Object", "js_kite_Label_setTTFConfig", F],
  ["setTTFConfig of a number", function () { new cc.Label().setTTFConfig(1); },
   "js_kite_Label_setTTFConfig : Error processing arguments", "js_kite_Label_setTTFConfig", F],
]);
t.throws(function () { new cc.Label().setTTFConfig(); }, "js_kite_Label_setTTFConfig : wrong number of arguments",
         "setTTFConfig count");
