#pragma once

#include "builder/NodeLoader.h"

namespace kite::builder {

// The properties of every control: "enabled", "selected" and the "ccControl" target-action.
// Makes no node itself.
class ControlLoader : public NodeLoader {
protected:
    ControlLoader() = default;

    void onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                               KBReader* reader) override;
    // The control holds the target weakly.
    void onHandlePropTypeBlockControl(Node* node, Node* parent, const char* propertyName,
                                      BlockControlData* blockControlData, KBReader* reader) override;
};

// "CCControlButton": zoom, per-state titles, fonts, font sizes, backgrounds and title colours
// ("title|1" ... "|3" for the normal, highlighted and disabled states), label anchor and
// preferred size.
class ControlButtonLoader : public ControlLoader {
public:
    static ControlButtonLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                               KBReader* reader) override;
    void onHandlePropTypeString(Node* node, Node* parent, const char* propertyName, const char* text,
                                KBReader* reader) override;
    void onHandlePropTypeFontTTF(Node* node, Node* parent, const char* propertyName, const char* fontTTF,
                                 KBReader* reader) override;
    // A font size beyond what the text renderer takes is logged and not applied.
    void onHandlePropTypeFloatScale(Node* node, Node* parent, const char* propertyName, float floatScale,
                                    KBReader* reader) override;
    void onHandlePropTypePoint(Node* node, Node* parent, const char* propertyName, const Vec2& point,
                               KBReader* reader) override;
    void onHandlePropTypeSize(Node* node, Node* parent, const char* propertyName, const Size& size,
                              KBReader* reader) override;
    // A null frame leaves the state's background as it is.
    void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* propertyName,
                                     SpriteFrame* spriteFrame, KBReader* reader) override;
    void onHandlePropTypeColor3(Node* node, Node* parent, const char* propertyName, const Color3B& color,
                                KBReader* reader) override;
};

} // namespace kite::builder
