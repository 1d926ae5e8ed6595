/*
 * Creates labels and applies the font, text, alignment and size properties that a plain node
 * lacks. The handlers share one path: cast the node to Label, compare the property name and call
 * the label's setter, or else pass the same arguments to the NodeLoader handler. Nothing is kept
 * in the loader; the label holds what a property changes.
 */
#include "builder/LabelTTFLoader.h"

#include "2d/text/Label.h"
#include "base/CreateAutoreleased.h"
#include "builder/LoaderPropertyNames.h"

#include <limits>

namespace kite::builder {

namespace {

// Toward zero, saturating: the float-to-unsigned conversion is undefined outside the range.
unsigned int wholeDimension(float value) {
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // returns 0 here instead of reaching the cast.
    if (!(value > 0.0f)) return 0;
    // As a float, the 32-bit maximum 4294967295 rounds up to 4294967296, which would overflow the
    // cast, so >= is needed; the next float below, 4294967040, still fits.
    if (value >= static_cast<float>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(value);
}

} // namespace

LabelTTFLoader* LabelTTFLoader::create() {
    return createAutoreleased<LabelTTFLoader>([](LabelTTFLoader*) { return true; });
}

Node* LabelTTFLoader::createNode(Node*, KBReader*) {
    return Label::create();
}

void LabelTTFLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const char* propertyName,
                                             const char* fontTTF, KBReader* reader) {
    auto* label = dynamic_cast<Label*>(node);
    if (label && isPropertyName(propertyName, "fontName")) {
        label->setSystemFontName(fontTTF);
    } else {
        NodeLoader::onHandlePropTypeFontTTF(node, parent, propertyName, fontTTF, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeText(Node* node, Node* parent, const char* propertyName,
                                          const char* text, KBReader* reader) {
    auto* label = dynamic_cast<Label*>(node);
    if (label && isPropertyName(propertyName, "string")) {
        label->setString(text);
    } else {
        NodeLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeFloatScale(Node* node, Node* parent, const char* propertyName,
                                                float floatScale, KBReader* reader) {
    auto* label = dynamic_cast<Label*>(node);
    if (label && isPropertyName(propertyName, "fontSize")) {
        // A rejected size still counts as handled: the label keeps its font size and the base
        // handler is not called.
        if (isUsableFontSize(propertyName, floatScale)) label->setSystemFontSize(floatScale);
    } else {
        NodeLoader::onHandlePropTypeFloatScale(node, parent, propertyName, floatScale, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const char* propertyName,
                                                    int integerLabeled, KBReader* reader) {
    auto* label = dynamic_cast<Label*>(node);
    if (label && isPropertyName(propertyName, "horizontalAlignment")) {
        // setAlignment takes both alignments at once, so the current vertical one is read back and
        // passed in; the two properties can then arrive in either order.
        label->setAlignment(static_cast<TextHAlignment>(integerLabeled), label->getVerticalAlignment());
    } else if (label && isPropertyName(propertyName, "verticalAlignment")) {
        label->setAlignment(label->getHorizontalAlignment(), static_cast<TextVAlignment>(integerLabeled));
    } else {
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, integerLabeled, reader);
    }
}

void LabelTTFLoader::onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName,
                                          const Size& size, KBReader* reader) {
    auto* label = dynamic_cast<Label*>(node);
    if (label && isPropertyName(propertyName, "dimensions")) {
        // A width of 120.9 becomes 120 and -5 becomes 0.
        label->setDimensions(wholeDimension(size.width), wholeDimension(size.height));
    } else {
        NodeLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

} // namespace kite::builder
