// The tile rows of running tiled effects on node grids in a 64 x 64 view: they change the
// target's tiles inside the grid only, a kept action keeps its node grid, a finished one lets it go.
var t = __t, m = __n, g = __g;

// Running on a node grid: the tile rows change its tiles, inside the grid only.
var node = new cc.NodeGrid();
m.scene().addChild(node);
var fadeRun = cc.FadeOutUpTiles.create(100, { width: 4, height: 4 });
var shuffleRun = cc.ShuffleTiles.create(100, { width: 4, height: 4 }, 5);
node.runAction(fadeRun);
fadeRun.retain();
var shuffled = new cc.NodeGrid();
m.scene().addChild(shuffled);
shuffled.runAction(shuffleRun);
t.after(2, function () {
  t.ok(g.gridOf(node) instanceof cc.TiledGrid3D, "the node's grid is tiled");
  var before = g.tile(node, 1, 1);
  t.ok(before.tr.x > before.bl.x && before.tr.y > before.bl.y, "a tile of the view");
  fadeRun.turnOffTile({ x: 1, y: 1 });
  var zero = { x: 0, y: 0, z: 0 };
  t.eq(g.tile(node, 1, 1), { bl: zero, br: zero, tl: zero, tr: zero }, "turnOffTile collapses the tile");
  fadeRun.turnOnTile({ x: 1, y: 1 });
  t.eq(g.tile(node, 1, 1), before, "turnOnTile puts it back");
  fadeRun.transformTile({ x: 1, y: 1 }, 0.5);
  var shrunk = g.tile(node, 1, 1);
  t.eq([shrunk.bl.x, shrunk.tr.x], [before.bl.x, before.tr.x], "an up tile shrinks only vertically");
  t.ok(shrunk.bl.y > before.bl.y && shrunk.tr.y < before.tr.y, "and does shrink");
  function allTiles() {
    var all = [];
    for (var i = 0; i < 4; ++i) for (var j = 0; j < 4; ++j) all.push(g.tile(node, i, j));
    return all;
  }
  var untouched = allTiles();
  [{ x: 4, y: 0 }, { x: 0, y: 4 }, { x: -1, y: 0 }, { x: 0, y: -1 }, { x: 1e9, y: 1e9 }, { x: NaN, y: 0 }].forEach(function (p) {
    fadeRun.turnOffTile(p);
    fadeRun.turnOnTile(p);
    fadeRun.transformTile(p, 0.5);
    cc.FadeOutTRTiles.prototype.transformTile.call(fadeRun, p, 0.2);
  });
  t.eq(allTiles(), untouched, "tiles outside the grid left the grid alone");
  var moved = 0;
  for (var i = 0; i < 4; ++i)
    for (var j = 0; j < 4; ++j) {
      var d = shuffleRun.getDelta({ width: i, height: j });
      t.ok(d.width === Math.trunc(d.width) && i + d.width >= 0 && i + d.width < 4 && j + d.height >= 0 && j + d.height < 4,
           "delta of " + i + "," + j + " lands inside: " + JSON.stringify(d));
      if (d.width || d.height) ++moved;
    }
  t.ok(moved > 0, "the shuffle moves some tiles");
  [{ width: 4, height: 0 }, { width: 0, height: 4 }, { width: -1, height: 2 }, { width: 1, height: -1 },
   { width: NaN, height: 0 }, { width: 3, height: 7 }].forEach(function (p) {
    t.eq(shuffleRun.getDelta(p), { width: 0, height: 0 }, "getDelta outside " + JSON.stringify(p));
  });
  // The node leaves the scene (its actions dropped, not stopped) while a script keeps the action.
  node.removeFromParent();
});
t.after(6, function () {
  var zero = { x: 0, y: 0, z: 0 };
  fadeRun.turnOffTile({ x: 2, y: 2 });
  t.eq(g.tile(node, 2, 2), { bl: zero, br: zero, tl: zero, tr: zero }, "the kept action keeps its node grid");
  fadeRun.transformTile({ x: 1, y: 1 }, 0.5);
  fadeRun.release();
});
// A finished action lets its node grid go: its tile rows reach nothing, the grid stays.
var done = new cc.NodeGrid();
m.scene().addChild(done);
var quick = cc.FadeOutTRTiles.create(0.05, { width: 2, height: 2 });
quick.retain();
done.runAction(quick);
t.after(12, function () {
  t.ok(quick.isDone(), "the quick fade finished");
  var last = g.tile(done, 0, 0);
  quick.turnOnTile({ x: 0, y: 0 });
  t.eq(g.tile(done, 0, 0), last, "tile rows after the stop do nothing");
  t.ok(g.gridOf(done) instanceof cc.TiledGrid3D, "the grid stays on its node");
  quick.release();
});
