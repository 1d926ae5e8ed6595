// The grid action bases, StopGrid, ReuseGrid and the 3D effects: lengths, parents, forms and
// messages, virtual getGrid, the float accessors, and the grid size limits.
require("lib/table_checks.js");
var t = __t, m = __n, g = __g;
var size = { width: 15, height: 10 }, small = { width: 2, height: 2 };

// [function, length]
[
  [cc.GridAction.prototype.getGrid, 0], [cc.GridAction.prototype.initWithDuration, 2],
  [cc.Grid3DAction.prototype.getGrid, 0], [cc.TiledGrid3DAction.prototype.getGrid, 0], [cc.StopGrid.create, 0],
  [cc.ReuseGrid.create, 1], [cc.ReuseGrid.prototype.initWithTimes, 1], [cc.Waves3D.create, 4],
  [cc.Waves3D.prototype.initWithDuration, 4], [cc.Waves3D.prototype.setAmplitudeRate, 1],
  [cc.Waves3D.prototype.getAmplitude, 0], [cc.FlipX3D.prototype.initWithSize, 2],
  [cc.FlipX3D.prototype.initWithDuration, 1], [cc.FlipX3D.create, 1], [cc.FlipY3D.create, 1], [cc.Lens3D.create, 4],
  [cc.Lens3D.prototype.setConcave, 1], [cc.Lens3D.prototype.getLensEffect, 0], [cc.Lens3D.prototype.setPosition, 1],
  [cc.Ripple3D.create, 6], [cc.Ripple3D.prototype.initWithDuration, 6], [cc.Shaky3D.create, 4], [cc.Liquid.create, 4],
  [cc.Waves.create, 6], [cc.Twirl.create, 5], [cc.Twirl.prototype.getPosition, 0], [cc.PageTurn3D.create, 2],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });

// [class, parent]
[
  [cc.GridAction, cc.ActionInterval], [cc.Grid3DAction, cc.GridAction], [cc.TiledGrid3DAction, cc.GridAction],
  [cc.StopGrid, cc.ActionInstant], [cc.ReuseGrid, cc.ActionInstant], [cc.Waves3D, cc.Grid3DAction],
  [cc.FlipX3D, cc.Grid3DAction], [cc.FlipY3D, cc.FlipX3D], [cc.Lens3D, cc.Grid3DAction], [cc.Ripple3D, cc.Grid3DAction],
  [cc.Shaky3D, cc.Grid3DAction], [cc.Liquid, cc.Grid3DAction], [cc.Waves, cc.Grid3DAction], [cc.Twirl, cc.Grid3DAction],
  [cc.PageTurn3D, cc.Grid3DAction],
].forEach(function (row) {
  t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, row[0].name + " under " + row[1].name);
});
t.ok(!cc.FlipY3D.prototype.hasOwnProperty("initWithSize") && !cc.PageTurn3D.prototype.hasOwnProperty("initWithDuration"),
     "FlipY3D and PageTurn3D inherit their inits");
t.eq(cc.Lens3D.prototype.getConcave, undefined, "concave has no getter");

// Constructors.
[cc.GridAction, cc.Grid3DAction, cc.TiledGrid3DAction].forEach(function (c) {
  t.throws(function () { return new c(); }, "cc." + c.name + " is not constructible", "new " + c.name);
});
var unavailable = "Constructor for the requested class is not available, please refer to the API reference.";
t.logs();
t.throws(function () { return new cc.PageTurn3D(); }, unavailable, "new PageTurn3D");
this.initializing = false;
t.throws(function () { return new cc.PageTurn3D(); }, unavailable, "new PageTurn3D while initializing is false");
t.eq(t.logs(), [], "the unavailable constructor logs nothing");
this.initializing = true;
var bare = new cc.PageTurn3D();
delete this.initializing;
t.ok(bare instanceof cc.PageTurn3D, "a bare PageTurn3D while initializing");
t.eq(m.describe(bare), null, "without a native");
tableChecks.fails(["getGrid of a bare PageTurn3D", function () { bare.getGrid(); },
                   "js_kite_Grid3DAction_getGrid : Invalid Native Object", "js_kite_Grid3DAction_getGrid"]);
[
  [cc.StopGrid, "kite::StopGrid"], [cc.ReuseGrid, "kite::ReuseGrid"], [cc.Waves3D, "kite::Waves3D"],
  [cc.FlipX3D, "kite::FlipX3D"], [cc.FlipY3D, "kite::FlipY3D"], [cc.Lens3D, "kite::Lens3D"],
  [cc.Ripple3D, "kite::Ripple3D"], [cc.Shaky3D, "kite::Shaky3D"], [cc.Liquid, "kite::Liquid"],
  [cc.Waves, "kite::Waves"], [cc.Twirl, "kite::Twirl"],
].forEach(function (row) {
  var made = new row[0]();
  t.eq(m.describe(made).cls, row[1], "new " + row[0].name);
  t.eq(made.getDuration(), 0, "new " + row[0].name + " duration");
  if (made instanceof cc.GridAction) t.eq(g.peek(made).gridSize, { width: 0, height: 0 }, "new " + row[0].name + " grid");
});
t.eq(new cc.Lens3D().getPosition(), { x: 0, y: 0 }, "new Lens3D at the origin");
t.eq(new cc.Twirl().getPosition(), { x: 0, y: 0 }, "new Twirl at the origin");
t.eq(new cc.Waves3D().getGrid(), null, "a new effect's grid of size 0 is none");
var lateWaves = new cc.Waves3D();
t.eq(lateWaves.initWithDuration(2, size, 3, 7), true, "initWithDuration after new");
t.eq([lateWaves.getDuration(), lateWaves.getAmplitude(), g.peek(lateWaves).waves], [2, 7, 3], "initialised");

// getGrid: virtual, a new grid of the action's size and kind each call, reported under its table.
var waves3D = cc.Waves3D.create(1, size, 5, 40);
var grid1 = waves3D.getGrid(), grid2 = waves3D.getGrid();
t.ok(grid1 instanceof cc.Grid3D && grid2 instanceof cc.Grid3D, "getGrid gives a cc.Grid3D");
t.ok(grid1 !== grid2, "a new grid each call");
t.eq(grid1.getGridSize(), size, "of the action's size");
t.ok(cc.GridAction.prototype.getGrid.call(waves3D) instanceof cc.Grid3D, "through cc.GridAction too");
t.ok(cc.GridAction.prototype.getGrid.call(cc.ShakyTiles3D.create(1, size, 1, false)) instanceof cc.TiledGrid3D,
     "a tiled effect's grid is tiled through cc.GridAction");
t.ok(waves3D.clone() instanceof cc.Waves3D && waves3D.reverse() instanceof cc.ReverseTime, "clone and reverse");

// Accessors: floats read back as floats.
[
  ["Waves3D", function () { return cc.Waves3D.create(1, size, 5, 40); }],
  ["Liquid", function () { return cc.Liquid.create(1, size, 5, 40); }],
  ["Waves", function () { return cc.Waves.create(1, size, 5, 40, true, false); }],
  ["Ripple3D", function () { return cc.Ripple3D.create(1, size, { x: 1, y: 2 }, 30, 5, 40); }],
  ["Twirl", function () { return cc.Twirl.create(1, size, { x: 1, y: 2 }, 5, 40); }],
].forEach(function (row) {
  var effect = row[1]();
  t.ok(effect instanceof cc[row[0]], row[0] + " class");
  t.eq([effect.getAmplitude(), effect.getAmplitudeRate(), g.peek(effect).waves], [40, 1, 5], row[0] + " amplitude, rate, waves");
  t.eq(effect.setAmplitudeRate(0.5), undefined, row[0] + " setAmplitudeRate");
  effect.setAmplitude(0.1);
  t.eq([effect.getAmplitudeRate(), effect.getAmplitude()], [0.5, Math.fround(0.1)], row[0] + " set values as floats");
  if (effect.getPosition) {
    t.eq(effect.getPosition(), { x: 1, y: 2 }, row[0] + " position");
    effect.setPosition({ x: 3, y: 4 });
    t.eq(effect.getPosition(), { x: 3, y: 4 }, row[0] + " set position");
  }
});
var lens = cc.Lens3D.create(1, size, { x: 5, y: 6 }, 20);
t.eq(lens.getLensEffect(), 0.699999988079071, "lens effect 0.7 as a float");
t.eq(g.peek(lens), { concave: false, radius: 20, gridSize: size, duration: 1 }, "lens settings");
var lensAt = lens.getPosition();
t.ok(lensAt !== lens.getPosition() && lensAt.x === 5 && lensAt.y === 6, "getPosition is a new object each call");
lens.setLensEffect(0.25);
lens.setConcave("yes");
t.eq([lens.getLensEffect(), g.peek(lens).concave], [0.25, true], "lens setters");
lens.setConcave(0);
t.eq(g.peek(lens).concave, false, "setConcave(0)");

// Forms: input -> settings.
var flipX3D = cc.FlipX3D.create(1), flipY3D = cc.FlipY3D.create(2);
t.ok(flipY3D instanceof cc.FlipY3D, "FlipY3D.create");
t.eq([g.peek(flipX3D).gridSize, g.peek(flipY3D).gridSize], [{ width: 1, height: 1 }, { width: 1, height: 1 }], "flips are 1 x 1");
[flipX3D, flipY3D].forEach(function (flip, i) {
  t.eq(flip.initWithSize(small, 1), false, "initWithSize 2 x 2 refused " + i);
  t.eq(flip.initWithSize({ width: 1, height: 1 }, 3), true, "initWithSize 1 x 1 " + i);
  t.eq(flip.getDuration(), 3, "initWithSize sets the duration " + i);
});
t.eq(new cc.FlipX3D().initWithDuration(2), true, "FlipX3D.initWithDuration");
t.eq(g.peek(cc.Shaky3D.create(1, small, 0, "")), { range: 0, shakeZ: false, gridSize: small, duration: 1 },
     "Shaky3D with 0 and an empty text");
t.eq(g.peek(cc.Shaky3D.create(1, small, "3", {})).range, 3, "Shaky3D range from a text");
var waves = g.peek(cc.Waves.create(1, small, 1, 5, 0, "x"));
t.eq([waves.horizontal, waves.vertical], [false, true], "Waves with 0 and 'x' waves only vertically");
t.eq(g.peek(cc.ReuseGrid.create(3)).times, 3, "ReuseGrid.create(3)");
var reuse = new cc.ReuseGrid();
t.eq(reuse.initWithTimes(2.9), true, "initWithTimes");
t.eq(g.peek(reuse).times, 2, "initWithTimes truncates");
t.ok(cc.StopGrid.create() instanceof cc.StopGrid, "StopGrid.create");
t.ok(cc.PageTurn3D.create(1, size) instanceof cc.PageTurn3D, "PageTurn3D.create");
t.ok(cc.PageTurn3D.create(1, size).clone() instanceof cc.PageTurn3D, "PageTurn3D clone");

// Grid sizes: at least 1 x 1, at most 65,536 vertices of the kind ((w + 1)(h + 1) here); null past them.
[
  [{ width: 255, height: 255 }, true], [{ width: 256, height: 255 }, false], [{ width: 1, height: 1 }, true],
  [{ width: 0, height: 5 }, false], [{ width: 5, height: 0.5 }, false], [{ width: -1, height: -1 }, false],
  [{ width: NaN, height: 2 }, false], [{ width: 2, height: Infinity }, false], [{ width: 65535, height: 0 }, false],
].forEach(function (row) {
  var what = JSON.stringify(row[0]);
  t.eq(cc.Waves3D.create(1, row[0], 1, 1) !== null, row[1], "Waves3D.create " + what);
  t.eq(cc.PageTurn3D.create(1, row[0]) !== null, row[1], "PageTurn3D.create " + what);
  t.eq(new cc.Lens3D().initWithDuration(1, row[0], { x: 0, y: 0 }, 1), row[1], "Lens3D.initWithDuration " + what);
  t.eq(new cc.Liquid().initWithDuration(1, row[0], 1, 1), row[1], "GridAction.initWithDuration " + what);
});

// Messages: [what, fn, message, logged function or null]
var rows = [
  ["getGrid(1) on a Waves3D", function () { waves3D.getGrid(1); },
   "js_kite_Grid3DAction_getGrid : wrong number of arguments: 1, was expecting 0", null],
  ["GridAction.getGrid(1)", function () { cc.GridAction.prototype.getGrid.call(waves3D, 1); },
   "js_kite_GridAction_getGrid : wrong number of arguments: 1, was expecting 0", null],
  ["TiledGrid3DAction.getGrid on a Waves3D", function () { cc.TiledGrid3DAction.prototype.getGrid.call(waves3D); },
   "js_kite_TiledGrid3DAction_getGrid : Invalid Native Object", "js_kite_TiledGrid3DAction_getGrid"],
  ["TiledGrid3DAction.getGrid on a Show", function () { cc.TiledGrid3DAction.prototype.getGrid.call(cc.Show.create()); },
   "js_kite_TiledGrid3DAction_getGrid : Invalid Native Object", "js_kite_TiledGrid3DAction_getGrid"],
  ["StopGrid.create(1)", function () { cc.StopGrid.create(1); }, "js_kite_StopGrid_create : wrong number of arguments", null],
  ["ReuseGrid.create(NaN)", function () { cc.ReuseGrid.create(NaN); }, "js_kite_ReuseGrid_create : Error processing arguments",
   "js_kite_ReuseGrid_create"],
  ["initWithTimes()", function () { reuse.initWithTimes(); },
   "js_kite_ReuseGrid_initWithTimes : wrong number of arguments: 0, was expecting 1", null],
  ["Shaky3D.create NaN range", function () { cc.Shaky3D.create(1, small, NaN, true); },
   "js_kite_Shaky3D_create : Error processing arguments", "js_kite_Shaky3D_create"],
  ["Waves3D.create NaN waves", function () { cc.Waves3D.create(1, small, "x", 1); },
   "js_kite_Waves3D_create : Error processing arguments", "js_kite_Waves3D_create"],
  ["FlipX3D.initWithSize(5, 1)", function () { flipX3D.initWithSize(5, 1); },
   "js_kite_FlipX3D_initWithSize : Error processing arguments", "js_kite_FlipX3D_initWithSize"],
  ["FlipX3D.initWithSize on a FlipY3D, one argument", function () { flipY3D.initWithSize(small); },
   "js_kite_FlipX3D_initWithSize : wrong number of arguments: 1, was expecting 2", null],
  ["Lens3D.setPosition(1)", function () { lens.setPosition(1); },
   "js_kite_Lens3D_setPosition : Error processing arguments", "js_kite_Lens3D_setPosition"],
  ["Lens3D.setConcave()", function () { lens.setConcave(); },
   "js_kite_Lens3D_setConcave : wrong number of arguments: 0, was expecting 1", null],
  ["getAmplitude(1)", function () { waves3D.getAmplitude(1); },
   "js_kite_Waves3D_getAmplitude : wrong number of arguments: 1, was expecting 0", null],
  ["Ripple3D.getAmplitude on a Waves3D", function () { cc.Ripple3D.prototype.getAmplitude.call(waves3D); },
   "js_kite_Ripple3D_getAmplitude : Invalid Native Object", "js_kite_Ripple3D_getAmplitude"],
  ["PageTurn3D.create(1)", function () { cc.PageTurn3D.create(1); }, "js_kite_PageTurn3D_create : wrong number of arguments", null],
  ["GridAction.initWithDuration(1, 5)", function () { cc.GridAction.prototype.initWithDuration.call(waves3D, 1, 5); },
   "js_kite_GridAction_initWithDuration : Error processing arguments", "js_kite_GridAction_initWithDuration"],
];
// A number as the grid size fails every create.
[
  ["Waves3D", function () { cc.Waves3D.create(1, 5, 1, 1); }], ["Lens3D", function () { cc.Lens3D.create(1, 5, { x: 0, y: 0 }, 1); }],
  ["Ripple3D", function () { cc.Ripple3D.create(1, 5, { x: 0, y: 0 }, 1, 1, 1); }],
  ["Shaky3D", function () { cc.Shaky3D.create(1, 5, 1, true); }], ["Liquid", function () { cc.Liquid.create(1, 5, 1, 1); }],
  ["Waves", function () { cc.Waves.create(1, 5, 1, 1, true, true); }],
  ["Twirl", function () { cc.Twirl.create(1, 5, { x: 0, y: 0 }, 1, 1); }], ["PageTurn3D", function () { cc.PageTurn3D.create(1, 5); }],
].forEach(function (row) {
  rows.push([row[0] + ".create with a number size", row[1], "js_kite_" + row[0] + "_create : Error processing arguments",
             "js_kite_" + row[0] + "_create"]);
});
tableChecks.table(rows);

// Started on a node grid: the grid the action gives it; StopGrid and ReuseGrid act on it.
var node = new cc.NodeGrid();
m.scene().addChild(node);
var ripple = cc.Ripple3D.create(0.1, { width: 4, height: 4 }, { x: 0, y: 0 }, 100, 1, 5);
node.runAction(cc.Sequence.create(ripple, cc.ReuseGrid.create(2)));
t.after(4, function () {
  var own = g.gridOf(node);
  t.ok(own instanceof cc.Grid3D, "the running effect's grid is a cc.Grid3D");
  t.eq([own.getGridSize(), own.isActive()], [{ width: 4, height: 4 }, true], "of its size, active");
  t.ok(own !== ripple.getGrid(), "getGrid is not the target's grid");
});
t.after(12, function () {
  var own = g.gridOf(node);
  t.eq(own.getReuseGrid(), 2, "ReuseGrid added its times");
  node.runAction(cc.StopGrid.create());
});
t.after(14, function () {
  t.eq(g.gridOf(node).isActive(), false, "StopGrid switched the grid off");
});
