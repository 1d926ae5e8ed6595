#pragma once

#include "2d/sprites/Sprite.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

#include <cstdint>
#include <string>

struct cpBody;

namespace kite {

class Renderer;
class SpriteFrame;

namespace extension {

// A sprite whose position and rotation live in a physics-library body: reading or setting them
// reads or moves the body, and each frame the transform is rebuilt from the body. The body is not
// owned; the caller keeps it alive while the sprite uses it. Without a body the sprite behaves as
// a plain sprite.
class PhysicsSprite : public Sprite {
public:
    // Autoreleased; null when the sprite initialiser fails.
    static PhysicsSprite* create(const std::string& filename);
    static PhysicsSprite* create(const std::string& filename, const Rect& rect);
    static PhysicsSprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static PhysicsSprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    PhysicsSprite();
    ~PhysicsSprite() override;

    cpBody* getCPBody() const { return _body; }
    // Null makes it a plain sprite again, at its own position and rotation.
    void setCPBody(cpBody* body) {
        _body = body;
        markTransformDirty();
    }
    // True: the rotation is the node's own; the body's angle is neither read nor written.
    bool getIgnoreBodyRotation() const { return _ignoreBodyRotation; }
    void setIgnoreBodyRotation(bool ignore) { _ignoreBodyRotation = ignore; }

    // Moves the body; the node's own position stays.
    void setPosition(const Vec2& position) override;
    using Sprite::setPosition;
    // The body's position, held per sprite.
    const Vec2& getPosition() const override;
    // Nothing unless both outputs are given.
    void getPosition(float* x, float* y) const override;
    float getPositionX() const override;
    float getPositionY() const override;
    // Degrees, clockwise positive: the body's angle with its sign reversed.
    void setRotation(float rotation) override;
    float getRotation() const override;

    // Draws with the transform rebuilt from the body in place of the given one.
    using Sprite::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const Mat4& getNodeToParentTransform() const override;
    // Always true with a body: the body may move at any time.
    bool isDirty() const override;

    // Rebuilds the node-to-parent transform from the body's position and rotation, the anchor
    // point and the scale (skew and the node's own position play no part).
    virtual const Mat4& syncTransformFromBody() const;

protected:
    bool _ignoreBodyRotation = false;
    cpBody* _body = nullptr;
    // Refilled by getPosition.
    mutable Vec2 _bodyPosition;
};

} // namespace extension

} // namespace kite
