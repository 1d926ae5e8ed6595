// The tiled effects: lengths, parents, forms and messages, the rows that never succeed, the
// virtual tile rows, and tile rows before a start, outside the grid and after the node died.
require("lib/table_checks.js");
var t = __t, m = __n, g = __g;
var size = { width: 15, height: 10 }, ten = { width: 10, height: 10 };

// [function, length]
[
  [cc.ShakyTiles3D.create, 4], [cc.ShakyTiles3D.prototype.initWithDuration, 4], [cc.ShatteredTiles3D.create, 4],
  [cc.ShuffleTiles.prototype.placeTile, 2], [cc.ShuffleTiles.prototype.shuffle, 2],
  [cc.ShuffleTiles.prototype.initWithDuration, 3], [cc.ShuffleTiles.prototype.getDelta, 1], [cc.ShuffleTiles.create, 3],
  [cc.FadeOutTRTiles.prototype.turnOnTile, 1], [cc.FadeOutTRTiles.prototype.turnOffTile, 1],
  [cc.FadeOutTRTiles.prototype.transformTile, 2], [cc.FadeOutTRTiles.prototype.testFunc, 2], [cc.FadeOutTRTiles.create, 2],
  [cc.FadeOutBLTiles.create, 2], [cc.FadeOutUpTiles.prototype.transformTile, 2], [cc.FadeOutUpTiles.create, 2],
  [cc.FadeOutDownTiles.create, 2], [cc.TurnOffTiles.prototype.turnOnTile, 1], [cc.TurnOffTiles.prototype.shuffle, 2],
  [cc.TurnOffTiles.prototype.initWithDuration, 3], [cc.TurnOffTiles.create, 2], [cc.WavesTiles3D.create, 4],
  [cc.WavesTiles3D.prototype.setAmplitudeRate, 1], [cc.JumpTiles3D.create, 4], [cc.JumpTiles3D.prototype.getAmplitude, 0],
  [cc.SplitRows.create, 2], [cc.SplitRows.prototype.initWithDuration, 2], [cc.SplitCols.create, 2],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });

// [class, parent]
[
  [cc.ShakyTiles3D, cc.TiledGrid3DAction], [cc.ShatteredTiles3D, cc.TiledGrid3DAction],
  [cc.ShuffleTiles, cc.TiledGrid3DAction], [cc.FadeOutTRTiles, cc.TiledGrid3DAction], [cc.FadeOutBLTiles, cc.FadeOutTRTiles],
  [cc.FadeOutUpTiles, cc.FadeOutTRTiles], [cc.FadeOutDownTiles, cc.FadeOutUpTiles], [cc.TurnOffTiles, cc.TiledGrid3DAction],
  [cc.WavesTiles3D, cc.TiledGrid3DAction], [cc.JumpTiles3D, cc.TiledGrid3DAction], [cc.SplitRows, cc.TiledGrid3DAction],
  [cc.SplitCols, cc.TiledGrid3DAction],
].forEach(function (row) {
  var made = new row[0]();
  t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, row[0].name + " under " + row[1].name);
  t.eq(m.describe(made).cls, "kite::" + row[0].name, "new " + row[0].name);
  t.eq(g.peek(made).gridSize, { width: 0, height: 0 }, "new " + row[0].name + " is not initialised");
});
t.ok(!cc.FadeOutTRTiles.prototype.hasOwnProperty("initWithDuration"), "the fade-outs use GridAction's init");

// Forms and results of their own classes.
var shaky = cc.ShakyTiles3D.create(1, size, 5, true);
t.ok(shaky instanceof cc.ShakyTiles3D, "ShakyTiles3D.create");
var tiled = shaky.getGrid();
t.ok(tiled instanceof cc.TiledGrid3D && tiled.getGridSize().width === 15 && tiled.getGridSize().height === 10,
     "getGrid: a cc.TiledGrid3D of 15 x 10");
t.ok(cc.ShatteredTiles3D.create(1, size, 1, "") instanceof cc.ShatteredTiles3D, "ShatteredTiles3D with an empty flag");
t.eq(g.peek(cc.TurnOffTiles.create(1, size)).seed, 0, "TurnOffTiles.create with two: seed 0");
t.eq(g.peek(cc.TurnOffTiles.create(1, size, 42)).seed, 42, "with three: the seed");
t.eq(g.peek(cc.ShuffleTiles.create(1, size, 9)).seed, 9, "ShuffleTiles seed");
t.eq(g.peek(cc.SplitRows.create(1, 3)).gridSize, { width: 1, height: 3 }, "SplitRows 1 x 3");
t.eq(g.peek(cc.SplitCols.create(1, 3)).gridSize, { width: 3, height: 1 }, "SplitCols 3 x 1");
[
  [cc.SplitCols.create(1, 3), cc.SplitCols], [cc.SplitRows.create(1, 3), cc.SplitRows],
  [cc.FadeOutUpTiles.create(1, size), cc.FadeOutUpTiles], [cc.FadeOutDownTiles.create(1, size), cc.FadeOutDownTiles],
  [cc.FadeOutBLTiles.create(1, size), cc.FadeOutBLTiles], [cc.TurnOffTiles.create(1, size), cc.TurnOffTiles],
  [cc.JumpTiles3D.create(1, size, 1, 1), cc.JumpTiles3D],
].forEach(function (row) {
  t.ok(row[0] instanceof row[1], row[1].name + " create");
  t.ok(row[0].clone() instanceof row[1], row[1].name + " clone");
  t.ok(row[0].getGrid() instanceof cc.TiledGrid3D, row[1].name + " getGrid");
});
[["WavesTiles3D", cc.WavesTiles3D], ["JumpTiles3D", cc.JumpTiles3D]].forEach(function (row) {
  var effect = row[1].create(2, size, 5, 40);
  t.eq([effect.getAmplitude(), effect.getAmplitudeRate(), g.peek(effect).waves], [40, 1, 5], row[0] + " values");
  effect.setAmplitudeRate(0.5);
  effect.setAmplitude(0.3);
  t.eq([effect.getAmplitudeRate(), effect.getAmplitude()], [0.5, 0.30000001192092896], row[0] + " set as floats");
});
var bl = new cc.FadeOutBLTiles();
t.eq(bl.initWithDuration(1, { width: 8, height: 8 }), true, "new FadeOutBLTiles then GridAction's init");
t.eq(g.peek(bl).gridSize, { width: 8, height: 8 }, "initialised");

// testFunc is virtual: [action, position, time, value]
[
  [cc.FadeOutTRTiles.create(1, ten), { width: 5, height: 5 }, 1, 0.015625],
  [cc.FadeOutTRTiles.create(1, ten), { width: 5, height: 5 }, 0, 1],
  [cc.FadeOutBLTiles.create(1, ten), { width: 5, height: 5 }, 0.5, 1],
  [cc.FadeOutBLTiles.create(1, ten), { width: 0, height: 0 }, 0.5, 1],
  [cc.FadeOutUpTiles.create(1, ten), { width: 3, height: 5 }, 1, 0.015625],
  [cc.FadeOutDownTiles.create(1, ten), { width: 3, height: 5 }, 0, 64],
].forEach(function (row, i) {
  t.eq(cc.FadeOutTRTiles.prototype.testFunc.call(row[0], row[1], row[2]), row[3], "testFunc row " + i);
});
t.ok(isNaN(cc.FadeOutTRTiles.create(1, ten).testFunc({ width: 1, height: 1 }, NaN)), "testFunc NaN");

// Tile rows before a start or outside the grid do nothing.
var shuffle = cc.ShuffleTiles.create(1, ten, 3);
t.eq(shuffle.getDelta({ width: 1, height: 1 }), { width: 0, height: 0 }, "getDelta before a start");
var fade = cc.FadeOutTRTiles.create(1, ten), off = cc.TurnOffTiles.create(1, ten, 1);
[
  function () { fade.turnOnTile({ x: 0, y: 0 }); }, function () { fade.turnOffTile({ x: 0, y: 0 }); },
  function () { fade.transformTile({ x: 1, y: 1 }, 0.5); }, function () { off.turnOffTile({ x: 1, y: 1 }); },
  function () { cc.FadeOutDownTiles.create(1, ten).transformTile({ x: 1, y: 1 }, 0.5); },
].forEach(function (fn, i) { t.eq(fn(), undefined, "tile row " + i + " before a start"); });

// Messages: [what, fn, message, logged function or null]
var down = cc.FadeOutDownTiles.create(1, ten);
var thrower = { valueOf: function () { throw new Error("from valueOf"); } };
tableChecks.table([
  ["ShakyTiles3D.create with three", function () { cc.ShakyTiles3D.create(1, size, 5); },
   "js_kite_ShakyTiles3D_create : wrong number of arguments", null],
  ["ShatteredTiles3D NaN range", function () { cc.ShatteredTiles3D.create(1, size, NaN, true); },
   "js_kite_ShatteredTiles3D_create : Error processing arguments", "js_kite_ShatteredTiles3D_create"],
  ["TurnOffTiles.create(1)", function () { cc.TurnOffTiles.create(1); }, "js_kite_TurnOffTiles_create : wrong number of arguments", null],
  ["TurnOffTiles.create with four", function () { cc.TurnOffTiles.create(1, size, 1, 1); },
   "js_kite_TurnOffTiles_create : wrong number of arguments", null],
  ["TurnOffTiles.create(1, 5)", function () { cc.TurnOffTiles.create(1, 5); },
   "js_kite_TurnOffTiles_create : wrong number of arguments", null],
  ["TurnOffTiles.create NaN seed", function () { cc.TurnOffTiles.create(1, size, NaN); },
   "js_kite_TurnOffTiles_create : wrong number of arguments", null],
  ["placeTile with two", function () { shuffle.placeTile({ x: 0, y: 0 }, {}); },
   "js_kite_ShuffleTiles_placeTile : Error processing arguments", "js_kite_ShuffleTiles_placeTile"],
  ["placeTile with a bad point", function () { shuffle.placeTile(5, 6); },
   "js_kite_ShuffleTiles_placeTile : Error processing arguments", "js_kite_ShuffleTiles_placeTile"],
  ["placeTile with one", function () { shuffle.placeTile({ x: 0, y: 0 }); },
   "js_kite_ShuffleTiles_placeTile : wrong number of arguments: 1, was expecting 2", null],
  ["ShuffleTiles.shuffle with two", function () { shuffle.shuffle([1, 2], 2); },
   "js_kite_ShuffleTiles_shuffle : Error processing arguments", "js_kite_ShuffleTiles_shuffle"],
  ["ShuffleTiles.shuffle with three", function () { shuffle.shuffle([1, 2], 2, 3); },
   "js_kite_ShuffleTiles_shuffle : wrong number of arguments: 3, was expecting 2", null],
  ["TurnOffTiles.shuffle with two", function () { off.shuffle([], 0); },
   "js_kite_TurnOffTiles_shuffle : Error processing arguments", "js_kite_TurnOffTiles_shuffle"],
  ["TurnOffTiles.shuffle again", function () { off.shuffle(null, "x"); },
   "js_kite_TurnOffTiles_shuffle : Error processing arguments", "js_kite_TurnOffTiles_shuffle"],
  ["TurnOffTiles.shuffle with none", function () { off.shuffle(); },
   "js_kite_TurnOffTiles_shuffle : wrong number of arguments: 0, was expecting 2", null],
  ["shuffle on the prototype", function () { cc.TurnOffTiles.prototype.shuffle.call({}, 1, 2); },
   "js_kite_TurnOffTiles_shuffle : Invalid Native Object", "js_kite_TurnOffTiles_shuffle"],
  ["getDelta(5)", function () { shuffle.getDelta(5); }, "js_kite_ShuffleTiles_getDelta : Error processing arguments",
   "js_kite_ShuffleTiles_getDelta"],
  ["getAmplitude(1)", function () { cc.WavesTiles3D.create(1, size, 1, 1).getAmplitude(1); },
   "js_kite_WavesTiles3D_getAmplitude : wrong number of arguments: 1, was expecting 0", null],
  ["transformTile on a down tile, one argument", function () { down.transformTile({ x: 0, y: 0 }); },
   "js_kite_FadeOutUpTiles_transformTile : wrong number of arguments: 1, was expecting 2", null],
  ["testFunc on a down tile, one argument", function () { down.testFunc({ width: 0, height: 0 }); },
   "js_kite_FadeOutTRTiles_testFunc : wrong number of arguments: 1, was expecting 2", null],
  ["FadeOutUpTiles.transformTile on a TR tile", function () { cc.FadeOutUpTiles.prototype.transformTile.call(fade, { x: 0, y: 0 }, 1); },
   "js_kite_FadeOutUpTiles_transformTile : Invalid Native Object", "js_kite_FadeOutUpTiles_transformTile"],
  ["SplitRows NaN rows", function () { cc.SplitRows.create(1, NaN); }, "js_kite_SplitRows_create : Error processing arguments",
   "js_kite_SplitRows_create"],
]);
// A conversion that throws keeps its exception: logged, but no second error.
t.logs();
t.throws(function () { shuffle.shuffle(null, thrower); }, "from valueOf", "shuffle keeps the thrown error");
t.eq(t.logs().length, 2, "and still logs its two lines");

// Grid sizes: at most 65,536 vertices as four per tile; null past them.
[
  [{ width: 128, height: 128 }, true], [{ width: 129, height: 128 }, false], [{ width: 0, height: 1 }, false],
  [{ width: 1, height: NaN }, false],
].forEach(function (row) {
  var what = JSON.stringify(row[0]);
  t.eq(cc.ShakyTiles3D.create(1, row[0], 1, true) !== null, row[1], "ShakyTiles3D.create " + what);
  t.eq(cc.FadeOutTRTiles.create(1, row[0]) !== null, row[1], "FadeOutTRTiles.create " + what);
  t.eq(cc.TurnOffTiles.create(1, row[0], 2) !== null, row[1], "TurnOffTiles.create " + what);
});
t.ok(cc.SplitRows.create(1, 16384) instanceof cc.SplitRows, "SplitRows at the limit");
t.eq(cc.SplitRows.create(1, 16385), null, "SplitRows past the limit");
t.eq(cc.SplitCols.create(1, 0), null, "SplitCols of no columns");
