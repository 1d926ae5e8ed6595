// The tile map layer. Tile coordinates outside the layer's array, or after releaseMap, read 0
// and change nothing (the layer refuses them).
#include "bindings/auto/core/CoreModule.h"

#include "2d/Sprite.h"
#include "2d/TMXLayer.h"
#include "2d/TMXXMLParser.h"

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
}

} // namespace kite::bind
