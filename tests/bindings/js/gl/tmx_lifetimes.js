// A layer initialised again over tile sprites it gave out, and one whose map's description and
// first layer are gone: tile rows and drawing stay inside what the layer holds.
var t = __t, m = __n;
var info = cc.TMXMapInfo.create("data/map_ortho.tmx");
var flips = cc.TMXMapInfo.create("data/map_flip.tmx");
var map = cc.TMXTiledMap.create("data/map_ortho.tmx");
var layer = map.getLayer("ground");
var sprites = [layer.getTileAt({ x: 0, y: 0 }), layer.getTileAt({ x: 3, y: 3 })];
t.ok(sprites[0] instanceof cc.Sprite && sprites[1] instanceof cc.Sprite, "two tile sprites");
t.eq(layer.initWithTilesetInfo(flips.getTilesets()[0], flips.getLayers()[0], flips), true, "initialised again");
layer.setupTiles();
t.eq(layer.getTileGIDAt({ x: 1, y: 0 }), 5, "the new gids");
layer.setTileGID(2, { x: 0, y: 0 });
layer.removeTileAt({ x: 3, y: 3 });
layer.removeTileAt({ x: 1, y: 0 });
layer.setTileGID(3, { x: 2, y: 2 });
t.eq(layer.getTileAt({ x: 3, y: 0 }) instanceof cc.Sprite, true, "a sprite of the new tiles");
sprites.forEach(function (s) { layer.removeChild(s, true); });
var scene = cc.Scene.create();
scene.addChild(map);
cc.Director.getInstance().runWithScene(scene);
t.after(3, function () {
  t.eq(m.pixel(2 * 8 + 4, 8 + 4).slice(0, 3), [0, 255, 0], "the tile set after the second init drawn");
  layer.removeAllChildren();
  layer.setTileGID(4, { x: 3, y: 0 });
  t.after(2, function () { t.eq(layer.getTileGIDAt({ x: 3, y: 0 }), 4, "still writable"); });
});

// The owners die first: a map and a description dropped with the frame's pool while scripts
// keep their layer, object group, layer description and tileset objects.
var gone = cc.TMXTiledMap.create("data/map_ortho.tmx");
var goneLayer = gone.getLayer("ground");
var goneGroup = gone.getObjectGroup("things");
var goneInfo = cc.TMXMapInfo.create("data/map_ortho.tmx");
var goneLayerInfo = goneInfo.getLayers()[0];
var keptTileset = goneInfo.getTilesets()[0];
var keeper = cc.TMXLayer.create(keptTileset, goneLayerInfo, goneInfo);
keeper.retain();
t.ok(goneGroup instanceof cc.TMXObjectGroup, "the map's group");
t.after(2, function () {
  [["layer", function () { goneLayer.getTileGIDAt({ x: 0, y: 0 }); }, "js_kite_TMXLayer_getTileGIDAt"],
   ["group", function () { goneGroup.getGroupName(); }, "js_kite_TMXObjectGroup_getGroupName"],
   ["layer description", function () { goneLayerInfo.getProperties(); }, "js_kite_TMXLayerInfo_getProperties"]
  ].forEach(function (row) {
    t.throws(row[1], row[2] + " : Invalid Native Object", "a dead " + row[0]);
  });
  t.logs();
  t.ok(keeper.getTileSet() instanceof cc.TMXTilesetInfo, "the layer keeps its tileset");
  t.eq(keeper.getTileSet().getRectForGID(1), { x: 0, y: 0, width: 0, height: 0 }, "not set up: no image size");
  keeper.setupTiles();
  t.eq(keeper.getTileSet().getRectForGID(2), { x: 8, y: 0, width: 8, height: 8 }, "set up: gid 2's rectangle");
  keeper.setTileSet(keeper.getTileSet());
  t.eq(keeper.getTileSet().getRectForGID(3), { x: 16, y: 0, width: 8, height: 8 }, "setting its own tileset keeps it");
  keeper.release();
});
