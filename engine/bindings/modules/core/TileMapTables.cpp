// The tile map node, its layers and the TGA tile map atlas. Tile coordinates outside the layer's array, or
// after releaseMap, read 0 and change nothing (the layer refuses them).
#include "bindings/manual/NodeFunctions.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/sprites/Sprite.h"
#include "2d/tilemaps/TMXLayer.h"
#include "2d/tilemaps/TMXTiledMap.h"
#include "2d/tilemaps/TMXXMLParser.h"
#include "2d/tilemaps/TileMapAtlas.h"

#include <cstdint>

namespace kite::bind {

KITE_CLASS(CoreModule, TMXLayer, declareTMXLayer) {
    c.parent<SpriteBatchNode>();
    c.constructor<>();
    // The flags out-parameter has no script form: scripts read flags through getTileFlagsAt.
    c.method(
        "getTileGIDAt", "getTileGIDAt",
        [](TMXLayer& l, const Vec2& at, NoScriptForm<uint32_t*>) { return l.getTileGIDAt(at); },
        Defaults<1>{});
    c.method("getPositionAt", KITE_FN(&Self::getPositionAt));
    c.method("setLayerOrientation", KITE_FN(&Self::setLayerOrientation));
    c.method("releaseMap", KITE_FN(&Self::releaseMap));
    // The tile array is the layer's own: scripts cannot replace it.
    c.unavailable("setTiles", "setTiles", [](TMXLayer&, NoScriptForm<uint32_t*>) {});
    c.method("getLayerSize", KITE_FN(&Self::getLayerSize));
    c.method("setMapTileSize", KITE_FN(&Self::setMapTileSize));
    c.method("getLayerOrientation", KITE_FN(&Self::getLayerOrientation));
    c.method("setProperties", KITE_FN(&Self::setProperties));
    c.method("setLayerName", KITE_FN(&Self::setLayerName));
    c.method("removeTileAt", KITE_FN(&Self::removeTileAt));
    c.method("initWithTilesetInfo", KITE_FN(&Self::initWithTilesetInfo));
    c.method("setupTiles", KITE_FN(&Self::setupTiles));
    // The flags come as a signed 32-bit integer: -2147483648 is the horizontal flip alone.
    c.method("setTileGID", "setTileGID",
             overloads(KITE_SELECT(void(TMXLayer::*)(uint32_t, const Vec2&), &TMXLayer::setTileGID),
                       [](TMXLayer& l, uint32_t gid, const Vec2& at, int32_t flags) {
                           l.setTileGID(gid, at, static_cast<uint32_t>(flags));
                       }));
    c.method("getMapTileSize", KITE_FN(&Self::getMapTileSize));
    c.method("getProperty", KITE_FN(&Self::getProperty));
    c.method("setLayerSize", KITE_FN(&Self::setLayerSize));
    c.method("getLayerName", KITE_FN(&Self::getLayerName));
    c.method("setTileSet", KITE_FN(&Self::setTileSet));
    c.method("getTileSet", KITE_FN(&Self::getTileSet));
    c.method(
        "getProperties", [](const TMXLayer& l) { return l.getProperties(); }, CountWithoutNumbers);
    c.method("getTileAt", KITE_FN(&Self::getTileAt));
    c.staticMethod("create", KITE_FN(&Self::create));
    c.ctor();
    c.shared("getTileFlagsAt", js_kite_CCTMXLayer_getTileFlagsAt, 1);
    c.shared("getTiles", js_kite_CCTMXLayer_getTiles, 0);
}

// The map's tile properties through the one-argument form; the two-argument form gives the same
// (its out-parameter has no script form), after checking that its second argument is an engine
// object.
KITE_CLASS(CoreModule, TMXTiledMap, declareTMXTiledMap) {
    c.parent<Node>();
    c.constructor<>();
    c.method("setObjectGroups", KITE_FN(&Self::setObjectGroups));
    c.method("getProperty", KITE_FN(&Self::getProperty));
    c.method("setMapSize", KITE_FN(&Self::setMapSize));
    c.method("getObjectGroup", KITE_FN(&Self::getObjectGroup));
    c.method(
        "getObjectGroups", [](const TMXTiledMap& m) { return m.getObjectGroups(); }, CountWithoutNumbers);
    c.method("initWithXML", KITE_FN(&Self::initWithXML));
    c.method("initWithTMXFile", KITE_FN(&Self::initWithTMXFile));
    c.method("getTileSize", KITE_FN(&Self::getTileSize));
    c.method("getMapSize", KITE_FN(&Self::getMapSize));
    c.method("getProperties", KITE_FN(&Self::getProperties));
    c.method("getPropertiesForGID", "getPropertiesForGID",
             overloads([](const TMXTiledMap& m, int gid) { return m.getPropertiesForGID(gid); },
                       [](const TMXTiledMap& m, int gid, Ref*) { return m.getPropertiesForGID(gid); }));
    c.method("setTileSize", KITE_FN(&Self::setTileSize));
    c.method("setProperties", KITE_FN(&Self::setProperties));
    c.method("getLayer", KITE_FN(&Self::getLayer));
    c.method("getMapOrientation", KITE_FN(&Self::getMapOrientation));
    c.method("setMapOrientation", KITE_FN(&Self::setMapOrientation));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("createWithXML", KITE_FN(&Self::createWithXML));
}

// The TGA record has no script form: getTGAInfo gives null, setTGAInfo never succeeds.
KITE_CLASS(CoreModule, TileMapAtlas, declareTileMapAtlas) {
    c.parent<AtlasNode>();
    c.constructor<>();
    c.method("initWithTileFile", KITE_FN(&Self::initWithTileFile));
    c.method("releaseMap", KITE_FN(&Self::releaseMap));
    c.method("getTGAInfo", [](const TileMapAtlas&) -> Ref* { return nullptr; });
    c.method("getTileAt", KITE_FN(&Self::getTileAt));
    c.method("setTile", KITE_FN(&Self::setTile));
    c.unavailable("setTGAInfo", "setTGAInfo", [](TileMapAtlas&, NoScriptForm<TGAImageInfo*>) {});
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
