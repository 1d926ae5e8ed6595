/*
 * Applies builder properties to controls and control buttons. Each property handler casts the node
 * to the class it serves and compares the property name; if either fails, it passes the unchanged
 * arguments to its parent class, so a name can travel from ControlButtonLoader to ControlLoader
 * and on to NodeLoader. Once a name is recognised the property stops there, even when its value is
 * then ignored.
 */
#include "builder/ControlLoader.h"

#include "base/CreateAutoreleased.h"
#include "builder/LoaderPropertyNames.h"
#include "extension/ControlButton.h"

namespace kite::builder {

using extension::Control;
using extension::ControlButton;

void ControlLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                                          KBReader* reader) {
    // The cast gives null for a null node or one that is no Control, and the property then goes to
    // NodeLoader whatever its name.
    auto* control = dynamic_cast<Control*>(node);
    if (control && isPropertyName(propertyName, "enabled")) {
        control->setEnabled(check);
    } else if (control && isPropertyName(propertyName, "selected")) {
        control->setSelected(check);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

void ControlLoader::onHandlePropTypeBlockControl(Node* node, Node* parent, const char* propertyName,
                                                 BlockControlData* blockControlData, KBReader* reader) {
    auto* control = dynamic_cast<Control*>(node);
    if (!control || !isPropertyName(propertyName, "ccControl")) {
        NodeLoader::onHandlePropTypeBlockControl(node, parent, propertyName, blockControlData, reader);
        return;
    }
    // The name already matched, so incomplete data is dropped without asking NodeLoader. The data
    // pointer is tested first because the other two tests read through it.
    if (!blockControlData || !blockControlData->selControlHandler || !blockControlData->target) return;
    control->addTargetWithActionForControlEvents(
        blockControlData->target, blockControlData->selControlHandler,
        static_cast<Control::EventType>(blockControlData->controlEvents));
}

ControlButtonLoader* ControlButtonLoader::create() {
    // The initialiser has nothing to set up and always reports success.
    return createAutoreleased<ControlButtonLoader>([](ControlButtonLoader*) { return true; });
}

// Neither the parent nor the reader is needed: the button starts bare, and the handlers below fill
// it in property by property.
Node* ControlButtonLoader::createNode(Node*, KBReader*) {
    return ControlButton::create();
}

void ControlButtonLoader::onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName,
                                                bool check, KBReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    // Only this name is the button's own; "enabled" and "selected" still work because
    // ControlLoader's handler is called next.
    if (button && isPropertyName(propertyName, "zoomOnTouchDown")) {
        button->setZoomOnTouchDown(check);
    } else {
        ControlLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeString(Node* node, Node* parent, const char* propertyName,
                                                 const char* text, KBReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    // Left unset until controlStateOfName recognises the name and fills it in. The test of button
    // comes first, and state is read only in the branch where both held.
    Control::State state;
    if (button && controlStateOfName(propertyName, "title", state)) {
        button->setTitleForState(text, state);
    } else {
        ControlLoader::onHandlePropTypeString(node, parent, propertyName, text, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeFontTTF(Node* node, Node* parent, const char* propertyName,
                                                  const char* fontTTF, KBReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    // The font arrives through its own handler, so "titleTTF" names are not tried against the
    // "title" of the string handler.
    if (button && controlStateOfName(propertyName, "titleTTF", state)) {
        button->setTitleTTFForState(fontTTF, state);
    } else {
        ControlLoader::onHandlePropTypeFontTTF(node, parent, propertyName, fontTTF, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeFloatScale(Node* node, Node* parent, const char* propertyName,
                                                     float floatScale, KBReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    if (button && controlStateOfName(propertyName, "titleTTFSize", state)) {
        // An unusable size is skipped but still counts as handled: it is not offered to
        // ControlLoader, and the button keeps its earlier size.
        if (isUsableFontSize(propertyName, floatScale)) button->setTitleTTFSizeForState(floatScale, state);
    } else {
        ControlLoader::onHandlePropTypeFloatScale(node, parent, propertyName, floatScale, reader);
    }
}

void ControlButtonLoader::onHandlePropTypePoint(Node* node, Node* parent, const char* propertyName,
                                                const Vec2& point, KBReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    if (button && isPropertyName(propertyName, "labelAnchorPoint")) {
        button->setLabelAnchorPoint(point);
    } else {
        ControlLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName,
                                               const Size& size, KBReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    // One r is the spelling matched against the property name, though the setter has two; changing
    // it here would stop such properties from reaching the button.
    if (button && isPropertyName(propertyName, "preferedSize")) {
        button->setPreferredSize(size);
    } else {
        ControlLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                                      SpriteFrame* spriteFrame, KBReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    if (button && controlStateOfName(propertyName, "backgroundSpriteFrame", state)) {
        // A missing frame leaves the state's current background alone; the property still ends
        // here.
        if (spriteFrame) button->setBackgroundSpriteFrameForState(spriteFrame, state);
    } else {
        ControlLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeColor3(Node* node, Node* parent, const char* propertyName,
                                                 const Color3B& color, KBReader* reader) {
    auto* button = dynamic_cast<ControlButton*>(node);
    Control::State state;
    if (button && controlStateOfName(propertyName, "titleColor", state)) {
        button->setTitleColorForState(color, state);
    } else {
        ControlLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
    }
}

} // namespace kite::builder
