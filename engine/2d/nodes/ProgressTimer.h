#pragma once

#include "core/Node.h"
#include "math/Color.h"
#include "math/Vec2.h"
#include "renderer/CustomCommand.h"
#include "renderer/TexturedQuad.h"

namespace kite {

class Sprite;

// One vertex of a progress timer: position, colour, texture coordinates (20 bytes).
struct ProgressVertex {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Shows part of a sprite by a percentage: a radial sweep around the midpoint, or a bar
// growing from it. Without a sprite it draws nothing.
class ProgressTimer : public Node {
public:
    enum class Type : int32_t { RADIAL = 0, BAR = 1 };

    static ProgressTimer* create(Sprite* sprite);

    ProgressTimer();
    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type);
    float getPercentage() const { return _percentage; }
    // Clamped to [0, 100]; rebuilds the vertices when the value changes.
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    bool isReverseDirection() const { return _reverseDirection; }
    void setReverseDirection(bool reverse);
    Vec2 getMidpoint() const { return _midpoint; }
    // Each coordinate clamped to [0, 1].
    void setMidpoint(const Vec2& point);
    Vec2 getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }

    int getVertexCount() const { return _vertexDataCount; }
    const ProgressVertex* getVertexData() const { return _vertexData; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Without a sprite the node's own values are read and stored.
    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;

protected:
    void updateColor() override;
    void onDraw(const Mat4& transform, uint32_t flags);
    void updateProgress();
    void updateRadial();
    void updateBar();
    void freeVertexData();
    void allocVertexData(int count);
    Tex2F textureCoordFromAlphaPoint(Vec2 alpha) const;
    Vec2 vertexFromAlphaPoint(Vec2 alpha) const;
    Vec2 boundaryTexCoord(int index) const;
    void setAlphaPoint(int index, Vec2 alpha);

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0;
    Sprite* _sprite = nullptr;
    int _vertexDataCount = 0;
    ProgressVertex* _vertexData = nullptr;
    CustomCommand _customCommand;
    bool _reverseDirection = false;
};

} // namespace kite
