#pragma once

#include "base/Ref.h"
#include "math/Vec2.h"
#include "physics/PhysicsInfo.h"

#include <cstdint>
#include <memory>

namespace kite {

class PhysicsBody;
class Size;

// Collision geometry of a body: one or more library shapes with the filtering bits the world's
// contact rules read. A shape belongs to at most one body.
class PhysicsShape : public Ref {
public:
    // A circle of the radius around offset (body space).
    static PhysicsShape* createCircle(float radius, const Vec2& offset = Vec2::ZERO);
    // An axis-aligned box of the size centred on offset (body space).
    static PhysicsShape* createBox(const Size& size, const Vec2& offset = Vec2::ZERO);
    // A convex polygon; its points counter-clockwise; null for fewer than 3 points.
    static PhysicsShape* createPolygon(const Vec2* points, int count, const Vec2& offset = Vec2::ZERO);
    // A segment from a to b with the radius.
    static PhysicsShape* createSegment(const Vec2& a, const Vec2& b, float radius = 0);

    ~PhysicsShape() override;

    PhysicsBody* getBody() const { return _body; }
    PhysicsShapeInfo* getInfo() const { return _info.get(); }

    // Shapes collide when each one's category meets the other's collision mask; listeners hear
    // of a contact when each one's category meets the other's contact-test mask. All bits are
    // set at construction except the contact-test mask, which is 0.
    int32_t getCategoryBitmask() const { return _categoryBitmask; }
    void setCategoryBitmask(int32_t bitmask) { _categoryBitmask = bitmask; }
    int32_t getCollisionBitmask() const { return _collisionBitmask; }
    void setCollisionBitmask(int32_t bitmask) { _collisionBitmask = bitmask; }
    int32_t getContactTestBitmask() const { return _contactTestBitmask; }
    void setContactTestBitmask(int32_t bitmask) { _contactTestBitmask = bitmask; }
    // Shapes of one non-zero group always collide when it is positive and never when negative.
    int32_t getGroup() const { return _group; }
    void setGroup(int32_t group) { _group = group; }

    // Called by the body after each step.
    virtual void update(float delta);

protected:
    friend class PhysicsBody;
    PhysicsShape();
    // Attaches the library shapes to the body's library body (or detaches them with null).
    void setBody(PhysicsBody* body);

    // What the library shapes are built from, in body space.
    enum class Kind { CIRCLE, POLYGON, SEGMENT };
    Kind _kind = Kind::CIRCLE;
    float _radius = 0;
    Vec2 _offset;
    std::unique_ptr<Vec2[]> _points;
    int _pointCount = 0;

    PhysicsBody* _body = nullptr;
    int32_t _categoryBitmask = -1;
    int32_t _collisionBitmask = -1;
    int32_t _contactTestBitmask = 0;
    int32_t _group = 0;
    std::unique_ptr<PhysicsShapeInfo> _info;
};

} // namespace kite
