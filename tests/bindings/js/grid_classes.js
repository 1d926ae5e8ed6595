// The grid classes: lengths, parents, constructors, forms and messages, and grids whose stored
// size no longer fits their arrays (or that have none).
require("lib/table_checks.js");
var t = __t, m = __n, g = __g;
var ten = { width: 10, height: 10 };

// [function, length]
[
  [cc.GridBase.prototype.setGridSize, 1], [cc.GridBase.prototype.calculateVertexPoints, 0],
  [cc.GridBase.prototype.afterDraw, 1], [cc.GridBase.prototype.beforeDraw, 0], [cc.GridBase.prototype.isTextureFlipped, 0],
  [cc.GridBase.prototype.getGridSize, 0], [cc.GridBase.prototype.getStep, 0], [cc.GridBase.prototype.set2DProjection, 0],
  [cc.GridBase.prototype.setStep, 1], [cc.GridBase.prototype.setTextureFlipped, 1], [cc.GridBase.prototype.blit, 0],
  [cc.GridBase.prototype.setActive, 1], [cc.GridBase.prototype.getReuseGrid, 0], [cc.GridBase.prototype.initWithSize, 1],
  [cc.GridBase.prototype.setReuseGrid, 1], [cc.GridBase.prototype.isActive, 0], [cc.GridBase.prototype.reuse, 0],
  [cc.GridBase.create, 1], [cc.Grid3D.create, 1], [cc.TiledGrid3D.create, 1],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq(Object.getPrototypeOf(cc.GridBase.prototype), Object.prototype, "GridBase has no parent class");
t.eq(Object.getPrototypeOf(cc.Grid3D.prototype), cc.GridBase.prototype, "Grid3D under GridBase");
t.eq(Object.getPrototypeOf(cc.TiledGrid3D.prototype), cc.GridBase.prototype, "TiledGrid3D under GridBase");
[cc.GridBase, cc.Grid3D, cc.TiledGrid3D].forEach(function (c) {
  t.eq(typeof c.prototype.ctor, "function", c.name + " has ctor");
});
t.ok(!cc.Grid3D.prototype.hasOwnProperty("blit"), "Grid3D inherits its methods");

// Constructors.
var unavailable = "Constructor for the requested class is not available, please refer to the API reference.";
t.throws(function () { return new cc.GridBase(); }, unavailable, "new GridBase");
this.initializing = true;
var bare = new cc.GridBase();
delete this.initializing;
t.ok(bare instanceof cc.GridBase && m.describe(bare) === null, "a bare GridBase while initializing");
tableChecks.fails(["getGridSize of a bare GridBase", function () { bare.getGridSize(); },
                   "js_kite_GridBase_getGridSize : Invalid Native Object", "js_kite_GridBase_getGridSize"]);
[[cc.Grid3D, "kite::Grid3D"], [cc.TiledGrid3D, "kite::TiledGrid3D"]].forEach(function (row) {
  var made = new row[0]();
  t.eq(m.describe(made).cls, row[1], "new " + row[0].name);
  t.eq([made.getGridSize(), made.isActive(), g.meshSize(made)], [{ width: 0, height: 0 }, false, { width: 0, height: 0 }],
       "new " + row[0].name + " is not initialised");
  // An uninitialised grid has no arrays: drawing, reusing and rebuilding do nothing.
  made.setReuseGrid(1);
  made.reuse();
  made.blit();
  made.calculateVertexPoints();
  t.eq(made.getReuseGrid(), 1, "reuse without arrays keeps the count");
  t.eq(made.initWithSize(ten), true, row[0].name + " initWithSize after new");
  t.eq(g.meshSize(made), ten, row[0].name + " then has its arrays");
});
[[cc.GridBase, "kite::GridBase"], [cc.Grid3D, "kite::Grid3D"], [cc.TiledGrid3D, "kite::TiledGrid3D"]].forEach(function (row) {
  var object = Object.create(row[0].prototype), args = null;
  object._ctor = function () { args = Array.prototype.slice.call(arguments); };
  t.eq(row[0].prototype.ctor.call(object, 1, 2), undefined, row[0].name + " ctor gives undefined");
  t.eq(m.describe(object).cls, row[1], row[0].name + " ctor binds a native of its class");
  t.eq(args, [1, 2], row[0].name + " ctor runs _ctor");
  object.blit();
  object.reuse();
});

// Forms.
var grid = cc.Grid3D.create(ten);
t.ok(grid instanceof cc.Grid3D, "Grid3D.create");
t.eq([grid.getGridSize(), grid.isActive(), grid.isTextureFlipped(), grid.getReuseGrid()], [ten, false, false, 0],
     "a new grid");
t.ok(cc.TiledGrid3D.create(ten) instanceof cc.TiledGrid3D && cc.GridBase.create(ten) instanceof cc.GridBase, "creates");
var texture = new cc.Texture2D();
var flipped = cc.TiledGrid3D.create(ten, texture, true);
t.ok(flipped instanceof cc.TiledGrid3D && flipped.isTextureFlipped(), "a texture and true: flipped");
t.eq(grid.initWithSize(ten, texture, "x"), true, "initWithSize with a texture");
t.eq(grid.isTextureFlipped(), true, "flag from a text");
grid.setActive(0);
t.eq(grid.isActive(), false, "setActive(0)");
grid.setActive("on");
t.eq(grid.isActive(), true, "setActive with a text");
grid.setActive("");
t.eq(grid.isActive(), false, "setActive('')");
grid.setStep({ x: 2, y: 3 });
t.eq(grid.getStep(), { x: 2, y: 3 }, "setStep");
grid.setReuseGrid(4.7);
t.eq(grid.getReuseGrid(), 4, "setReuseGrid");
grid.setTextureFlipped(0);
t.eq(grid.isTextureFlipped(), false, "setTextureFlipped(0)");

// Sizes: at least 1 x 1, at most 65,536 vertices of the kind; null past them.
[
  [cc.Grid3D, { width: 255, height: 255 }, true], [cc.Grid3D, { width: 256, height: 255 }, false],
  [cc.TiledGrid3D, { width: 128, height: 128 }, true], [cc.TiledGrid3D, { width: 128, height: 129 }, false],
  [cc.GridBase, { width: 65536, height: 1 }, true], [cc.GridBase, { width: 65536, height: 2 }, false],
  [cc.Grid3D, { width: 0, height: 3 }, false], [cc.TiledGrid3D, { width: NaN, height: 3 }, false],
  [cc.GridBase, { width: -2, height: -2 }, false],
].forEach(function (row) {
  var what = row[0].name + " " + JSON.stringify(row[1]);
  t.eq(row[0].create(row[1]) !== null, row[2], what);
  t.eq(row[0].create(row[1], texture, false) !== null, row[2], what + " with a texture");
});
t.eq(cc.Grid3D.create(ten).initWithSize({ width: 300, height: 300 }), false, "initWithSize past the limit");
var fractional = cc.TiledGrid3D.create({ width: 2.5, height: 2 });
t.eq(g.meshSize(fractional), { width: 2, height: 2 }, "arrays of whole tiles");
fractional.blit();

// A stored size that no longer fits the arrays: draws, reuses and rebuilds stay inside them.
[cc.Grid3D, cc.TiledGrid3D].forEach(function (c) {
  var kept = c.create({ width: 2, height: 2 });
  kept.setGridSize({ width: 100, height: 100 });
  t.eq(kept.getGridSize(), { width: 100, height: 100 }, c.name + " setGridSize stores");
  t.eq(g.meshSize(kept), { width: 2, height: 2 }, c.name + " arrays unchanged");
  kept.setReuseGrid(1);
  kept.reuse();
  kept.blit();
  kept.calculateVertexPoints();
  t.eq(g.meshSize(kept), { width: 100, height: 100 }, c.name + " rebuilt at the new size");
  kept.setGridSize({ width: 1000, height: 1000 });
  kept.calculateVertexPoints();
  t.eq(g.meshSize(kept), { width: 0, height: 0 }, c.name + " a size past the limit leaves no arrays");
  kept.setReuseGrid(1);
  kept.reuse();
  kept.blit();
  kept.setTextureFlipped(true);
  kept.setGridSize({ width: NaN, height: -1 });
  kept.calculateVertexPoints();
  t.eq(g.meshSize(kept), { width: 0, height: 0 }, c.name + " not a number: none");
});

// Messages: [what, fn, message, logged function or null]
tableChecks.table([
  ["GridBase.create with two", function () { cc.GridBase.create(ten, texture); },
   "js_kite_GridBase_create : wrong number of arguments", null],
  ["GridBase.create with a null texture", function () { cc.GridBase.create(ten, null, true); },
   "js_kite_GridBase_create : wrong number of arguments", null],
  ["Grid3D.create with a plain object", function () { cc.Grid3D.create(ten, {}, false); }, "Invalid Native Object",
   "js_kite_Grid3D_create"],
  ["TiledGrid3D.create(5)", function () { cc.TiledGrid3D.create(5); }, "js_kite_TiledGrid3D_create : wrong number of arguments", null],
  ["Grid3D.create with a node as texture", function () { cc.Grid3D.create(ten, new cc.Node(), false); },
   "js_kite_Grid3D_create : wrong number of arguments", null],
  ["initWithSize with two", function () { grid.initWithSize(ten, texture); },
   "js_kite_GridBase_initWithSize : wrong number of arguments", null],
  ["setGridSize(5)", function () { grid.setGridSize(5); }, "js_kite_GridBase_setGridSize : Error processing arguments",
   "js_kite_GridBase_setGridSize"],
  ["setGridSize()", function () { grid.setGridSize(); },
   "js_kite_GridBase_setGridSize : wrong number of arguments: 0, was expecting 1", null],
  ["afterDraw(null)", function () { grid.afterDraw(null); }, "js_kite_GridBase_afterDraw : Error processing arguments",
   "js_kite_GridBase_afterDraw"],
  ["afterDraw({})", function () { grid.afterDraw({}); }, "Invalid Native Object", "js_kite_GridBase_afterDraw"],
  ["setReuseGrid('x')", function () { grid.setReuseGrid("x"); },
   "js_kite_GridBase_setReuseGrid : Error processing arguments", "js_kite_GridBase_setReuseGrid"],
  ["blit on an action", function () { cc.GridBase.prototype.blit.call(cc.Show.create()); },
   "js_kite_GridBase_blit : Invalid Native Object", "js_kite_GridBase_blit"],
]);
