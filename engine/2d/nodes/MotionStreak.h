#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "core/Node.h"
#include "renderer/CustomCommand.h"

#include <string>

namespace kite {

class Texture2D;

// A fading textured ribbon behind a moving head. Moving the streak moves the head, not the
// node: the ribbon stays in the parent's space.
class MotionStreak : public Node, public TextureProtocol {
public:
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& imagePath);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture);

    MotionStreak();
    ~MotionStreak() override;

    // The most points a streak keeps: fade x 60 + 2 past it is refused (false, logged) before
    // anything is allocated.
    static constexpr unsigned int kMaxPoints = 1u << 20;

    // False, the streak unchanged, for a negative or NaN fade, too many points, or no memory.
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    // The texture of the file from the texture cache (none when it cannot be loaded).
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                      const std::string& imagePath);

    void tintWithColor(const Color3B& color);
    void reset();

    bool isFastMode() const { return _fastMode; }
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool value) { _startingPositionInitialized = value; }

    unsigned int getMaxPoints() const { return _maxPoints; }
    unsigned int getPointCount() const { return _pointCount; }
    float getMinSegmentSquared() const { return _minSegmentSquared; }
    // Alpha of the first colour entry of point index (no bounds check).
    uint8_t getPointAlpha(unsigned int index) const { return _colors[index * 8 + 3]; }

    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    const Vec2& getPosition() const override;
    void getPosition(float* x, float* y) const override;
    void setPositionX(float x) override;
    float getPositionX() const override;
    void setPositionY(float y) override;
    float getPositionY() const override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void update(float delta) override;

    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    Texture2D* getTexture() const override { return _texture; }
    void setTexture(Texture2D* texture) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

protected:
    void freePointArrays();
    void onDraw(const Mat4& transform, uint32_t flags);

    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc;
    Vec2 _streakPosition;
    float _stroke = 0.0f;
    float _fadeRate = 0.0f;
    float _minSegmentSquared = 0.0f;
    unsigned int _maxPoints = 0;
    unsigned int _pointCount = 0;
    unsigned int _previousPointCount = 0;

    Vec2* _points = nullptr;
    float* _pointStates = nullptr;
    Vec2* _vertices = nullptr;
    uint8_t* _colors = nullptr;
    float* _texCoords = nullptr;

    CustomCommand _customCommand;
};

} // namespace kite
