// The tile map descriptions: plain reference-counted records whose fields the rows read and
// write directly. TMX texts reach the engine's reader unchanged.
#include "bindings/modules/core/CoreModule.h"

#include "2d/tilemaps/TMXObjectGroup.h"
#include "2d/tilemaps/TMXXMLParser.h"

#include <cstdint>

namespace kite::bind {

// Setters bind directly, while the getters for objects and properties are lambdas that take the
// group as const, so only a const getter can be chosen.
KITE_CLASS(CoreModule, TMXObjectGroup, declareTMXObjectGroup) {
    c.constructor<>();
    c.method("setPositionOffset", KITE_FN(&Self::setPositionOffset));
    c.method("getProperty", KITE_FN(&Self::getProperty));
    c.method("getPositionOffset", KITE_FN(&Self::getPositionOffset));
    c.method("getObject", KITE_FN(&Self::getObject));
    // The lambda's deduced return type drops any reference, so the row converts a copy of the
    // container and not the group's own field. To replace the field, a script passes a new list to
    // setObjects.
    c.method(
        "getObjects", [](const TMXObjectGroup& g) { return g.getObjects(); }, CountWithoutNumbers);
    c.method("setGroupName", KITE_FN(&Self::setGroupName));
    c.method(
        "getProperties", [](const TMXObjectGroup& g) { return g.getProperties(); }, CountWithoutNumbers);
    c.method("getGroupName", KITE_FN(&Self::getGroupName));
    c.method("setProperties", KITE_FN(&Self::setProperties));
    c.method("setObjects", KITE_FN(&Self::setObjects));
}

// Only the property map has rows here. Another layer field that scripts should reach needs its own
// row.
KITE_CLASS(CoreModule, TMXLayerInfo, declareTMXLayerInfo) {
    c.constructor<>();
    c.method("setProperties", KITE_FN(&Self::setProperties));
    // CountWithoutNumbers is chosen row by row and not by name: this getProperties goes without
    // it, while those of TMXObjectGroup and TMXMapInfo carry it. Do not copy the flag between
    // classes by habit.
    c.method("getProperties", [](const TMXLayerInfo& l) { return l.getProperties(); });
}

// A tileset narrower than one tile gives a zero rectangle.
KITE_CLASS(CoreModule, TMXTilesetInfo, declareTMXTilesetInfo) {
    c.constructor<>();
    c.method("getRectForGID", KITE_FN(&Self::getRectForGID));
}

// One table holds both the map's description, such as sizes, layers, tilesets and object groups,
// and values like the parent element, parent GID, current string and storing flag. All of them are
// writable, so a script that sets the latter group changes the same record that the parse rows
// work on.
KITE_CLASS(CoreModule, TMXMapInfo, declareTMXMapInfo) {
    using Info = TMXMapInfo;
    // There are two ways to a filled record: construct one and then call initWithTMXFile or
    // initWithXML, or use the static create and createWithXML at the end of the table.
    c.constructor<>();
    c.method("setObjectGroups", KITE_FN(&Self::setObjectGroups));
    c.method("setTileSize", KITE_FN(&Self::setTileSize));
    c.method("initWithTMXFile", KITE_FN(&Self::initWithTMXFile));
    c.method("getOrientation", KITE_FN(&Self::getOrientation));
    c.method("isStoringCharacters", KITE_FN(&Self::isStoringCharacters));
    c.method("setLayers", KITE_FN(&Self::setLayers));
    c.method("parseXMLFile", KITE_FN(&Self::parseXMLFile));
    c.method("getParentElement", KITE_FN(&Self::getParentElement));
    c.method("setTMXFileName", KITE_FN(&Self::setTMXFileName));
    c.method("parseXMLString", KITE_FN(&Self::parseXMLString));
    // As in the object group table, the lambda returns a copy made from the const getter. Changing
    // the record's list takes a call to setLayers. The getters for tilesets, object groups and
    // properties work the same way.
    c.method(
        "getLayers", [](const Info& i) { return i.getLayers(); }, CountWithoutNumbers);
    c.method(
        "getTilesets", [](const Info& i) { return i.getTilesets(); }, CountWithoutNumbers);
    c.method("getParentGID", KITE_FN(&Self::getParentGID));
    c.method("setParentElement", KITE_FN(&Self::setParentElement));
    c.method("initWithXML", KITE_FN(&Self::initWithXML));
    c.method("setParentGID", KITE_FN(&Self::setParentGID));
    c.method("getLayerAttribs", KITE_FN(&Self::getLayerAttribs));
    c.method("getTileSize", KITE_FN(&Self::getTileSize));
    // Returned by copy like the lists around it, but without the CountWithoutNumbers flag.
    c.method("getTileProperties", [](const Info& i) { return i.getTileProperties(); });
    c.method(
        "getObjectGroups", [](const Info& i) { return i.getObjectGroups(); }, CountWithoutNumbers);
    c.method("getTMXFileName", KITE_FN(&Self::getTMXFileName));
    c.method("setCurrentString", KITE_FN(&Self::setCurrentString));
    c.method("setProperties", KITE_FN(&Self::setProperties));
    c.method("setOrientation", KITE_FN(&Self::setOrientation));
    c.method("setTileProperties", KITE_FN(&Self::setTileProperties));
    c.method("setMapSize", KITE_FN(&Self::setMapSize));
    c.method("setStoringCharacters", KITE_FN(&Self::setStoringCharacters));
    c.method("getMapSize", KITE_FN(&Self::getMapSize));
    c.method("setTilesets", KITE_FN(&Self::setTilesets));
    c.method(
        "getProperties", [](const Info& i) { return i.getProperties(); }, CountWithoutNumbers);
    c.method("getCurrentString", KITE_FN(&Self::getCurrentString));
    c.method("setLayerAttribs", KITE_FN(&Self::setLayerAttribs));
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("createWithXML", KITE_FN(&Self::createWithXML));
}

} // namespace kite::bind
