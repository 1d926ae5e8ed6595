#pragma once

#include "math/Vec2.h"
#include "physics/PhysicsInfo.h"

#include <memory>

namespace kite {

class PhysicsBody;
class PhysicsWorld;

// A constraint between two bodies over one or more library constraints. Made by the static
// creators, owned by whoever made it until a world holds it; the world deletes it when it is
// removed with destroy. Both bodies list the joint while it joins them. Anchors are in body
// space.
class PhysicsJoint {
public:
    // Null when a body is missing or both are the same.
    // Keeps the anchors at their present distance.
    static PhysicsJoint* createPin(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB);
    // Keeps the anchors between min and max apart.
    static PhysicsJoint* createSlide(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA, const Vec2& anchorB,
                                     float min, float max);
    // Joins the bodies at one point, in body-space anchors.
    static PhysicsJoint* createPivot(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                     const Vec2& anchorB);
    // Keeps anchor B on the groove from grooveA to grooveB on body A.
    static PhysicsJoint* createGroove(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                      const Vec2& grooveB, const Vec2& anchorB);
    // A spring of the rest length, stiffness and damping between the anchors.
    static PhysicsJoint* createSpring(PhysicsBody* a, PhysicsBody* b, const Vec2& anchorA,
                                      const Vec2& anchorB, float restLength, float stiffness, float damping);

    // Leaves both bodies' joint lists.
    virtual ~PhysicsJoint();
    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    // The body that is not the given one.
    PhysicsBody* getOtherBody(const PhysicsBody* body) const { return body == _bodyA ? _bodyB : _bodyA; }
    // Set by Physics{Body,World} as the joint leaves a body.
    void clearBody(const PhysicsBody* body);
    PhysicsWorld* getWorld() const { return _world; }
    // Set by the world.
    void setWorld(PhysicsWorld* world) { _world = world; }
    PhysicsJointInfo* getInfo() const { return _info.get(); }

    // Whether the two bodies collide with each other; false at construction.
    bool isCollisionEnabled() const { return _collisionEnabled; }
    void setCollisionEnable(bool enabled) { _collisionEnabled = enabled; }
    // Set when the world deletes the joint as its deferred removal is applied.
    bool isDestroyMarked() const { return _destroyMark; }
    void setDestroyMark(bool mark) { _destroyMark = mark; }

    // When the joint has a world: that world's removeJoint (joint, false).
    void removeFromWorld();

protected:
    PhysicsJoint(PhysicsBody* a, PhysicsBody* b);

    PhysicsBody* _bodyA;
    PhysicsBody* _bodyB;
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<PhysicsJointInfo> _info;
    bool _collisionEnabled = false;
    bool _destroyMark = false;
};

} // namespace kite
