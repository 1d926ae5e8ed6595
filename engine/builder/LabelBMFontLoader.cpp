/*
 * Makes an empty label and fills it as the properties arrive. Each handler claims one property
 * name and passes other names, or a node that is not a Label, to the base loader.
 */
#include "builder/LabelBMFontLoader.h"

#include "2d/text/Label.h"
#include "base/CreateAutoreleased.h"

namespace kite::builder {

// There is nothing to initialise, so the setup step just reports success.
LabelBMFontLoader* LabelBMFontLoader::create() {
    return createAutoreleased<LabelBMFontLoader>([](LabelBMFontLoader*) { return true; });
}

Node* LabelBMFontLoader::createNode(Node*, KBReader*) {
    return Label::create();
}

void LabelBMFontLoader::onHandlePropTypeFntFile(Node* node, Node* parent, const char* propertyName,
                                                const char* fntFile, KBReader* reader) {
    auto* label = dynamic_cast<Label*>(node);
    if (label && isPropertyName(propertyName, "fntFile")) {
        // An empty path ends here: the label keeps the font it has, and the base loader is not
        // called, because the property was recognised.
        if (*fntFile) label->setBMFontFilePath(fntFile, Vec2::ZERO);
    } else {
        NodeLoader::onHandlePropTypeFntFile(node, parent, propertyName, fntFile, reader);
    }
}

void LabelBMFontLoader::onHandlePropTypeText(Node* node, Node* parent, const char* propertyName,
                                             const char* text, KBReader* reader) {
    auto* label = dynamic_cast<Label*>(node);
    if (label && isPropertyName(propertyName, "string")) {
        label->setString(text);
    } else {
        NodeLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
    }
}

} // namespace kite::builder
