/*
 * Reads a TMX document by acting as the delegate of a SAX parser. The init methods reset the
 * reading state through prepare and then start the parser, which calls startElement, textHandler
 * and endElement in document order while parse is still running. startElement hands each known
 * element to its own handler. Since the callbacks carry no nesting, members such as _parentElement
 * and _currentString pass the context from one callback to the next.
 */
#include "2d/tilemaps/TMXXMLParser.h"

#include "2d/tilemaps/TMXAttributes.h"
#include "base/FileUtils.h"

#include <cstring>

namespace kite {

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
    auto* info = new TMXMapInfo();
    if (info->initWithTMXFile(tmxFile)) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
    auto* info = new TMXMapInfo();
    if (info->initWithXML(tmxString, resourcePath)) {
        info->autorelease();
        return info;
    }
    delete info;
    return nullptr;
}

TMXMapInfo::TMXMapInfo() = default;

TMXMapInfo::~TMXMapInfo() = default;

// Resets the reading state only; layers, tilesets and properties already held are left alone. An
// empty argument leaves its member as it was, so a new map read from a string keeps an empty file
// name and its relative paths use _resourcePath.
void TMXMapInfo::prepare(const std::string& tmxFileName, const std::string& resourcePath) {
    if (!tmxFileName.empty()) _TMXFileName = FileUtils::getInstance()->fullPathForFilename(tmxFileName);
    if (!resourcePath.empty()) _resourcePath = resourcePath;
    _objectGroups.reserve(4);
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = LayerDataPlain;
    _parentElement = ParentNone;
    _externalFirstGid = -1;
    _currentDataAttribs = 0;
    _dataHasLayer = false;
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
    prepare(tmxFile, std::string());
    return parseXMLFile(_TMXFileName);
}

bool TMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
    prepare(std::string(), resourcePath);
    return parseXMLString(tmxString);
}

bool TMXMapInfo::parseXMLString(const std::string& xmlString) {
    if (xmlString.empty()) return false;
    SAXParser parser;
    if (!parser.init("UTF-8")) return false;
    // The delegate must be set before parse, because the callbacks arrive during that call.
    parser.setDelegator(this);
    return parser.parse(xmlString.data(), xmlString.size());
}

bool TMXMapInfo::parseXMLFile(const std::string& xmlFilename) {
    SAXParser parser;
    if (!parser.init("UTF-8")) return false;
    parser.setDelegator(this);
    // The name is resolved here as well, so callers may pass a relative one directly.
    return parser.parse(FileUtils::getInstance()->fullPathForFilename(xmlFilename));
}

// The directory of the TMX file wins over the resource path. For "maps/a/level.tmx" the source
// "tiles.png" becomes "maps/a/tiles.png"; without a slash in the file name, a resource path "res"
// gives "res/tiles.png".
std::string TMXMapInfo::resolveImagePath(const std::string& source) const {
    const size_t slash = _TMXFileName.find_last_of('/');
    if (slash != std::string::npos) return _TMXFileName.substr(0, slash + 1) + source;
    return _resourcePath.empty() ? source : _resourcePath + "/" + source;
}

std::string TMXMapInfo::resolveTilesetPath(const std::string& source) const {
    const size_t slash = _TMXFileName.find_last_of('/');
    const std::string path = slash != std::string::npos ? _TMXFileName.substr(0, slash + 1) + source
                                                        : _resourcePath + "/" + source;
    // Unlike an image path, the result is looked up through FileUtils at once.
    return FileUtils::getInstance()->fullPathForFilename(path);
}

// Dispatches on the element name alone. Unknown elements are ignored, but elements nested in them
// still arrive here and are handled as usual.
void TMXMapInfo::startElement(void* /*ctx*/, const char* name, const char** atts) {
    const ValueMap attributes = tmx::attributeMap(atts);
    if (std::strcmp(name, "map") == 0) {
        startMap(attributes);
    } else if (std::strcmp(name, "tileset") == 0) {
        startTileset(attributes);
    } else if (std::strcmp(name, "tile") == 0) {
        startTile(attributes);
    } else if (std::strcmp(name, "layer") == 0) {
        startLayer(attributes);
    } else if (std::strcmp(name, "objectgroup") == 0) {
        startObjectGroup(attributes);
    } else if (std::strcmp(name, "image") == 0) {
        startImage(attributes);
    } else if (std::strcmp(name, "data") == 0) {
        startData(attributes);
    } else if (std::strcmp(name, "object") == 0) {
        startObject(attributes);
    } else if (std::strcmp(name, "property") == 0) {
        startProperty(attributes);
    } else if (std::strcmp(name, "polygon") == 0) {
        // Polygons and polylines share one handler and differ only in the key their points are
        // stored under.
        startPoints(attributes, "points");
    } else if (std::strcmp(name, "polyline") == 0) {
        startPoints(attributes, "polylinePoints");
    }
}

void TMXMapInfo::endElement(void* /*ctx*/, const char* name) {
    if (std::strcmp(name, "data") == 0) {
        endData();
    } else if (std::strcmp(name, "map") == 0 || std::strcmp(name, "layer") == 0 ||
               std::strcmp(name, "objectgroup") == 0 || std::strcmp(name, "object") == 0) {
        // The parent is cleared, not set back to the enclosing element: once an object closes, the
        // parent is none and not its group.
        _parentElement = ParentNone;
    } else if (std::strcmp(name, "tileset") == 0) {
        // Puts back the member's initial value, so a change made while this tileset was open does
        // not carry over to the next one.
        _useFirstGidAttribute = true;
    }
}

void TMXMapInfo::textHandler(void* /*ctx*/, const char* s, int len) {
    // A SAX parser may deliver the text of one element in several pieces, so each is appended. The
    // piece need not end in a null character, hence the explicit length.
    if (_storingCharacters && s && len > 0) _currentString.append(s, static_cast<size_t>(len));
}

} // namespace kite
