// Tile maps from TMX fixtures drawn in the 64 x 64 view and read back: orthogonal, isometric and
// flipped tiles; setTileGID and removeTileAt change the pixels of their cell only.
var t = __t, m = __n;
var director = cc.Director.getInstance();
var RED = [255, 0, 0], GREEN = [0, 255, 0], BLUE = [0, 0, 255], WHITE = [255, 255, 255], CLEAR = [0, 0, 0];
function rgb(x, y) { return m.pixel(x, y).slice(0, 3); }
// The centre of cell (x, y) of a 4-row map of 8-point tiles at (ox, oy).
function cell(x, y, ox, oy) { return rgb((ox || 0) + x * 8 + 4, (oy || 0) + (3 - y) * 8 + 4); }
function cells(ox, oy) {
  var all = [];
  for (var y = 0; y < 4; ++y) for (var x = 0; x < 4; ++x) all.push(cell(x, y, ox, oy));
  return all;
}

var scene = cc.Scene.create();
var ortho = cc.TMXTiledMap.create("data/map_ortho.tmx");
t.ok(ortho instanceof cc.TMXTiledMap, "an orthogonal map from its file");
t.eq([ortho.getMapSize(), ortho.getTileSize(), ortho.getMapOrientation()],
     [{ width: 4, height: 4 }, { width: 8, height: 8 }, 0], "its size, tile size and orientation");
var ground = ortho.getLayer("ground");
t.ok(ground instanceof cc.TMXLayer, "getLayer gives the layer");
t.ok(ortho.getLayer("ground") === ground, "the same script object every time");
t.eq(ortho.getLayer("none"), null, "an unknown layer: null");
t.eq(ortho.getLayer("empty"), null, "a layer without tiles gets no node");
scene.addChild(ortho);

var iso = cc.TMXTiledMap.create("data/map_iso.tmx");
t.eq(iso.getMapOrientation(), 2, "the isometric map");
iso.setPosition(32, 32);
var isoLayer = iso.getLayer("ground");
t.eq([isoLayer.getPositionAt({ x: 0, y: 0 }), isoLayer.getPositionAt({ x: 1, y: 1 })],
     [{ x: 8, y: 8 }, { x: 8, y: 0 }], "isometric tile positions");
scene.addChild(iso);

var flips = cc.TMXTiledMap.create("data/map_flip.tmx");
flips.setPosition(32, 0);
var flipLayer = flips.getLayer("flips");
t.eq([0, 1, 2, 3].map(function (x) { return flipLayer.getTileGIDAt({ x: x, y: 0 }); }), [5, 5, 5, 5],
     "getTileGIDAt gives the gid without its flags");
t.eq([0, 1, 2, 3].map(function (x) { return flipLayer.getTileFlagsAt({ x: x, y: 0 }); }),
     [0, 0x80000000, 0x40000000, 0xC0000000], "the flags through getTileFlagsAt");
scene.addChild(flips);
director.runWithScene(scene);

t.after(3, function () {
  t.eq(cells(), [RED, GREEN, BLUE, WHITE, CLEAR, RED, CLEAR, GREEN, BLUE, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR, RED],
       "the orthogonal map, row by row from the top");
  t.eq([rgb(32 + 12, 32 + 12), rgb(32 + 12, 32 + 4), rgb(32 + 4, 32 + 4)], [RED, GREEN, CLEAR],
       "isometric tiles at their diamond places");
  // The marker tile is red on its left half, blue on its right; a horizontal flip swaps them.
  var halves = [0, 1, 2, 3].map(function (x) { return [rgb(32 + x * 8 + 2, 28), rgb(32 + x * 8 + 6, 28)]; });
  t.eq(halves, [[RED, BLUE], [BLUE, RED], [RED, BLUE], [BLUE, RED]], "flipped tiles drawn flipped");

  ground.setTileGID(4, { x: 1, y: 1 });
  ground.removeTileAt({ x: 0, y: 0 });
  ground.setTileGID(3, { x: 1, y: 2 });
  ground.setTileGID(5, { x: 2, y: 2 }, -2147483648);
  ground.setTileGID(0, { x: 3, y: 3 });
  t.eq([ground.getTileGIDAt({ x: 2, y: 2 }), ground.getTileFlagsAt({ x: 2, y: 2 })], [5, 0x80000000],
       "flags as a signed integer: -2147483648 is the horizontal flip");
  // Outside the layer: nothing read, nothing changed.
  [{ x: 4, y: 0 }, { x: 0, y: 4 }, { x: -1, y: 0 }, { x: 1e9, y: 1e9 }, { x: NaN, y: 0 }].forEach(function (p) {
    t.eq(ground.getTileGIDAt(p), 0, "outside reads 0: " + JSON.stringify(p));
    ground.setTileGID(2, p);
    ground.removeTileAt(p);
    t.eq(ground.getTileAt(p), null, "no tile outside");
  });
  t.after(2, function () {
    // The centre of the flipped marker lies in its red (right) half.
    t.eq(cells(), [CLEAR, GREEN, BLUE, WHITE, CLEAR, BLUE, CLEAR, GREEN, BLUE, GREEN, RED, CLEAR, CLEAR, CLEAR, CLEAR, CLEAR],
         "set and removed tiles changed their cells only");
    t.eq([rgb(2 * 8 + 2, 8 + 4), rgb(2 * 8 + 6, 8 + 4)], [BLUE, RED], "the flipped marker set by script");
    t.eq(ground.getTileAt({ x: 3, y: 3 }), null, "setTileGID 0 empties the tile");
    var sprite = ground.getTileAt({ x: 1, y: 1 });
    t.ok(sprite instanceof cc.Sprite, "getTileAt gives the tile's sprite");
    t.ok(ground.getTileAt({ x: 1, y: 1 }) === sprite, "the same sprite object twice");
    ground.releaseMap();
    t.eq(ground.getTileGIDAt({ x: 1, y: 1 }), 0, "after releaseMap tiles read 0");
    ground.setTileGID(2, { x: 2, y: 0 });
    ground.removeTileAt({ x: 2, y: 0 });
    t.eq(ground.getTileAt({ x: 2, y: 0 }), null, "and give no sprite");
    // The stored size may grow past the tile array: rows stay inside it.
    isoLayer.setLayerSize({ width: 9, height: 9 });
    t.eq(isoLayer.getLayerSize(), { width: 9, height: 9 }, "the new stored size");
    t.eq(isoLayer.getTileGIDAt({ x: 8, y: 8 }), 0, "a cell past the array reads 0");
    isoLayer.setTileGID(2, { x: 1, y: 5 });
    isoLayer.removeTileAt({ x: 0, y: 7 });
    t.eq(isoLayer.getTileAt({ x: 8, y: 8 }), null, "and gives no sprite");
    isoLayer.setupTiles();
    // Cells are numbered with the stored width: (0, 0) is still the first of the array.
    t.eq(isoLayer.getTileGIDAt({ x: 0, y: 0 }), 2, "cells inside the array still read");
    t.after(2, function () {
      t.eq(cell(2, 0), BLUE, "a released map still draws");
    });
  });
});
