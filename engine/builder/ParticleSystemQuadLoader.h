#pragma once

#include "builder/NodeLoader.h"

namespace kite::builder {

// "CCParticleSystemQuad": emitter mode, positions, rates, the value-and-variance pairs,
// colours, blend function and texture.
class ParticleSystemQuadLoader : public NodeLoader {
public:
    // Most particles a document may ask for: the quads' 16-bit indices reach no further.
    static constexpr int kMaxTotalParticles = 16384;

    static ParticleSystemQuadLoader* create();

protected:
    Node* createNode(Node* parent, KBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(Node* node, Node* parent, const char* propertyName,
                                        int integerLabeled, KBReader* reader) override;
    void onHandlePropTypePoint(Node* node, Node* parent, const char* propertyName, const Vec2& point,
                               KBReader* reader) override;
    void onHandlePropTypeFloat(Node* node, Node* parent, const char* propertyName, float value,
                               KBReader* reader) override;
    // A count outside 0 to kMaxTotalParticles is logged and not applied.
    void onHandlePropTypeInteger(Node* node, Node* parent, const char* propertyName, int integer,
                                 KBReader* reader) override;
    void onHandlePropTypeFloatVar(Node* node, Node* parent, const char* propertyName, const float* floatVar,
                                  KBReader* reader) override;
    void onHandlePropTypeColor4FVar(Node* node, Node* parent, const char* propertyName,
                                    const Color4F* colorVar, KBReader* reader) override;
    void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* propertyName,
                                   const BlendFunc& blendFunc, KBReader* reader) override;
    // A texture that did not load keeps the texture and blend mode.
    void onHandlePropTypeTexture(Node* node, Node* parent, const char* propertyName, Texture2D* texture,
                                 KBReader* reader) override;
};

} // namespace kite::builder
