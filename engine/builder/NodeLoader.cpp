/*
 * Applies a record's parsed values to a plain node and receives the names that subclasses pass on.
 * A handler sets the node for a name it knows; for others, float, integer, check and string values
 * are stored in _customProperties under their name, while the remaining types only log the name.
 * One loader serves many nodes in turn, so loadNode empties that map before the new node's
 * properties are read, and a node's custom properties must be fetched before the next loadNode.
 */
#include "builder/NodeLoader.h"

#include "base/Log.h"
#include "core/Node.h"

#include <string_view>
#include <typeinfo>

namespace kite::builder {

NodeLoader* NodeLoader::create() {
    auto* loader = new NodeLoader();
    loader->autorelease();
    return loader;
}

Node* NodeLoader::loadNode(Node* parent, KBReader* reader) {
    // The map is emptied after createNode rather than before, so values stored during creation are
    // dropped too and parsing starts from an empty map.
    Node* node = createNode(parent, reader);
    // Clearing an empty map still wipes its buckets.
    if (!_customProperties.empty()) _customProperties.clear();
    return node;
}

// Hands out the loader's own map, not a copy: changes made by the caller show up in the loader.
ValueMap& NodeLoader::getCustomProperties() {
    return _customProperties;
}

Node* NodeLoader::createNode(Node*, KBReader*) {
    return Node::create();
}

KBDirectProperties NodeLoader::directProperties() const {
    // A class without its own override, such as MenuItemImageLoader, has another run-time type and
    // gets NONE, which makes appliesDirectly return false for every property.
    return typeid(*this) == typeid(NodeLoader) ? KBDirectProperties::NODE : KBDirectProperties::NONE;
}

void NodeLoader::logUnexpectedProperty(const char* propertyName) {
    // Passing null to %s is undefined, so an empty text is logged instead.
    log("Unexpected property: '%s'!\n", propertyName ? propertyName : "");
}

void NodeLoader::onHandlePropTypePosition(Node* node, Node*, const char* propertyName, const Vec2& position,
                                          KBReader*) {
    // propertyName must not be null, since string_view reads up to its terminator. The comparison
    // is exact and case-sensitive.
    if (std::string_view(propertyName) == "position")
        node->setPosition(position);
    else
        logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypePoint(Node* node, Node*, const char* propertyName, const Vec2& point,
                                       KBReader*) {
    if (std::string_view(propertyName) == "anchorPoint")
        node->setAnchorPoint(point);
    else
        logUnexpectedProperty(propertyName);
}

// The base claims no name of this type and only reports it; a subclass that has such a property
// overrides the handler and passes other names here.
void NodeLoader::onHandlePropTypePointLock(Node*, Node*, const char* propertyName, const Vec2&, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeSize(Node* node, Node*, const char* propertyName, const Size& size,
                                      KBReader*) {
    if (std::string_view(propertyName) == "contentSize")
        node->setContentSize(size);
    else
        logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeScaleLock(Node* node, Node*, const char* propertyName,
                                           const float* scaleLock, KBReader*) {
    if (std::string_view(propertyName) == "scale") {
        // Element 0 is the x factor and element 1 the y factor, so {2, 0.5} doubles the width and
        // halves the height.
        node->setScaleX(scaleLock[0]);
        node->setScaleY(scaleLock[1]);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

void NodeLoader::onHandlePropTypeFloat(Node*, Node*, const char* propertyName, float value, KBReader*) {
    // Every name is accepted for this type, without a message; a second record with the same name
    // replaces the first value.
    _customProperties[propertyName] = Value(value);
}

void NodeLoader::onHandlePropTypeDegrees(Node* node, Node*, const char* propertyName, float degrees,
                                         KBReader*) {
    std::string_view name(propertyName);
    if (name == "rotation")
        node->setRotation(degrees);
    else if (name == "rotationX")
        node->setRotationSkewX(degrees);
    else if (name == "rotationY")
        node->setRotationSkewY(degrees);
    else
        logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeFloatScale(Node*, Node*, const char* propertyName, float, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeInteger(Node* node, Node*, const char* propertyName, int integer,
                                         KBReader*) {
    // A misspelt "tag" is not logged: it turns up as a custom property instead.
    if (std::string_view(propertyName) == "tag")
        node->setTag(integer);
    else
        _customProperties[propertyName] = Value(integer);
}

void NodeLoader::onHandlePropTypeIntegerLabeled(Node*, Node*, const char* propertyName, int, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeFloatVar(Node*, Node*, const char* propertyName, const float*, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeFloatXY(Node* node, Node*, const char* propertyName, const float* floatXY,
                                         KBReader*) {
    if (std::string_view(propertyName) == "skew") {
        node->setSkewX(floatXY[0]);
        node->setSkewY(floatXY[1]);
    } else {
        logUnexpectedProperty(propertyName);
    }
}

void NodeLoader::onHandlePropTypeCheck(Node* node, Node*, const char* propertyName, bool check, KBReader*) {
    std::string_view name(propertyName);
    // A switch that a subclass passed on because its cast failed, such as "isEnabled" on a node
    // that is no MenuItem, is stored as a custom property too.
    if (name == "visible")
        node->setVisible(check);
    else if (name == "ignoreAnchorPointForPosition")
        node->ignoreAnchorPointForPosition(check);
    else
        _customProperties[propertyName] = Value(check);
}

void NodeLoader::onHandlePropTypeSpriteFrame(Node*, Node*, const char* propertyName, SpriteFrame*,
                                             KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeAnimation(Node*, Node*, const char* propertyName, Animation*, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeTexture(Node*, Node*, const char* propertyName, Texture2D*, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeByte(Node*, Node*, const char* propertyName, unsigned char, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeColor3(Node*, Node*, const char* propertyName, const Color3B&, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeColor4FVar(Node*, Node*, const char* propertyName, const Color4F*,
                                            KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeFlip(Node*, Node*, const char* propertyName, const bool*, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeBlendFunc(Node*, Node*, const char* propertyName, const BlendFunc&,
                                           KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeFntFile(Node*, Node*, const char* propertyName, const char*, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeString(Node*, Node*, const char* propertyName, const char* text, KBReader*) {
    // Unlike the text type below, which logs its name, a string is kept as a custom property; null
    // is stored as an empty string.
    _customProperties[propertyName] = Value(text ? text : "");
}

void NodeLoader::onHandlePropTypeText(Node*, Node*, const char* propertyName, const char*, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeFontTTF(Node*, Node*, const char* propertyName, const char*, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeBlock(Node*, Node*, const char* propertyName, BlockData*, KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeBlockControl(Node*, Node*, const char* propertyName, BlockControlData*,
                                              KBReader*) {
    logUnexpectedProperty(propertyName);
}

void NodeLoader::onHandlePropTypeKBFile(Node*, Node*, const char* propertyName, Node*, KBReader*) {
    // The embedded root is not added to the node here; attaching it is left to an overriding
    // handler.
    logUnexpectedProperty(propertyName);
}

} // namespace kite::builder
