// Grid effects on cc.NodeGrid read back as pixels of the 64 x 64 view, one after another:
// Waves3D bends a square's edges, TurnOffTiles switches tiles off in a seeded order, SplitRows
// slides the bottom row left and the top row right.
var t = __t, m = __n, g = __g;
var red = [255, 0, 0, 255];

// A node grid in the scene holding a red rectangle.
function redGrid(x0, y0, x1, y1) {
  var grid = new cc.NodeGrid();
  var draw = m.drawNode();
  draw.drawPoly([{ x: x0, y: y0 }, { x: x1, y: y0 }, { x: x1, y: y1 }, { x: x0, y: y1 }], { r: 255, g: 0, b: 0, a: 255 }, 0,
                { r: 0, g: 0, b: 0, a: 0 });
  grid.addChild(draw);
  m.scene().addChild(grid);
  return grid;
}
function isRed(x, y) { return m.pixel(x, y)[0] > 200 && m.pixel(x, y)[1] < 50; }
function redRun(y) {
  var count = 0;
  for (var x = 0; x < 64; ++x) if (isRed(x, y)) ++count;
  return count;
}
// The red tiles of a 4 x 4 grid over the view, sampled at their centres.
function redTiles() {
  var count = 0;
  for (var i = 0; i < 4; ++i) for (var j = 0; j < 4; ++j) if (isRed(i * 16 + 8, j * 16 + 8)) ++count;
  return count;
}

// Waves3D: the square drawn through the grid, then its edges moved while the waves run.
var square = redGrid(16, 16, 48, 48);
var still;
t.after(3, function () {
  still = [redRun(20), redRun(32), redRun(44)];
  t.ok(still.every(function (w) { return w >= 32 && w <= 34; }), "the square through no grid: " + JSON.stringify(still));
  t.eq(m.pixel(32, 32), red, "its centre is red");
  square.runAction(cc.Waves3D.create(2, { width: 8, height: 8 }, 2, 30));
});
t.after(20, function () {
  t.ok(g.gridOf(square) instanceof cc.Grid3D, "the waves drew through a cc.Grid3D");
  var widths = [redRun(20), redRun(32), redRun(44)];
  t.ok(widths.some(function (w, i) { return Math.abs(w - still[i]) >= 3; }), "the waves moved the edges: " + JSON.stringify(widths));
  t.ok(widths.every(function (w) { return w > 0; }), "the square is still there");
  square.removeFromParent();
});

// TurnOffTiles over the whole view, seeded: all on at the start, about half at the middle, none at the end.
var tiles;
t.after(24, function () {
  tiles = redGrid(0, 0, 64, 64);
  tiles.runAction(cc.TurnOffTiles.create(1, { width: 4, height: 4 }, 7));
});
t.after(26, function () { t.eq(redTiles(), 16, "all tiles on at the start"); });
t.after(55, function () {
  var on = redTiles();
  t.ok(on >= 6 && on <= 10, "about half the tiles on at the middle: " + on);
});
t.after(90, function () {
  t.eq(redTiles(), 0, "no tile on at the end");
  t.eq(m.pixel(32, 32), [0, 0, 0, 255], "the view is clear");
  tiles.removeFromParent();
});

// SplitRows with two rows: at the middle each half has moved half the view's width.
var rows;
t.after(94, function () {
  rows = redGrid(0, 0, 64, 64);
  rows.runAction(cc.SplitRows.create(1, 2));
});
t.after(96, function () { t.eq([isRed(8, 8), isRed(56, 8), isRed(8, 56), isRed(56, 56)], [true, true, true, true], "whole at the start"); });
t.after(125, function () {
  t.eq([isRed(16, 16), isRed(48, 16), isRed(16, 48), isRed(48, 48)], [true, false, false, true],
       "bottom row moved left, top row right");
});
t.after(160, function () {
  t.eq(redRun(16) + redRun(48), 0, "both rows off the view at the end");
});
