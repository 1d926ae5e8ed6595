#pragma once

#include "builder/ColouredNodeLoader.h"
#include "builder/NodeLoader.h"

namespace kite::builder {

// "CCLayer": touch and accelerometer switches; the mouse and keyboard switches are accepted and
// do nothing.
class LayerLoader : public NodeLoader {
public:
    static LayerLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    void onHandlePropTypeCheck(Node* node, Node* parent, const char* propertyName, bool check,
                               KBReader* reader) override;
    KBDirectProperties directProperties() const override;
};

// "CCLayerColor": colour, opacity and blend function.
class LayerColorLoader : public ColouredNodeLoader<LayerLoader> {
public:
    static LayerColorLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    KBDirectProperties directProperties() const override;
};

// "CCLayerGradient": start and end colours and opacities, blend function and vector.
class LayerGradientLoader : public LayerLoader {
public:
    static LayerGradientLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    void onHandlePropTypeColor3(Node* node, Node* parent, const char* propertyName, const Color3B& color,
                                KBReader* reader) override;
    void onHandlePropTypeByte(Node* node, Node* parent, const char* propertyName, unsigned char byte,
                              KBReader* reader) override;
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* propertyName,
                                   const BlendFunc& blendFunc, KBReader* reader) override;
    void onHandlePropTypePoint(Node* node, Node* parent, const char* propertyName, const Vec2& point,
                               KBReader* reader) override;
};

} // namespace kite::builder
