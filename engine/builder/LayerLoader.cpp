/*
 * Makes plain, coloured and gradient layers and applies the properties they add to those of a
 * node. LayerLoader is the common base: names that LayerGradientLoader does not recognise are
 * passed to it, and what it does not claim ends in the NodeLoader handlers. LayerLoader and
 * LayerColorLoader also state, through directProperties, which node properties may skip the
 * virtual handlers.
 */
#include "builder/LayerLoader.h"

#include "2d/layers/Layer.h"
#include "base/CreateAutoreleased.h"
#include "builder/LoaderPropertyNames.h"

#include <typeinfo>

namespace kite::builder {

LayerLoader* LayerLoader::create() {
    return createAutoreleased<LayerLoader>([](LayerLoader*) { return true; });
}

Node* LayerLoader::createNode(Node*, KBReader*) {
    return Layer::create();
}

KBDirectProperties LayerLoader::directProperties() const {
    // The run-time class is compared, so a subclass that inherits this method, such as
    // LayerGradientLoader or MenuLoader, gets NONE and its records go through the handlers it may
    // have overridden.
    return typeid(*this) == typeid(LayerLoader) ? KBDirectProperties::NODE : KBDirectProperties::NONE;
}

void LayerLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                                        KBReader* reader) {
    auto* layer = dynamic_cast<Layer*>(node);
    if (layer && isPropertyName(propertyName, "isTouchEnabled")) {
        layer->setTouchEnabled(check);
    } else if (layer && isPropertyName(propertyName, "isAccelerometerEnabled")) {
        layer->setAccelerometerEnabled(check);
    } else if (isPropertyName(propertyName, "isMouseEnabled") ||
               isPropertyName(propertyName, "isKeyboardEnabled")) {
        // Accepted; nothing to set.
    } else {
        // The base sets visible and stores names it does not know as custom properties; the mouse
        // and keyboard names are caught above so that they do not end up there.
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

LayerColorLoader* LayerColorLoader::create() {
    return createAutoreleased<LayerColorLoader>([](LayerColorLoader*) { return true; });
}

Node* LayerColorLoader::createNode(Node*, KBReader*) {
    return LayerColor::create();
}

KBDirectProperties LayerColorLoader::directProperties() const {
    // COLOURED differs from NODE in appliesDirectly: it lets the colour properties take the direct
    // path too, which NODE excludes.
    return typeid(*this) == typeid(LayerColorLoader) ? KBDirectProperties::COLOURED
                                                     : KBDirectProperties::NONE;
}

LayerGradientLoader* LayerGradientLoader::create() {
    return createAutoreleased<LayerGradientLoader>([](LayerGradientLoader*) { return true; });
}

Node* LayerGradientLoader::createNode(Node*, KBReader*) {
    return LayerGradient::create();
}

void LayerGradientLoader::onHandlePropTypeColor3(Node* node, Node* parent, const char* propertyName,
                                                 const Color3B& color, KBReader* reader) {
    // This class does not derive from ColouredNodeLoader, so a plain "color" matches neither test
    // and is logged as unexpected by the base.
    auto* gradient = dynamic_cast<LayerGradient*>(node);
    if (gradient && isPropertyName(propertyName, "startColor")) {
        // The start colour is the layer's colour.
        gradient->setColor(color);
    } else if (gradient && isPropertyName(propertyName, "endColor")) {
        gradient->setEndColor(color);
    } else {
        LayerLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
    }
}

void LayerGradientLoader::onHandlePropTypeByte(Node* node, Node* parent, const char* propertyName,
                                               unsigned char byte, KBReader* reader) {
    auto* gradient = dynamic_cast<LayerGradient*>(node);
    if (gradient && isPropertyName(propertyName, "startOpacity")) {
        gradient->setStartOpacity(byte);
    } else if (gradient && isPropertyName(propertyName, "endOpacity")) {
        gradient->setEndOpacity(byte);
    } else {
        LayerLoader::onHandlePropTypeByte(node, parent, propertyName, byte, reader);
    }
}

void LayerGradientLoader::onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* propertyName,
                                                    const BlendFunc& blendFunc, KBReader* reader) {
    // False means another name or a node without a blend function; in both cases the base logs the
    // name.
    if (!applyNodeBlendFunc(node, propertyName, blendFunc))
        LayerLoader::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
}

void LayerGradientLoader::onHandlePropTypePoint(Node* node, Node* parent, const char* propertyName,
                                                const Vec2& point, KBReader* reader) {
    auto* gradient = dynamic_cast<LayerGradient*>(node);
    // "anchorPoint" shares this property type and is not claimed here; the base call below sets
    // it.
    if (gradient && isPropertyName(propertyName, "vector")) {
        gradient->setVector(point);
    } else {
        LayerLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
    }
}

} // namespace kite::builder
