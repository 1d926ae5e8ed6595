/*
 * Lets a loader class take the colour, opacity and blend mode properties before its base does.
 * Each override offers the property to a shared helper, and only a false answer from the helper
 * passes it on to Base, so a property is handled once.
 */
#pragma once

#include "builder/LoaderPropertyNames.h"
#include "builder/NodeLoader.h"

namespace kite::builder {

// Adds "color", "opacity" and "blendFunc" to the loader `Base`; other names go to Base.
template <class Base>
class ColouredNodeLoader : public Base {
protected:
    void onHandlePropTypeColor3(Node* node, Node* parent, const char* propertyName, const Color3B& color,
                                KBReader* reader) override {
        // The qualified call skips virtual dispatch, which would lead back to this override.
        if (!applyNodeColor(node, propertyName, color))
            Base::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
    }
    void onHandlePropTypeByte(Node* node, Node* parent, const char* propertyName, unsigned char byte,
                              KBReader* reader) override {
        if (!applyNodeOpacity(node, propertyName, byte))
            Base::onHandlePropTypeByte(node, parent, propertyName, byte, reader);
    }
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* propertyName,
                                   const BlendFunc& blendFunc, KBReader* reader) override {
        if (!applyNodeBlendFunc(node, propertyName, blendFunc))
            Base::onHandlePropTypeBlendFunc(node, parent, propertyName, blendFunc, reader);
    }
};

} // namespace kite::builder
